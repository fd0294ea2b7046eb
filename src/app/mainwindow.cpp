#include "app/mainwindow.h"

#include "app/accessibletexts.h"
#include "app/errorboundary.h"
#include "app/toolbar.h"
#include "app/windowfont.h"
#include "card/card.h"
#include "card/cardjournal.h"
#include "card/cardsession.h"
#include "card/cp932.h"
#include "card/prompts.h"
#include "check/drawcheck.h"
#include "render/cardgrid.h"
#include "render/steadypalette.h"
#include "render/waitseconds.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>

namespace
{

constexpr int ClientWidth = 301;
constexpr int ClientHeight = 349;

} // namespace

MainWindow::MainWindow(Card &card, Prompts &prompts, CardJournal *journal, WaitFunction wait,
                       QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_card(card), m_prompts(prompts), m_journal(journal),
      m_celebration(*this, wait ? std::move(wait) : WaitFunction(waitSeconds))
{
    setWindowTitle(QStringLiteral("Tallyfen for Zennaby"));
    setFixedSize(ClientWidth, ClientHeight);
    move(244, 123);
    setFont(windowFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    // A repaint on every (de)activation would take a new hit's blue disc off the screen as soon
    // as the message box after the check opens.
    setPalette(sameWhenInactive(colours));
    setAutoFillBackground(true);

    // Made once the window has its font, which the tool bar and the grid take on.
    m_statusBar = new StatusBar(this);
    m_toolBar = new ToolBar(this);
    m_grid = new CardGrid(m_card, this);
    m_statusBar->setGeometry(0, ClientHeight - StatusBar::Height, ClientWidth, StatusBar::Height);
    m_toolBar->setGeometry(0, 0, ClientWidth, ToolBar::Height);
    m_grid->setGeometry(0, ToolBar::Height, CardGrid::Side, CardGrid::Side);
    setAccessibleTexts(*m_toolBar, *m_grid, *m_statusBar);

    entry()->installEventFilter(this);
    connect(checkButton(), &QPushButton::clicked, this, &MainWindow::onCheckClicked);

    guarded([this] { loadCard(); });
}

QLineEdit *MainWindow::entry() const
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

void MainWindow::loadCard()
{
    // The outer width, frame included, as far as the window system has told us.
    m_statusBar->setFirstPanelWidth(frameGeometry().width() / 2);
    entry()->clear();

    const auto hideCard = qScopeGuard([this] { m_grid->setCardShown(false); });
    const std::string savedDate =
        loadCardAtStartup(m_card, m_prompts, m_folder.path(), QLocale::system(), m_journal);
    if (!savedDate.empty())
        m_statusBar->setPanelText(Panel::Checked, fromCp932(savedDate));
}

void MainWindow::onCheckClicked()
{
    guarded([this] { showCheckOutcome(runCheck(m_card, toCp932(entry()->text()))); });
}

void MainWindow::showCheckOutcome(const CheckOutcome &outcome)
{
    // Each hit reaches the screen before the next is painted, and no event runs until the
    // verdict: nothing repaints the grid in between, so the blue discs stay.
    for (const CheckHit &hit : outcome.hits)
        m_grid->paintFreshHit(hit.column, hit.row);
    m_statusBar->setPanelText(Panel::Checked, fromCp932(outcome.checkedText));
    m_statusBar->setPanelText(Panel::Hits, fromCp932(outcome.hitsText));
    // Before the verdict, so that the marks outlive a kill while its box is open.
    if (outcome.cardChanged && m_journal)
        m_journal->write(m_card);
    if (outcome.lines.isComplete())
        playCelebration();
    else
        m_prompts.message(Prompts::Box::Plain, missingHitsMessage(outcome.lines.bestCount));
}

void MainWindow::onEntryDoubleClicked()
{
    entry()->clear();
}

void MainWindow::onBareAreaDoubleClicked()
{
    m_grid->show();
    m_grid->setCardShown(true);
}

void MainWindow::playCelebration()
{
    m_grid->setCardShown(false);
    m_grid->hide();
    m_celebration.play([this] {
        m_prompts.message(Prompts::Box::Plain, QStringLiteral("おめでとうございます。"));
    });
    m_grid->show();
    m_grid->setCardShown(true);
}

void MainWindow::paintEvent(QPaintEvent *)
{
    // The window paints before its children, so the grid's first repaint after start-up draws
    // the card.
    m_grid->setCardShown(true);
    QPainter painter(this);
    m_celebration.paint(painter);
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
    // The program is ending: no box may stand alone now. Qt's quit after the last window's close
    // is a posted event that the next event loop to start drops (a celebration's next wait), so
    // the quit goes as a queued call, which no loop drops.
    emit closing();
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks that a child left unhandled come here too; only the bare client area counts.
    if (childAt(event->position().toPoint()))
        return;
    guarded([this] { onBareAreaDoubleClicked(); });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == entry() && event->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { onEntryDoubleClicked(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
