#pragma once

#include <functional>
#include <QLineEdit>

// The entry field for the drawn numbers. Text pasted into it (Ctrl+V, the middle button, a drop,
// its menu's paste) is first offered to a taker, which may take it as something else, a card;
// text the taker leaves goes into the field. Alt+Backspace and Alt+Shift+Backspace stay the
// window's undo keys, whatever the desktop's keys make of them in a text field.
class EntryField : public QLineEdit
{
    Q_OBJECT

public:
    // Whether taker took text; a text it does not take is pasted.
    using PasteTaker = std::function<bool(const QString &text)>;

    explicit EntryField(QWidget *parent = nullptr);

    void setPasteTaker(PasteTaker taker) { m_taker = std::move(taker); }

signals:
    void doubleClicked();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool offer(const QString &text) const { return m_taker && m_taker(text); }

    PasteTaker m_taker;
};
