#include "app/mainwindow.h"

#include "app/accessibletexts.h"
#include "app/cardintake.h"
#include "app/cardplay.h"
#include "app/cardwindowlayout.h"
#include "app/entryfield.h"
#include "app/toolbar.h"
#include "app/windowplacement.h"
#include "card/card.h"
#include "card/cp932.h"
#include "dialogs/errorboundary.h"
#include "game/game.h"
#include "journal/cardjournal.h"
#include "render/cardgrid.h"
#include "session/cardsession.h"
#include "session/prompts.h"
#include "startup/windowfont.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

namespace
{

// The part of a title bar that is not the title: openbox's default theme takes 104 px of a
// 283 px window for its icon, three buttons and their gaps; the rest allows for a title font a
// little wider than the window's, whose metrics are the ones measured here.
constexpr int TitleBarButtonsWidth = 120;

} // namespace

MainWindow::MainWindow(Card &card, Prompts &prompts, CardJournal *journal,
                       std::chrono::milliseconds frameTime, Game *game, const QString &folder)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_card(card), m_prompts(prompts), m_journal(journal), m_celebration(*this, frameTime),
      m_folder(folder.isEmpty() ? CardFolder() : CardFolder(folder)),
      m_titleNoticeTimer(new QTimer(this))
{
    move(SingleWindowPlace);
    setFont(windowFont());
    m_titleNoticeTimer->setSingleShot(true);
    m_titleNoticeTimer->setInterval(TitleNoticeTime);
    connect(m_titleNoticeTimer, &QTimer::timeout, this, [this] {
        m_titleNotice.clear();
        updateTitle();
    });
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);

    // Made once the window has its font, which the tool bar and the grid take on.
    m_statusBar = new StatusBar(this);
    m_toolBar = new ToolBar(this);
    m_grid = new CardGrid(m_card, this);
    m_layout = new CardWindowLayout(*this, *m_toolBar, *m_grid, *m_statusBar);
    m_verdictLine = new QLabel(this);
    m_verdictLine->setWordWrap(true);
    m_verdictLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_verdictLine->setContentsMargins(4, 0, 4, 0);
    m_verdictLine->setAccessibleDescription(QStringLiteral("最後の調査の結果。"));
    m_layout->setVerdictLine(m_verdictLine);
    setAccessibleTexts(*m_toolBar, *m_grid, *m_statusBar);

    connect(entry(), &EntryField::doubleClicked, this,
            [this] { guarded([this] { onEntryDoubleClicked(); }); });
    connect(&m_celebration, &Celebration::ended, this, &MainWindow::onCelebrationEnded);
    auto *switchFocus = new QAction(this);
    switchFocus->setShortcut(Qt::Key_F6);
    addAction(switchFocus);
    connect(switchFocus, &QAction::triggered, this, &MainWindow::onFocusSwitched);

    std::string savedDate;
    guarded([&] { savedDate = loadCard(); });

    if (!game) {
        m_ownGame = std::make_unique<Game>();
        game = m_ownGame.get();
    }
    // Made once the card is loaded: the load empties this window's entry, not the game's.
    m_layout->setVerdictLineShown(!game->verdictBoxes());
    connect(game, &Game::verdictBoxesChanged, m_layout,
            [this](bool boxes) { m_layout->setVerdictLineShown(!boxes); });
    m_play = new CardPlay(
        m_card, {this, m_grid, m_statusBar, entry(), m_verdictLine}, m_prompts, m_journal, *game,
        [this](auto finished) { playCelebration(std::move(finished)); }, savedDate);
    connect(checkButton(), &QPushButton::clicked, m_play, &CardPlay::check);
    connect(m_play, &CardPlay::cardPasted, this,
            [this] { showTitleNotice(QStringLiteral("（貼り付けました）")); });
    updateTitle();
}

MainWindow::~MainWindow()
{
    // The card leaves the game before the game, when it is this window's own.
    delete m_play;
}

