/*
 * Joins one card's window to the game it is played in. Actions, keys and the entry field become
 * calls on the game, and what the game has to show comes back through show into the grid, the two
 * panels and the verdict line. The undo stack, the entry text, the verdict-box setting and the
 * celebrating state belong to the game, so the window follows their change signals rather than
 * keeping its own truth. Construction wires everything first and joins the game last; the
 * destructor leaves it.
 */
#include "app/cardplay.h"

#include "app/cardintake.h"
#include "app/entryfield.h"
#include "app/statusbar.h"
#include "card/card.h"
#include "card/cp932.h"
#include "check/lines.h"
#include "dialogs/errorboundary.h"
#include "game/game.h"
#include "journal/cardjournal.h"
#include "render/cardgrid.h"
#include "session/prompts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QUndoStack>

namespace
{

// The object name of the notification for a screen reader: verdicts and pasted cards.
const QString VerdictNoticeName = QStringLiteral("verdictNotice");

// Screen readers say a widget of the notification role as it shows; no widget of Qt has it.
void installNoticeRole()
{
    // A static initialiser runs once per process, so several windows do not install the factory
    // several times.
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *widget = qobject_cast<QWidget *>(object);
            // Null leaves the object to Qt's other factories, so only the notice widget changes
            // its role.
            if (!widget || widget->objectName() != VerdictNoticeName)
                return nullptr;
            return new QAccessibleWidget(widget, QAccessible::Notification);
        });
        return true;
    }();
    (void)installed;
}

// The owner is both the action's parent and the widget its shortcut is measured from: m_paste,
// owned by the grid, answers Ctrl+V only while the focus is in the grid.
QAction *makeAction(const QString &text, QWidget *owner, const QList<QKeySequence> &keys,
                    Qt::ShortcutContext context)
{
    auto *action = new QAction(text, owner);
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    // A shortcut works only for an action some widget holds. One without keys, such as m_mark,
    // needs no place here and is reached through the menu.
    if (!keys.isEmpty())
        owner->addAction(action);
    return action;
}

} // namespace

