#include "app/cardplay.h"

#include "app/statusbar.h"
#include "card/card.h"
#include "card/cp932.h"
#include "cardtext/cardfinder.h"
#include "check/drawcheck.h"
#include "check/entryfields.h"
#include "check/pattern.h"
#include "dialogs/errorboundary.h"
#include "game/game.h"
#include "journal/cardjournal.h"
#include "render/cardgrid.h"
#include "session/prompts.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QUndoStack>

namespace
{

// Whether the card has a mark that a new card would lose: one whose number is known, or more
// than one whose number is not (a card keeps one free square).
bool hasMarksBeyondTheFreeSquare(const Card &card)
{
    int unknown = 0;
    for (int i = 0; i < Card::CellCount; ++i) {
        if (!isMarked(card.cell(i)))
            continue;
        if (card.knownNumber(i))
            return true;
        ++unknown;
    }
    return unknown > 1;
}

// entry without the fields that are number, folded and trimmed, so that the next check does not
// mark it again: split as the check splits it on card, the other fields and separators left as
// typed.
QString entryWithout(const QString &entry, std::string_view number, const Card &card)
{
    // The bytes the check reads: the converter gives one code page character for each character
    // of the entry, its substitute for one the code page lacks, so that each byte maps back to
    // the character it is part of. Where that does not hold, the entry stays as it is.
    const std::string bytes = toCp932(entry);
    std::vector<qsizetype> characterOf;
    characterOf.reserve(bytes.size() + 1);
    qsizetype i = 0;
    for (std::size_t b = 0; b < bytes.size(); ++i) {
        if (i >= entry.size())
            return entry;
        const std::size_t length = characterLength(bytes, b);
        characterOf.insert(characterOf.end(), length, i);
        b += length;
        if (entry[i].isHighSurrogate() && i + 1 < entry.size() && entry[i + 1].isLowSurrogate())
            ++i;
    }
    if (i != entry.size())
        return entry;
    characterOf.push_back(entry.size());

    const std::vector<EntryEdit> edits = editsWithout(bytes, number, WholeCellTexts(card));
    if (edits.empty())
        return entry;
    QString rest;
    qsizetype from = 0;
    for (const EntryEdit &edit : edits) {
        rest += QStringView(entry).sliced(from, characterOf[edit.begin] - from);
        rest += QLatin1StringView(edit.replacement.data(), qsizetype(edit.replacement.size()));
        from = characterOf[edit.end];
    }
    rest += QStringView(entry).sliced(from);
    return rest;
}

// The paste item of a text field's own menu: the item Qt names with its own translated text, the
// key after a tab where the desktop shows keys in menus.
QAction *entryMenuPasteAction(const QMenu &menu)
{
    const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu.actions())
        if (action->text() == paste || action->text().startsWith(paste + u'\t'))
            return action;
    return nullptr;
}

QAction *makeAction(const QString &text, QWidget *owner, const QList<QKeySequence> &keys,
                    Qt::ShortcutContext context)
{
    auto *action = new QAction(text, owner);
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    if (!keys.isEmpty())
        owner->addAction(action);
    return action;
}

} // namespace

