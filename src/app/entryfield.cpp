#include "app/entryfield.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace
{

// The paste item of a text field's own menu: the item Qt names with its own translated text, the
// key after a tab where the desktop shows keys in menus.
QAction *pasteItemOf(const QMenu &menu)
{
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu.actions())
        if (action->text() == paste || action->text().startsWith(paste + u'\t'))
            return action;
    return nullptr;
}

} // namespace

EntryField::EntryField(QWidget *parent) : QLineEdit(parent) {}

bool EntryField::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Where the desktop's keys make Alt+Backspace the field's own undo (the Windows scheme),
        // the card's undo keeps it all the same.
        const QKeyCombination key = static_cast<QKeyEvent *>(event)->keyCombination();
        if (key == (Qt::ALT | Qt::Key_Backspace) ||
            key == (Qt::ALT | Qt::SHIFT | Qt::Key_Backspace)) {
            event->ignore();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void EntryField::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) && offer(QGuiApplication::clipboard()->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryField::mouseReleaseEvent(QMouseEvent *event)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() &&
        offer(clipboard->text(QClipboard::Selection))) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void EntryField::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

void EntryField::dropEvent(QDropEvent *event)
{
    if (event->mimeData()->hasText() && offer(event->mimeData()->text())) {
        event->acceptProposedAction();
        return;
    }
    QLineEdit::dropEvent(event);
}

void EntryField::contextMenuEvent(QContextMenuEvent *event)
{
    // The field's own menu, its paste going the same way.
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction *paste = pasteItemOf(*menu)) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] {
            if (!offer(QGuiApplication::clipboard()->text()))
                this->paste();
        });
    }
    menu->popup(event->globalPos());
}