// The intake receives *this before this body has run, which works because its constructor only
// stores the reference. This object and the intake are both children of the window and go with it.
CardPlay::CardPlay(Card &card, Widgets widgets, Prompts &prompts, CardJournal *journal, Game &game,
                   Celebrate celebrate, const std::string &checkedPanel)
    : QObject(widgets.window), m_card(card), m_widgets(widgets), m_prompts(prompts),
      m_journal(journal), m_game(game),
      m_intake(new CardIntake(*this, game, *widgets.window, *widgets.entry)),
      m_celebrate(std::move(celebrate))
{
    QWidget *window = m_widgets.window;
    CardGrid *grid = m_widgets.grid;
    m_mark = makeAction(QStringLiteral("マークする"), window, {}, Qt::WidgetShortcut);
    m_unmark = makeAction(QStringLiteral("マークを外す"), window, {}, Qt::WidgetShortcut);
    // Ctrl+Z and Ctrl+Shift+Z stay the entry field's own while it has the focus; Alt+Backspace
    // undoes a step of the card from anywhere.
    m_undo =
        makeAction(QStringLiteral("元に戻す"), window,
                   {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)},
                   Qt::WindowShortcut);
    m_redo = makeAction(QStringLiteral("やり直す"), window,
                        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                         QKeySequence(Qt::CTRL | Qt::Key_Y),
                         QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Backspace)},
                        Qt::WindowShortcut);
    m_open = makeAction(QStringLiteral("カードを読み込む…"), window,
                        {QKeySequence(Qt::CTRL | Qt::Key_O)}, Qt::WindowShortcut);
    m_openAnother = makeAction(QStringLiteral("別のカードを開く…"), window,
                               {QKeySequence(Qt::CTRL | Qt::Key_N)}, Qt::WindowShortcut);
    // In the entry field Ctrl+V pastes text, as in every text field.
    m_paste = makeAction(QStringLiteral("カードを貼り付け"), grid,
                         {QKeySequence(Qt::CTRL | Qt::Key_V)}, Qt::WidgetWithChildrenShortcut);
    m_pattern = makeAction(QStringLiteral("役…"), window, {QKeySequence(Qt::CTRL | Qt::Key_P)},
                           Qt::WindowShortcut);
    m_verdictBoxes = new QAction(QStringLiteral("毎回の結果を箱で知らせる"), window);
    m_verdictBoxes->setCheckable(true);
    // Set before toggled is connected below, so the starting state is not sent back to the game as
    // a change.
    m_verdictBoxes->setChecked(m_game.verdictBoxes());
    // In no menu and without a key: it exists for its enabled state, through which updateActions
    // switches Enter off together with the other actions.
    m_checkByEnter = new QAction(this);

    connect(&m_game.undoStack(), &QUndoStack::canUndoChanged, this, &CardPlay::updateActions);
    connect(&m_game.undoStack(), &QUndoStack::canRedoChanged, this, &CardPlay::updateActions);
    connect(&m_game, &Game::celebratingChanged, this, &CardPlay::updateActions);
    // Wraps a body so that it runs inside the error boundary. The intake's slots are connected
    // without it because they guard themselves, and so does check.
    const auto handler = [this](std::function<void()> body) {
        return [this, body = std::move(body)] { guarded(body); };
    };
    connect(m_mark, &QAction::triggered, this, handler([this] { markCurrentCell(); }));
    connect(m_unmark, &QAction::triggered, this, handler([this] { unmarkCurrentCell(); }));
    connect(m_open, &QAction::triggered, m_intake, &CardIntake::chooseCardTextFile);
    connect(m_paste, &QAction::triggered, m_intake, &CardIntake::pasteCard);
    // Neither status panel says it: they keep the numbers checked and hit.
    connect(m_intake, &CardIntake::cardPasted, this, [this] {
        notify(QStringLiteral("カードを貼り付けました。"));
        emit cardPasted();
    });
    connect(m_undo, &QAction::triggered, this, handler([this] { m_game.undo(); }));
    connect(m_redo, &QAction::triggered, this, handler([this] { m_game.redo(); }));
    connect(m_openAnother, &QAction::triggered, this, &CardPlay::anotherCardWanted);
    connect(m_pattern, &QAction::triggered, this, &CardPlay::patternWanted);
    connect(m_checkByEnter, &QAction::triggered, this, &CardPlay::check);
    connect(m_verdictBoxes, &QAction::toggled, &m_game, &Game::setVerdictBoxes);
    // The signal that comes back from setChecked carries a value the game already has. When the
    // boxes are turned off, a verdict not yet announced is announced now.
    connect(&m_game, &Game::verdictBoxesChanged, this, [this](bool boxes) {
        m_verdictBoxes->setChecked(boxes);
        showVerdictLine();
    });

    // One entry for every card: typing in one window types in all.
    EntryField *entry = m_widgets.entry;
    connect(entry, &QLineEdit::textChanged, &m_game, &Game::setEntryText);
    // The comparison ends the round trip between field and game, and spares the field being typed
    // in a setText, which would move its cursor to the end.
    connect(&m_game, &Game::entryTextChanged, entry, [entry](const QString &text) {
        if (entry->text() != text)
            entry->setText(text);
    });
    if (entry->text() != m_game.entryText())
        entry->setText(m_game.entryText());
    // A held or repeated Enter cannot stack celebrations: it is refused while one plays.
    connect(entry, &QLineEdit::returnPressed, m_checkByEnter, &QAction::trigger);

    // Requests can arrive at the grid or at its viewport, so both are watched; eventFilter evens
    // out their coordinates.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    updateActions();
    // Last, so that whatever the game asks of this card finds its actions and connections in
    // place.
    m_game.addCard(this, checkedPanel);
}