CardPlay::CardPlay(Card &card, Widgets widgets, Prompts &prompts, CardJournal *journal, Game &game,
                   Celebrate celebrate)
    : QObject(widgets.window), m_card(card), m_widgets(widgets), m_prompts(prompts),
      m_journal(journal), m_game(game), m_celebrate(std::move(celebrate))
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

    QUndoStack &steps = m_game.undoStack();
    m_undo->setEnabled(steps.canUndo());
    m_redo->setEnabled(steps.canRedo());
    connect(&steps, &QUndoStack::canUndoChanged, m_undo, &QAction::setEnabled);
    connect(&steps, &QUndoStack::canRedoChanged, m_redo, &QAction::setEnabled);
    const auto unlessCelebrating = [this](std::function<void()> handler) {
        return [this, handler = std::move(handler)] {
            if (!isCelebrating())
                guarded(handler);
        };
    };
    connect(m_mark, &QAction::triggered, this, unlessCelebrating([this] { markCurrentCell(); }));
    connect(m_unmark, &QAction::triggered, this,
            unlessCelebrating([this] { unmarkCurrentCell(); }));
    connect(m_open, &QAction::triggered, this, unlessCelebrating([this] { chooseCardTextFile(); }));
    connect(m_paste, &QAction::triggered, this, unlessCelebrating([this] { pasteCard(); }));
    connect(m_undo, &QAction::triggered, this, unlessCelebrating([this] { m_game.undo(); }));
    connect(m_redo, &QAction::triggered, this, unlessCelebrating([this] { m_game.redo(); }));
    connect(m_openAnother, &QAction::triggered, this,
            unlessCelebrating([this] { emit anotherCardWanted(); }));
    connect(m_pattern, &QAction::triggered, this,
            unlessCelebrating([this] { emit patternWanted(); }));

    // One entry for every card: typing in one window types in all.
    QLineEdit *entry = m_widgets.entry;
    connect(entry, &QLineEdit::textChanged, &m_game, &Game::setEntryText);
    connect(&m_game, &Game::entryTextChanged, entry, [entry](const QString &text) {
        if (entry->text() != text)
            entry->setText(text);
    });
    if (entry->text() != m_game.entryText())
        entry->setText(m_game.entryText());
    // What is outlined follows the pattern in play.
    connect(&m_game, &Game::patternChanged, this,
            [this] { showOutlines(evaluateCard(m_game.pattern(), m_card)); });
    connect(entry, &QLineEdit::returnPressed, this, [this] {
        if (!isCelebrating())
            check();
    });

    grid->installEventFilter(this);
    window->installEventFilter(this);
    window->setAcceptDrops(true);
    grid->viewport()->installEventFilter(this);
    entry->installEventFilter(this);
    m_game.addCard(this);
}

CardPlay::~CardPlay()
{
    m_game.removeCard(this);
}

bool CardPlay::isCelebrating() const
{
    return m_game.isCelebrating();
}

bool CardPlay::guarded(const std::function<void()> &body)
{
    return runHandler(m_prompts, body);
}

CardState CardPlay::state() const
{
    return {m_card, m_widgets.statusBar->panel(StatusBar::Panel::Checked)->text(),
            m_widgets.statusBar->panel(StatusBar::Panel::Hits)->text()};
}

void CardPlay::apply(const CardState &state)
{
    m_card = state.card;
    m_widgets.statusBar->setPanelText(StatusBar::Panel::Checked, state.checkedPanel);
    m_widgets.statusBar->setPanelText(StatusBar::Panel::Hits, state.hitsPanel);
    m_widgets.grid->viewport()->update();
    showOutlines(evaluateCard(m_game.pattern(), m_card));
    if (m_journal)
        m_journal->write(m_card);
}

void CardPlay::showOutlines(const CardProgress &progress)
{
    m_widgets.grid->setOutlinedGroups(progress.outlined);
}

void CardPlay::showCheck(const CheckOutcome &outcome, const CardProgress &progress)
{
    // With one card each hit reaches the screen before the next is painted; with several, each
    // window paints all of its hits in one repaint, so that the cards together take little more
    // than one. No event runs until the verdict: nothing repaints the grid in between, so the
    // blue discs stay.
    if (m_game.cards().size() > 1) {
        std::vector<std::pair<int, int>> cells;
        for (const CheckHit &hit : outcome.hits)
            cells.emplace_back(hit.column, hit.row);
        m_widgets.grid->paintFreshHits(cells);
    } else {
        for (const CheckHit &hit : outcome.hits)
            m_widgets.grid->paintFreshHit(hit.column, hit.row);
    }
    showOutlines(progress);
    m_widgets.statusBar->setPanelText(StatusBar::Panel::Checked, fromCp932(outcome.checkedText));
    m_widgets.statusBar->setPanelText(StatusBar::Panel::Hits, fromCp932(outcome.hitsText));
}

void CardPlay::journal()
{
    if (m_journal)
        m_journal->write(m_card);
}

void CardPlay::celebrate(const std::function<void()> &congratulate)
{
    // Among several cards the window comes to the top first, so that a covered card is seen
    // winning.
    if (m_game.cards().size() > 1)
        m_widgets.window->raise();
    m_celebrate(congratulate);
}

void CardPlay::showVerdict(const CardProgress &progress, const QString &description,
                           const QString &informativeText)
{
    const QString said = verdictDescription(description, progress);
    if (!progress.isComplete()) {
        m_prompts.message(Prompts::Box::Plain, stillNeededMessage(progress.missing()), said,
                          informativeText);
        return;
    }
    celebrate([&] { congratulate(said, informativeText); });
}

