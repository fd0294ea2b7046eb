#include "app/cardwindows.h"

#include "app/cardintake.h"
#include "app/cardplay.h"
#include "app/cardwindowlayout.h"
#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "card/card.h"
#include "check/drawcheck.h"
#include "check/pattern.h"
#include "dialogs/dialogprompts.h"
#include "dialogs/patterndialog.h"
#include "game/patternstore.h"
#include "handover/handoverserver.h"
#include "journal/cardjournal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>
#include <utility>

namespace
{

// How long the windows after the first wait for its frame: a window system that never says it
// has shown the window gets them all the same.
constexpr int FrameWaitMs = 3000;

QRect availableGeometry(const QWidget *window)
{
    const QScreen *screen =
        window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

struct CardWindows::OpenCard {
    QString folder;      // canonical; empty for the current folder
    QString cardFile;    // its absolute path, which keys its journal and its pattern
    QString handoverKey; // the card file a second start on this folder asks for; empty: none
    Card card;
    std::unique_ptr<CardJournal> journal;
    std::unique_ptr<DialogPrompts> dialogs;
    std::unique_ptr<MainWindow> window;
    bool isOpen = true;
    // Where the program last put the window, and its cells then; nothing before it did.
    std::optional<QPoint> placedAt;
    int placedCellSize = 0;
};

CardWindows::CardWindows(QString journalFolder, PatternStore *patterns, QObject *parent)
    : QObject(parent), m_journalFolder(std::move(journalFolder)), m_patterns(patterns),
      m_cellSize(NormalCellSize), m_frameWait(new QTimer(this))
{
    m_frameWait->setSingleShot(true);
    m_frameWait->setInterval(FrameWaitMs);
    connect(m_frameWait, &QTimer::timeout, this, &CardWindows::onFirstFramed);
    if (m_patterns) {
        // Each card's pattern is kept beside its journal; until the first card opens, the game
        // has the single setting.
        m_patterns->setStateFolder(m_journalFolder);
        m_game.startWithPattern(m_patterns->patternInPlay());
        m_game.setVerdictBoxes(m_patterns->verdictBoxes());
        // Said over the first card's window once the change that could not be kept is done.
        m_patterns->setOnNotKept([this](const QString &text) {
            QMetaObject::invokeMethod(
                this,
                [this, text] {
                    const auto open = std::find_if(m_cards.begin(), m_cards.end(),
                                                   [](const auto &card) { return card->isOpen; });
                    if (open != m_cards.end())
                        (*open)->dialogs->message(Prompts::Box::Error, text);
                },
                Qt::QueuedConnection);
        });
    }
    connect(&m_game, &Game::verdictBoxesChanged, this, [this](bool boxes) {
        if (m_patterns)
            m_patterns->setVerdictBoxes(boxes);
        // Once every window has grown or shrunk by its line.
        QMetaObject::invokeMethod(this, &CardWindows::placeAgain, Qt::QueuedConnection);
    });
    // Chosen, undone or redone, the pattern in play is the one the next run of these cards
    // starts with.
    connect(&m_game, &Game::patternChanged, this, [this] {
        for (auto &card : m_cards)
            if (card->isOpen)
                keepGamePattern(*card);
        updateTitles();
    });
    connect(&m_game, &Game::titlesChanged, this, &CardWindows::updateTitles);
    connect(&m_game, &Game::cardsChanged, this, &CardWindows::updateTitles);
}

CardWindows::~CardWindows()
{
    // Nothing the game says while it goes reaches the cards, which go first; each window leaves
    // the game before the game goes.
    m_game.disconnect(this);
    if (m_patterns)
        m_patterns->setOnNotKept({});
    for (auto &card : m_cards)
        card->window.reset();
}

void CardWindows::setFolderNamesShown(bool shown)
{
    m_folderNamesShown = shown;
}

int CardWindows::openCount() const
{
    return int(std::count_if(m_cards.begin(), m_cards.end(),
                             [](const auto &card) { return card->isOpen; }));
}

int CardWindows::verdictLineHeight() const
{
    return m_game.verdictBoxes() ? 0 : VerdictLineHeight;
}

bool CardWindows::placesWindows() const
{
    // A Wayland compositor places every window itself and leaves panels in the free area.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

CardWindows::OpenCard *CardWindows::make(const QString &folder)
{
    for (auto &card : m_cards) {
        if (card->isOpen && card->folder == folder) {
            card->window->raise();
            card->window->activateWindow();
            return nullptr;
        }
    }
    auto card = std::make_unique<OpenCard>();
    OpenCard &opened = *card;
    opened.folder = folder;
    opened.cardFile = journaledCardFile(folder.isEmpty() ? QDir::currentPath() : folder);
    opened.journal = std::make_unique<CardJournal>(m_journalFolder);
    opened.dialogs = std::make_unique<DialogPrompts>();
    m_cards.push_back(std::move(card));
    // From before the card loads, so that a later start while its load asks something raises
    // that box.
    if (m_handover && !m_journalFolder.isEmpty() && m_handover->listenFor(opened.cardFile))
        opened.handoverKey = opened.cardFile;
    if (openCount() > 1 || m_folderNamesShown)
        opened.dialogs->setCardName(QDir::toNativeSeparators(folder));
    // The card loads as its window is made: its boxes name its folder while others are open.
    opened.window = std::make_unique<MainWindow>(opened.card, *opened.dialogs, opened.journal.get(),
                                                 std::chrono::seconds(1), &m_game, folder);
    opened.dialogs->setWindow(opened.window.get());
    connect(opened.window.get(), &MainWindow::closing, this,
            [this, &opened] { onClosing(opened); });
    connect(opened.window->play(), &CardPlay::anotherCardWanted, this,
            [this, &opened] { chooseAnotherFolder(opened); });
    connect(opened.window->play(), &CardPlay::patternWanted, this,
            [this, &opened] { choosePattern(opened); });
    connect(opened.window->intake(), &CardIntake::cardFolderWanted, this, &CardWindows::openBeside);
    opened.window->intake()->setCardFolder([&opened] { return opened.window->folder(); });
    // The game's first card brings its pattern; a card that joins a game takes the game's.
    if (m_patterns && openCount() == 1)
        m_game.startWithPattern(m_patterns->startingPattern(opened.cardFile));
    else
        keepGamePattern(opened);
    // Only the Kivrel that holds the card's journal answers for it: a second start asks only
    // where the journal is held.
    if (!opened.handoverKey.isEmpty() && !opened.journal->isOpen()) {
        m_handover->stopFor(opened.handoverKey);
        opened.handoverKey.clear();
    }
    return &opened;
}

void CardWindows::keepGamePattern(const OpenCard &card)
{
    // Written only where it changes what the card would start with.
    if (m_patterns && m_patterns->startingPattern(card.cardFile) != m_game.pattern())
        m_patterns->setCardPattern(card.cardFile, m_game.pattern());
}

void CardWindows::answerSecondStarts(const QString &runtimeFolder, const QString &display)
{
    if (m_handover || runtimeFolder.isEmpty())
        return;
    m_handover = new HandoverServer(
        runtimeFolder, [this](const QStringList &folders) { return raiseFolders(folders); },
        [this] { return shownFrames(); }, this);
    m_handover->setDisplay(display);
}

bool CardWindows::raiseFolders(const QStringList &folders)
{
    // A card whose window is still being made is loading: its box, if it asks one, is raised.
    std::vector<QWidget *> windows;
    for (const QString &folder : folders) {
        const auto open = std::find_if(m_cards.begin(), m_cards.end(), [&](const auto &card) {
            const QString path = card->window             ? card->window->folder()
                                 : card->folder.isEmpty() ? QDir::currentPath()
                                                          : card->folder;
            return card->isOpen && QFileInfo(path).canonicalFilePath() == folder;
        });
        if (open == m_cards.end())
            return false;
        QWidget *window =
            (*open)->window ? (*open)->window.get() : QApplication::activeModalWidget();
        if (window && std::find(windows.begin(), windows.end(), window) == windows.end())
            windows.push_back(window);
    }
    for (QWidget *window : windows) {
        window->raise();
        window->activateWindow();
    }
    return true;
}

void CardWindows::openAll(const QStringList &folders)
{
    const QStringList wanted = folders.isEmpty() ? QStringList{QString()} : folders;
    m_waiting.clear();
    m_opening = true;
    for (const QString &folder : wanted) {
        OpenCard *card = make(folder);
        if (!card)
            continue;
        m_waiting.push_back(card);
        if (m_waiting.size() == 1)
            showFirst(*card, int(wanted.size()));
    }
    m_opening = false;
    updateResizable();
    updateTitles();
    // The first window may have been framed while the others loaded.
    if (m_frame)
        placeWaiting();
}

void CardWindows::showFirst(OpenCard &first, int count)
{
    updateTitles();
    if (count > 1)
        first.window->cardLayout()->setResizable(true);
    // The cards after it are not loaded yet: 9 x 9 until they are, for this first guess.
    std::vector<CardShape> shapes(static_cast<std::size_t>(count));
    shapes.front() = first.card.shape();
    const QRect available = availableGeometry(nullptr);
    const WindowPlacement unframed =
        placeCardWindows(available, QMargins(), shapes, verdictLineHeight());
    m_cellSize = unframed.cellSize;
    if (placesWindows())
        moveTo(first, besideOtherWindows(unframed, available, QMargins()).front(), m_cellSize);
    first.window->show();
    first.window->windowHandle()->installEventFilter(this);
    m_frameWait->start();
}

bool CardWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && !m_waiting.empty() && m_waiting.front()->window &&
        watched == m_waiting.front()->window->windowHandle() &&
        m_waiting.front()->window->windowHandle()->isExposed()) {
        // Before the window draws itself: the others then map while it does.
        onFirstFramed();
    }
    return QObject::eventFilter(watched, event);
}

void CardWindows::onFirstFramed()
{
    m_frameWait->stop();
    if (m_waiting.empty() || m_frame)
        return;
    QWindow *first = m_waiting.front()->window->windowHandle();
    if (first)
        first->removeEventFilter(this);
    // 0 is a frame too: a window system without a window manager draws none.
    m_frame = first ? first->frameMargins() : QMargins();
    if (!m_opening)
        placeWaiting();
}

void CardWindows::placeWaiting()
{
    const std::vector<OpenCard *> waiting = std::exchange(m_waiting, {});
    if (waiting.empty())
        return;
    std::vector<CardShape> shapes;
    for (const OpenCard *card : waiting)
        shapes.push_back(card->card.shape());
    const QRect available = availableGeometry(waiting.front()->window.get());
    const WindowPlacement placement =
        placeCardWindows(available, *m_frame, shapes, verdictLineHeight());
    m_cellSize = placement.cellSize;
    const std::vector<QRect> frames = besideOtherWindows(placement, available, *m_frame);
    for (std::size_t index = 0; index < waiting.size(); ++index) {
        OpenCard &card = *waiting[index];
        if (!card.isOpen)
            continue;
        if (placesWindows())
            moveTo(card, frames[index], m_cellSize);
        else
            card.window->cardLayout()->setCellSize(m_cellSize);
        // The keyboard stays where it is, in the first window as a rule, rather than going to
        // each window in turn as it appears, after the user may have started typing.
        card.window->setAttribute(Qt::WA_ShowWithoutActivating, index > 0);
        card.window->show();
        card.window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    }
}

std::vector<QRect> CardWindows::besideOtherWindows(const WindowPlacement &placement,
                                                   const QRect &available,
                                                   const QMargins &frame) const
{
    std::vector<QRect> taken;
    for (const QRect &other : m_otherWindows)
        if (other.intersects(available))
            taken.push_back(other);
    if (taken.empty())
        return placement.frames;
    std::vector<QRect> frames;
    for (std::size_t index = 0; index < placement.frames.size(); ++index) {
        frames.push_back(
            nextFreePlace(available, frame, placement.cellSize, taken, verdictLineHeight()));
        taken.push_back(frames.back());
    }
    return frames;
}

std::vector<QRect> CardWindows::shownFrames() const
{
    std::vector<QRect> frames;
    for (const auto &card : m_cards)
        if (card->isOpen && card->window && card->window->isVisible())
            frames.push_back(card->window->frameGeometry());
    return frames;
}

void CardWindows::open(const QString &folder)
{
    OpenCard *card = make(folder);
    if (!card)
        return;
    updateResizable();
    updateTitles();
    if (placesWindows()) {
        std::vector<QRect> taken;
        for (auto &other : m_cards)
            if (other.get() != card && other->isOpen && other->window->isVisible())
                taken.push_back(other->window->frameGeometry());
        const QMargins frame = m_frame.value_or(QMargins());
        moveTo(*card,
               nextFreePlace(availableGeometry(card->window.get()), frame, m_cellSize, taken,
                             verdictLineHeight(), card->card.shape()),
               m_cellSize);
    } else {
        card->window->cardLayout()->setCellSize(m_cellSize);
    }
    card->window->show();
}

void CardWindows::moveTo(OpenCard &card, const QRect &frame, int cellSize)
{
    card.window->cardLayout()->setCellSize(cellSize);
    // A window's position is that of its frame.
    card.window->move(frame.topLeft());
    card.placedAt = frame.topLeft();
    card.placedCellSize = cellSize;
}

void CardWindows::placeAgain()
{
    if (!placesWindows() || !m_waiting.empty())
        return;
    std::vector<OpenCard *> open;
    for (auto &card : m_cards)
        if (card->isOpen && card->window && card->window->isVisible())
            open.push_back(card.get());
    if (open.empty())
        return;
    // A window the user moved or resized stays where it is, and so do the others, so that none
    // comes to lie over it.
    for (const OpenCard *card : open)
        if (card->placedAt != card->window->pos() ||
            card->placedCellSize != card->window->cardLayout()->cellSize())
            return;
    std::vector<CardShape> shapes;
    for (const OpenCard *card : open)
        shapes.push_back(card->card.shape());
    const QRect available = availableGeometry(open.front()->window.get());
    const QMargins frame = m_frame.value_or(QMargins());
    const WindowPlacement placement =
        placeCardWindows(available, frame, shapes, verdictLineHeight());
    m_cellSize = placement.cellSize;
    const std::vector<QRect> frames = besideOtherWindows(placement, available, frame);
    for (std::size_t index = 0; index < open.size(); ++index)
        moveTo(*open[index], frames[index], m_cellSize);
}

void CardWindows::updateResizable()
{
    if (openCount() < 2)
        return;
    for (auto &card : m_cards)
        if (card->isOpen && card->window)
            card->window->cardLayout()->setResizable(true);
}

void CardWindows::onClosing(OpenCard &card)
{
    card.isOpen = false;
    // Its journal is closed: a start on its folder now opens a window of its own.
    if (m_handover && !card.handoverKey.isEmpty())
        m_handover->stopFor(card.handoverKey);
    card.dialogs->shutBoxesFromNowOn();
    updateTitles();
    // The window goes once its close is over; its card, journal and boxes go with it.
    connect(card.window.get(), &QObject::destroyed, this, [this, &card] {
        (void)card.window.release(); // being destroyed
        std::erase(m_waiting, &card);
        std::erase_if(m_cards, [&card](const auto &open) { return open.get() == &card; });
    });
    card.window->deleteLater();
    if (openCount() == 0) {
        // Qt's quit after the last window's close is a posted event that the next event loop to
        // start drops (a celebration's next wait), so the quit goes as a queued call, which no
        // loop drops.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }
}

void CardWindows::chooseAnotherFolder(OpenCard &from)
{
    if (const auto folder = from.dialogs->chooseCardFolder())
        openBeside(*folder);
}

void CardWindows::openBeside(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The card of the current folder is open under its own path too.
    for (auto &card : m_cards)
        if (card->isOpen && card->folder.isEmpty() &&
            QFileInfo(card->window->folder()).canonicalFilePath() == canonical) {
            card->window->raise();
            card->window->activateWindow();
            return;
        }
    open(canonical);
}

void CardWindows::choosePattern(OpenCard &from)
{
    PatternDialog dialog(m_game.pattern(),
                         m_patterns ? m_patterns->ownShapes() : std::vector<Pattern>(),
                         from.window.get(), from.card.shape());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (m_patterns)
        m_patterns->setOwnShapes(dialog.ownShapes());
    m_game.setPattern(dialog.chosenPattern());
}

void CardWindows::updateTitles()
{
    const bool several = openCount() > 1;
    for (auto &card : m_cards) {
        if (!card->isOpen || !card->window) // a window still being made is titled once it is
            continue;
        QString name;
        if (m_folderNamesShown || several) {
            const QFileInfo info(card->window->folder());
            name = info.fileName();
            for (auto &other : m_cards)
                if (other != card && other->isOpen && other->window &&
                    QFileInfo(other->window->folder()).fileName() == name) {
                    name = info.dir().dirName() + u'/' + name;
                    break;
                }
        }
        // The boxes of one card say which card they are about while several are open.
        card->dialogs->setCardName(several ? QDir::toNativeSeparators(card->window->folder())
                                           : QString());
        card->dialogs->setCentredOnWindow(several);
        // What the card still needs, as the game's verdict counts it.
        QString count;
        if (std::ranges::find(m_game.cards(), card->window->play()) != m_game.cards().end())
            count = m_game.view(card->window->play()).titleCount;
        card->window->setTitleParts(count, name);
    }
}