CardPlay::~CardPlay()
{
    m_game.removeCard(this);
}

bool CardPlay::guarded(const std::function<void()> &body)
{
    return runHandler(m_prompts, body);
}

// Works from the game's present state, not from a signal's argument, so three different signals
// can share it. It enables m_mark and m_unmark without regard to the cell; menuFor narrows them
// again at each opening.
void CardPlay::updateActions()
{
    const bool celebrating = m_game.isCelebrating();
    for (QAction *action :
         {m_mark, m_unmark, m_open, m_paste, m_openAnother, m_pattern, m_checkByEnter})
        action->setEnabled(!celebrating);
    m_undo->setEnabled(!celebrating && m_game.undoStack().canUndo());
    m_redo->setEnabled(!celebrating && m_game.undoStack().canRedo());
    m_intake->setAccepting(!celebrating);
    m_menuAllowed = !celebrating;
    // m_menuAllowed only stops new menus; one already open has to be closed.
    if (celebrating && m_menu)
        m_menu->close();
}

void CardPlay::show(const CardView &view, const CellMask &changed)
{
    CardGrid *grid = m_widgets.grid;
    grid->showChanges(view.freshHits, changed);
    grid->setOutlinedGroups(view.outlined);
    // The panels' bytes become text here, at the window's edge.
    m_widgets.statusBar->setPanelText(StatusBar::Panel::Checked, fromCp932(view.checkedPanel));
    m_widgets.statusBar->setPanelText(StatusBar::Panel::Hits, fromCp932(view.hitsPanel));
    // The count, not the text, tells a new verdict, so two verdicts with the same words in a row
    // are both announced.
    if (view.verdictCount != m_verdictCount) {
        m_verdictCount = view.verdictCount;
        m_verdictSaid = view.verdictSaid;
        m_widgets.verdictLine->setText(view.verdictLine);
        // Said once the step is over, after what the step itself makes a screen reader say.
        QMetaObject::invokeMethod(this, &CardPlay::showVerdictLine, Qt::QueuedConnection);
    }
}

// Safe to call more often than there are verdicts. If the count goes from 3 to 4 to 5 before the
// event loop runs, two calls are queued: the first says the latest verdict and sets m_saidCount to
// 5, the second finds 5 equal to 5 and returns.
void CardPlay::showVerdictLine()
{
    if (m_game.verdictBoxes() || m_widgets.verdictLine->text().isEmpty() ||
        m_saidCount == m_verdictCount)
        return;
    m_saidCount = m_verdictCount;
    QString said = m_widgets.verdictLine->text();
    said.replace(u'\n', u' ');
    if (!m_verdictSaid.isEmpty())
        said += u' ' + m_verdictSaid;
    notify(said);
}

void CardPlay::notify(const QString &text)
{
    if (!m_notice) {
        // The role and the object name must both be in place before the widget is first shown,
        // since the factory recognises it by that name.
        installNoticeRole();
        m_notice = new QWidget(m_widgets.window);
        m_notice->setObjectName(VerdictNoticeName);
        m_notice->setGeometry(0, 0, 0, 0);
        m_notice->hide();
    }
    // A screen reader says a notification as it shows, wherever the focus is.
    m_notice->hide();
    // Changed while hidden, so that the show that follows announces the new text; showing a widget
    // already visible would raise no event.
    m_notice->setAccessibleName(text);
    m_notice->show();
}

void CardPlay::journal()
{
    if (m_journal)
        m_journal->write(m_card);
}

void CardPlay::celebrate(bool raise, std::function<void()> finished)
{
    // Among several cards the window comes to the top first, so that a covered card is seen
    // winning.
    if (raise)
        m_widgets.window->raise();
    m_celebrate(std::move(finished));
}

void CardPlay::check()
{
    guarded([this] { m_game.check(*this); });
}