void CardPlay::congratulate(const QString &description, const QString &informativeText)
{
    m_prompts.message(Prompts::Box::Plain, QStringLiteral("おめでとうございます。"), description,
                      informativeText);
}

void CardPlay::check()
{
    guarded([this] { m_game.check(*this); });
}

void CardPlay::pushStep(const QString &text, const CardState &before, const EntryState &entryBefore,
                        CardStep::Shown shown, const CardState &after)
{
    m_game.pushCardStep(text, {this, before, after}, entryBefore, shown);
}

void CardPlay::markCurrentCell()
{
    const QModelIndex current = m_widgets.grid->currentIndex();
    const int column = current.column();
    const int row = current.row();
    if (!current.isValid() || isMarked(m_card.cell(column, row)))
        return;
    const CardState before = state();
    const EntryState entryBefore = m_game.entryState();
    const bool hadBingo = isPatternComplete(m_game.pattern(), m_card);
    m_card.setCell(column, row, std::string(HitMarker));
    const CardProgress progress = evaluateCard(m_game.pattern(), m_card);
    showOutlines(progress);
    m_widgets.grid->paintFreshHit(column, row);
    if (m_journal)
        m_journal->write(m_card);
    pushStep(QStringLiteral("マーク"), before, entryBefore, CardStep::Shown::Already, state());
    // Among several cards, a card celebrates when it completes the pattern only.
    if (hadBingo && m_game.cards().size() > 1)
        congratulate(verdictDescription({}, progress));
    else
        showVerdict(progress, {});
}

void CardPlay::unmarkCurrentCell()
{
    const QModelIndex current = m_widgets.grid->currentIndex();
    if (!current.isValid())
        return;
    const int column = current.column();
    const int row = current.row();
    const auto number = m_card.knownNumber(column, row);
    if (!number)
        return;
    const CardState before = state();
    const EntryState entryBefore = m_game.entryState();
    const std::string text(*number);
    m_card.setCell(column, row, text);
    m_game.takeOutOfEntry([&](const QString &entry) { return entryWithout(entry, text, m_card); });
    m_widgets.grid->viewport()->update(m_widgets.grid->cellRect(column, row));
    showOutlines(evaluateCard(m_game.pattern(), m_card));
    if (m_journal)
        m_journal->write(m_card);
    pushStep(QStringLiteral("マークを外す"), before, entryBefore, CardStep::Shown::Already,
             state());
}

bool CardPlay::filterDrop(QEvent *event)
{
    // A card text file dropped on the window is read as a new card.
    if (event->type() == QEvent::DragEnter) {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        const QList<QUrl> urls = enter->mimeData()->urls();
        if (!urls.isEmpty() && urls.constFirst().isLocalFile())
            enter->acceptProposedAction();
        return true;
    }
    if (event->type() != QEvent::Drop)
        return false;
    auto *drop = static_cast<QDropEvent *>(event);
    drop->acceptProposedAction();
    openDroppedFile(drop->mimeData()->urls().constFirst().toLocalFile());
    return true;
}

void CardPlay::chooseCardTextFile()
{
    QString folder = m_lastTextFolder;
    if (folder.isEmpty())
        folder = m_cardFolder ? m_cardFolder() : QDir::currentPath();
    if (const auto path = m_prompts.chooseCardToRead(folder))
        openDroppedFile(*path);
}

void CardPlay::openDroppedFile(const QString &path)
{
    if (isCelebrating())
        return;
    guarded([&] {
        // A card file is no card text: its lines would make a card of "=|" and "|*".
        if (isCardFile(path)) {
            emit cardFolderWanted(QFileInfo(path).absolutePath());
            return;
        }
        m_lastTextFolder = QFileInfo(path).absolutePath();
        const auto found = [&] {
            const auto progress =
                m_prompts.startProgress(QStringLiteral("%1 を読み込んでいます…").arg(path));
            return findCardInFile(path, progress.get());
        }();
        if (found)
            replaceCard(*found);
    });
}

void CardPlay::pasteCard()
{
    replaceCard(findCardInText(QGuiApplication::clipboard()->text().toUtf8()));
}