CardIntake *MainWindow::intake() const
{
    return m_play->intake();
}

EntryField *MainWindow::entry() const
{
    return m_toolBar->entry();
}

QPushButton *MainWindow::checkButton() const
{
    return m_toolBar->checkButton();
}

QLabel *MainWindow::statusPanel(Panel panel) const
{
    return m_statusBar->panel(panel);
}

bool MainWindow::guarded(const std::function<void()> &body)
{
    return runHandler(m_prompts, body);
}

std::string MainWindow::loadCard()
{
    // The outer width, frame included, as far as the window system has told us.
    m_statusBar->setFirstPanelWidth(frameGeometry().width() / 2);
    entry()->clear();

    const auto hideCard = qScopeGuard([this] { m_grid->setCardShown(false); });
    const std::string savedDate =
        loadCardAtStartup(m_card, m_prompts, m_folder.path(), QLocale::system(), m_journal);
    return savedDate;
}

void MainWindow::onEntryDoubleClicked()
{
    entry()->clear();
}

void MainWindow::onFocusSwitched()
{
    if (entry()->hasFocus())
        m_grid->setFocus(Qt::ShortcutFocusReason);
    else
        entry()->setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::onBareAreaDoubleClicked()
{
    m_grid->show();
    m_grid->setCardShown(true);
}

void MainWindow::playCelebration(std::function<void()> finished)
{
    m_grid->setCardShown(false);
    m_grid->hide();
    m_celebration.play(std::move(finished));
}

void MainWindow::onCelebrationEnded()
{
    m_grid->show();
    m_grid->setCardShown(true);
}

int MainWindow::titleRoom(int width)
{
    return std::max(0, width - TitleBarButtonsWidth);
}

QString MainWindow::fittedTitle(const QString &count, const QString &folderName,
                                const QFontMetrics &metrics, int width)
{
    if (folderName.isEmpty())
        return count + Title;
    const int room = titleRoom(width);
    // The count first, then the folder, then the program: a window system that cuts the title
    // still shows the count.
    const QString whole = count + folderName + QStringLiteral(" — ") + Title;
    if (metrics.horizontalAdvance(whole) <= room)
        return whole;
    const int nameRoom = room - metrics.horizontalAdvance(count);
    return count + metrics.elidedText(folderName, Qt::ElideMiddle, std::max(0, nameRoom));
}

void MainWindow::setTitleParts(const QString &count, const QString &folderName)
{
    m_titleCount = count;
    m_titleFolderName = folderName;
    updateTitle();
}

void MainWindow::showTitleNotice(const QString &notice)
{
    m_titleNotice = notice;
    m_titleNoticeTimer->start();
    updateTitle();
}

void MainWindow::updateTitle()
{
    setWindowTitle(fittedTitle(m_titleNotice.isEmpty() ? m_titleCount : m_titleNotice,
                               m_titleFolderName, fontMetrics(), width()));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateTitle();
}

void MainWindow::paintEvent(QPaintEvent *)
{
    // The window paints before its children, so the grid's first repaint after start-up draws
    // the card.
    m_grid->setCardShown(true);
    QPainter painter(this);
    // The letters stand between the tool bar and the status bar, which stay over the field.
    const int top = m_toolBar->geometry().bottom() + 1;
    m_celebration.paint(painter, QRect(0, top, width(), m_statusBar->geometry().top() - top));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The card file's questions; a card file that cannot be written keeps the window open.
    const bool choiceDone = guarded([this] {
        closeCardFile(m_card, m_prompts, m_folder.path(), QLocale::system(), m_journal);
    });
    event->setAccepted(choiceDone);
    if (!choiceDone)
        return;
    // The card is done with: its part of the game ends, and no box of this window may stand alone
    // now.
    m_play->game().removeCard(m_play);
    emit closing();
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks that a child left unhandled come here too; only the bare client area counts.
    if (childAt(event->position().toPoint()))
        return;
    guarded([this] { onBareAreaDoubleClicked(); });
}
