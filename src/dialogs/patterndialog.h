#pragma once

#include "check/pattern.h"

#include <QDialog>
#include <vector>

class PatternPreview;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "役": the patterns to play for, built in and the player's own, each shown in a preview on the
// card's shape, and "自分で決める", where the player clicks cells of that shape into a shape and
// names it. A shape named like an own shape replaces it; "削除" forgets the own shape chosen.
class PatternDialog : public QDialog
{
    Q_OBJECT

public:
    // Opened from a card of cardShape, on which the patterns are previewed.
    PatternDialog(const Pattern &inPlay, std::vector<Pattern> ownShapes, QWidget *parent = nullptr,
                  CardShape cardShape = {});

    // Once accepted: the pattern chosen, and the own shapes with the one made.
    Pattern chosenPattern() const { return m_chosen; }
    const std::vector<Pattern> &ownShapes() const { return m_ownShapes; }

    QListWidget *list() const { return m_list; }
    PatternPreview *preview() const { return m_preview; }
    // Under the preview: that any of several ways will do, or what a shape being made still
    // lacks; its room is the same whatever it says.
    QLabel *hint() const { return m_hint; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *okButton() const;

    void accept() override;

    // The entry that makes a shape.
    static const QString OwnShapeItem;

private:
    void fillList(const QString &selected);
    void onCurrentChanged();
    void updateOk();
    void removeOwnShape();
    bool isMakingShape() const;
    // The pattern of the list's current row; nothing while a shape is being made.
    const Pattern *currentPattern() const;

    std::vector<Pattern> m_ownShapes;
    Pattern m_chosen;
    QListWidget *m_list;
    PatternPreview *m_preview;
    QLabel *m_hint;
    QLineEdit *m_name;
    QPushButton *m_remove;
    QDialogButtonBox *m_buttons;
};
