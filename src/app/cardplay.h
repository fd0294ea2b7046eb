#pragma once

#include "app/cardstep.h"

#include <functional>
#include <memory>
#include <QObject>
#include <QString>

class Card;
class CardGrid;
class CardJournal;
class Prompts;
class QAction;
class QLineEdit;
class QMenu;
class QUndoStack;
class QWidget;
class StatusBar;
struct CardText;
struct LineEvaluation;

// The game on the card of one window: the check, marks by hand, a new card, undo and redo, and the
// grid's context menu. Every change to the card is one step on the undo stack, journaled after it
// is made, undone or redone. Every handler runs inside the error boundary.
class CardPlay : public QObject
{
    Q_OBJECT

public:
    struct Widgets {
        QWidget *window;
        CardGrid *grid;
        StatusBar *statusBar;
        QLineEdit *entry;
    };
    // Plays the win celebration; description is what a screen reader says after the
    // congratulation.
    using Celebrate = std::function<void(const QString &description)>;

    CardPlay(Card &card, Widgets widgets, Prompts &prompts, CardJournal *journal,
             Celebrate celebrate);
    ~CardPlay() override;

    // The menu's actions; their keys work whether the menu is open or not.
    QAction *markAction() const { return m_mark; }
    QAction *unmarkAction() const { return m_unmark; }
    QAction *openAction() const { return m_open; }
    QAction *pasteAction() const { return m_paste; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    // The context menu for cell (column, row), its items set for that cell; made when first asked.
    QMenu *menuFor(int column, int row);

    bool isCelebrating() const { return m_celebrating; }

public slots:
    // The check button and Enter in the entry field.
    void check();
    // A card text file dropped on the window.
    void openDroppedFile(const QString &path);

protected:
    // The grid's context menu, from the mouse or the keyboard.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool guarded(const std::function<void()> &body);
    TableState currentState() const;
    void apply(const TableState &state);
    void push(const QString &text, const TableState &before, CardStep::Shown shown);
    // The count box, or the celebration for a complete line.
    void showVerdict(const LineEvaluation &lines, const QString &description);

    void markCurrentCell();
    void unmarkCurrentCell();
    void chooseCardTextFile();
    void pasteCard();
    // Puts the card read in play as one step, after the user's yes where marks would be lost.
    void replaceCard(const CardText &text);
    void showMenuAtCell(int column, int row);

    Card &m_card;
    Widgets m_widgets;
    Prompts &m_prompts;
    CardJournal *m_journal;
    Celebrate m_celebrate;
    bool m_celebrating = false;
    QString m_lastCheckedEntry;
    std::unique_ptr<QUndoStack> m_undoStack;
    QAction *m_mark;
    QAction *m_unmark;
    QAction *m_open;
    QAction *m_paste;
    QAction *m_undo;
    QAction *m_redo;
    QMenu *m_menu = nullptr; // made on first use
};
