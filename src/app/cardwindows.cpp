#include "app/cardwindows.h"

#include "app/cardplay.h"
#include "app/dialogs.h"
#include "app/mainwindow.h"
#include "card/card.h"
#include "check/drawcheck.h"
#include "journal/cardjournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUndoStack>

namespace
{

const QString Title = QStringLiteral("Tallyfen for Zennaby");
// Room for the window system's frame and a gap between windows set side by side.
constexpr int FrameAllowance = 12;
constexpr int TitleAllowance = 32;

} // namespace

struct CardWindows::OpenCard {
    QString folder; // canonical; empty for the current folder
    Card card;
    std::unique_ptr<CardJournal> journal;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<MainWindow> window;
    bool isOpen = true;
};

CardWindows::CardWindows(QString journalFolder, QObject *parent)
    : QObject(parent), m_journalFolder(std::move(journalFolder))
{
    connect(&m_game, &Game::checked, this, [this] {
        m_checked = true;
        updateTitles();
    });
    connect(&m_game, &Game::cardsChanged, this, &CardWindows::updateTitles);
    // A mark by hand, an undo or a new card changes what a card still needs too.
    connect(&m_game.undoStack(), &QUndoStack::indexChanged, this, &CardWindows::updateTitles);
}

CardWindows::~CardWindows()
{
    // Nothing the game says while it goes reaches the cards, which go first; each window leaves
    // the game before the game goes.
    m_game.disconnect(this);
    m_game.undoStack().disconnect(this);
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

void CardWindows::open(const QString &folder)
{
    for (auto &card : m_cards) {
        if (card->isOpen && card->folder == folder) {
            card->window->raise();
            card->window->activateWindow();
            return;
        }
    }
    auto card = std::make_unique<OpenCard>();
    OpenCard &opened = *card;
    opened.folder = folder;
    opened.journal = std::make_unique<CardJournal>(m_journalFolder);
    opened.dialogs = std::make_unique<Dialogs>();
    const int index = int(m_cards.size());
    m_cards.push_back(std::move(card));
    if (openCount() > 1 || m_folderNamesShown)
        opened.dialogs->setCardName(QDir::toNativeSeparators(folder));
    // The card loads as its window is made: its boxes name its folder while others are open.
    opened.window = std::make_unique<MainWindow>(opened.card, *opened.dialogs, opened.journal.get(),
                                                 MainWindow::WaitFunction(), &m_game, folder);
    opened.dialogs->setWindow(opened.window.get());
    connect(opened.window.get(), &MainWindow::closing, this,
            [this, &opened] { onClosing(opened); });
    connect(opened.window->play(), &CardPlay::anotherCardWanted, this,
            [this, &opened] { chooseAnotherFolder(opened); });
    connect(opened.window->play(), &CardPlay::cardFolderWanted, this, &CardWindows::openBeside);
    opened.window->play()->setCardFolder([&opened] { return opened.window->folder(); });
    if (index > 0 || m_folderNamesShown)
        place(*opened.window, index);
    updateTitles();
    opened.window->show();
}

void CardWindows::onClosing(OpenCard &card)
{
    card.isOpen = false;
    card.dialogs->shutBoxesFromNowOn();
    updateTitles();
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

void CardWindows::updateTitles()
{
    const bool several = openCount() > 1;
    for (auto &card : m_cards) {
        if (!card->isOpen || !card->window) // a window still being made is titled once it is
            continue;
        // The count first, then the folder, then the program: a narrow task bar still shows the
        // count.
        QString title = Title;
        if (m_folderNamesShown || several) {
            const QFileInfo info(card->window->folder());
            QString name = info.fileName();
            for (auto &other : m_cards)
                if (other != card && other->isOpen && other->window &&
                    QFileInfo(other->window->folder()).fileName() == name) {
                    name = info.dir().dirName() + u'/' + name;
                    break;
                }
            title = name + QStringLiteral(" — ") + Title;
        }
        // The boxes of one card say which card they are about while several are open.
        card->dialogs->setCardName(several ? QDir::toNativeSeparators(card->window->folder())
                                           : QString());
        card->dialogs->setCentredOnWindow(several);
        if (several && m_checked) {
            const LineEvaluation lines = evaluateLines(card->card);
            title.prepend(lines.isComplete()
                              ? QStringLiteral("（ビンゴ）")
                              : QStringLiteral("（あと %1）").arg(Card::Size - lines.bestCount));
        }
        card->window->setWindowTitle(title);
    }
}

void CardWindows::place(MainWindow &window, int index)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const int stepX = window.width() + FrameAllowance;
    const int stepY = window.height() + FrameAllowance + TitleAllowance;
    const int columns = std::max(1, room.width() / stepX);
    const int rows = std::max(1, room.height() / stepY);
    // Past what the screen holds, windows start over on top of the first ones.
    const int slot = index % (columns * rows);
    window.move(room.left() + (slot % columns) * stepX, room.top() + (slot / columns) * stepY);
}