// Acts on the current cell, which menuFor has set to the cell the menu was opened for. The game
// takes the column first, then the row.
void CardPlay::markCurrentCell()
{
    const QModelIndex current = m_widgets.grid->currentIndex();
    if (current.isValid())
        m_game.markByHand(*this, current.column(), current.row());
}

void CardPlay::unmarkCurrentCell()
{
    const QModelIndex current = m_widgets.grid->currentIndex();
    if (current.isValid())
        m_game.unmarkByHand(*this, current.column(), current.row());
}

// The menu is built once and kept; what depends on the cell is set afresh at each opening.
QMenu *CardPlay::menuFor(int column, int row)
{
    if (!m_menu) {
        m_menu = new QMenu(m_widgets.window);
        m_menu->setToolTipsVisible(true);
        m_menu->addActions({m_mark, m_unmark});
        m_menu->addSeparator();
        m_menu->addActions({m_undo, m_redo});
        m_menu->addSeparator();
        m_menu->addActions({m_open, m_paste, m_openAnother});
        m_menu->addSeparator();
        m_menu->addAction(m_pattern);
        m_menu->addAction(m_verdictBoxes);
    }
    // The model takes the row first, unlike the card and the grid's own calls.
    m_widgets.grid->setCurrentIndex(m_widgets.grid->model()->index(row, column));
    const bool marked = isMarked(m_card.cell(column, row));
    const bool numberKnown = m_card.knownNumber(column, row).has_value();
    m_mark->setVisible(!marked);
    // A blank of a card that is not 9 x 9 belongs to no line and takes no mark.
    m_mark->setEnabled(numberedCells(m_card).test(std::size_t(Card::index(column, row))));
    m_unmark->setVisible(marked);
    // A mark whose number is unknown shows the entry disabled, with the reason as its tooltip. In
    // other cases the tooltip is emptied, or the reason would linger from an earlier cell.
    m_unmark->setEnabled(numberKnown);
    m_unmark->setToolTip(
        marked && !numberKnown
            ? QStringLiteral("このマスの番号はわからないため、印を外せません"
                             "（フリーのマスか、番号が記録される前に付いた印です）。")
            : QString());
    return m_menu;
}

void CardPlay::showMenuAtCell(int column, int row)
{
    QMenu *menu = menuFor(column, row);
    CardGrid *grid = m_widgets.grid;
    // popup returns at once, so the caller's error boundary covers the opening only; the actions
    // chosen later bring their own.
    menu->popup(grid->viewport()->mapToGlobal(grid->cellRect(column, row).center()));
}

bool CardPlay::eventFilter(QObject *watched, QEvent *event)
{
    CardGrid *grid = m_widgets.grid;
    // The whole combination must match, so Ctrl+Shift+F10 passes by. The request made here comes
    // back through this same filter and, being a keyboard one, uses the current cell.
    if (watched == grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->keyCombination() == (Qt::SHIFT | Qt::Key_F10)) {
        // Qt makes a context menu request of the Menu key only; Shift+F10 is the other key for it.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QCoreApplication::sendEvent(watched, &request);
        return true;
    }
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    // The card's menu, like its actions, waits while a celebration plays.
    if (!m_menuAllowed)
        return true;
    const auto *request = static_cast<QContextMenuEvent *>(event);
    QModelIndex cell = grid->currentIndex();
    if (request->reason() == QContextMenuEvent::Mouse) {
        // indexAt expects viewport coordinates. If the viewport starts 1 pixel inside the grid,
        // (10, 10) on the grid becomes (9, 9).
        const QPoint at = watched == grid->viewport()
                              ? request->pos()
                              : grid->viewport()->mapFrom(grid, request->pos());
        cell = grid->indexAt(at);
    }
    if (cell.isValid())
        guarded([&] { showMenuAtCell(cell.column(), cell.row()); });
    // Consumed even when no cell was hit, so a request outside the cells opens nothing.
    return true;
}