bool CardPlay::pasteCardIntoEntry(const QString &text)
{
    if (!holdsCard(text.toUtf8()))
        return false;
    readCardFromText(text);
    return true;
}

bool CardPlay::entryEvent(QEvent *event)
{
    QLineEdit *entry = m_widgets.entry;
    QClipboard *clipboard = QGuiApplication::clipboard();
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Where the desktop's keys make Alt+Backspace the entry field's own undo (the Windows
        // scheme), the card's undo keeps it all the same.
        const QKeyCombination key = static_cast<QKeyEvent *>(event)->keyCombination();
        return key == (Qt::ALT | Qt::Key_Backspace) ||
               key == (Qt::ALT | Qt::SHIFT | Qt::Key_Backspace);
    }
    // A card pasted or dropped into the entry field is a new card, as pasted on the grid; any
    // other text goes into the field.
    case QEvent::KeyPress:
        return static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) &&
               pasteCardIntoEntry(clipboard->text());
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
               clipboard->supportsSelection() &&
               pasteCardIntoEntry(clipboard->text(QClipboard::Selection));
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData()->hasText() || !pasteCardIntoEntry(drop->mimeData()->text()))
            return false;
        drop->acceptProposedAction();
        return true;
    }
    case QEvent::ContextMenu: {
        // The field's own menu, its paste going the same way.
        QMenu *menu = entry->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (QAction *paste = entryMenuPasteAction(*menu)) {
            disconnect(paste, &QAction::triggered, nullptr, nullptr);
            connect(paste, &QAction::triggered, entry, [this, entry] {
                if (!pasteCardIntoEntry(QGuiApplication::clipboard()->text()))
                    entry->paste();
            });
        }
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    default:
        return false;
    }
}

void CardPlay::readCardFromText(const QString &text)
{
    if (isCelebrating())
        return;
    guarded([&] { replaceCard(findCardInText(text.toUtf8())); });
}

void CardPlay::replaceCard(const FoundCard &found)
{
    if (!found.found()) {
        m_prompts.message(Prompts::Box::Information, NoCardFoundText);
        return;
    }
    if (!found.refusal.isEmpty()) {
        m_prompts.message(Prompts::Box::Information, found.refusal);
        return;
    }
    if (found.doubtful &&
        m_prompts.question(QStringLiteral("カードの形が 9 行 9 列ではありません。読み込みますか？"),
                           Prompts::Answer::No) != Prompts::Answer::Yes)
        return;
    const CardText &text = found.text;
    if (hasMarksBeyondTheFreeSquare(m_card) &&
        m_prompts.question(QStringLiteral("現在のカードを新しいカードに置き換えますか？"),
                           Prompts::Answer::No) != Prompts::Answer::Yes)
        return;
    // As after the start-up import: the new card with both panels empty.
    pushStep(QStringLiteral("新しいカード"), state(), m_game.entryState(), CardStep::Shown::NotYet,
             {text.card, {}, {}});
}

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
    }
    m_widgets.grid->setCurrentIndex(m_widgets.grid->model()->index(row, column));
    const bool marked = isMarked(m_card.cell(column, row));
    const bool numberKnown = m_card.knownNumber(column, row).has_value();
    m_mark->setVisible(!marked);
    m_unmark->setVisible(marked);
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
    menu->popup(grid->viewport()->mapToGlobal(grid->cellRect(column, row).center()));
}

bool CardPlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widgets.window)
        return filterDrop(event);
    if (watched == m_widgets.entry)
        return entryEvent(event);
    if (watched == m_widgets.grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->keyCombination() == (Qt::SHIFT | Qt::Key_F10)) {
        // Qt makes a context menu request of the Menu key only; Shift+F10 is the other key for it.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QCoreApplication::sendEvent(watched, &request);
        return true;
    }
    if (event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    if (isCelebrating())
        return true;
    CardGrid *grid = m_widgets.grid;
    const auto *request = static_cast<QContextMenuEvent *>(event);
    QModelIndex cell = grid->currentIndex();
    if (request->reason() == QContextMenuEvent::Mouse) {
        const QPoint at = watched == grid->viewport()
                              ? request->pos()
                              : grid->viewport()->mapFrom(grid, request->pos());
        cell = grid->indexAt(at);
    }
    if (cell.isValid())
        guarded([&] { showMenuAtCell(cell.column(), cell.row()); });
    return true;
}
