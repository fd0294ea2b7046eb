#include "app/mainwindow.h"

#include "app/accessibletexts.h"
#include "app/dialogs.h"
#include "app/errorboundary.h"
#include "app/statusbar.h"
#include "app/toolbar.h"
#include "card/card.h"
#include "card/cardsession.h"
#include "card/cp932.h"
#include "check/drawcheck.h"
#include "render/cardgrid.h"
#include "render/celllook.h"
#include "render/drawing.h"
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

MainWindow::MainWindow(Card &card, Dialogs &dialogs, CardJournal *journal, WaitFunction wait,
                       QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_card(card), m_dialogs(dialogs), m_journal(journal),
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
    return runHandler(m_dialogs, body);
}

void MainWindow::loadCard()
{
    // The outer width, frame included, as far as the window system has told us.
    m_statusBar->setFirstPanelWidth(frameGeometry().width() / 2);
    entry()->clear();

    const auto hideCard = qScopeGuard([this] { m_grid->setCardShown(false); });
    loadCardAtStartup(m_card, *this, m_folder.path(), QLocale::system(), m_journal);
}

void MainWindow::onCheckClicked()
{
    guarded([this] { runCheck(m_card, *this, m_journal); });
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

std::string MainWindow::entryText() const
{
    return toCp932(entry()->text());
}

void MainWindow::setPanelText(Panel panel, const std::string &text)
{
    m_statusBar->setPanelText(panel, fromCp932(text));
}

void MainWindow::paintCellNow(int column, int row, Rgb fill, Rgb disc, const std::string &label)
{
    const auto colour = [](Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); };
    m_grid->paintCellNow(column, row, {colour(fill), colour(disc), cellLabel(label)});
}

void MainWindow::playCelebration()
{
    m_grid->setCardShown(false);
    m_grid->hide();
    m_celebration.play([this] { m_dialogs.showMessage(QStringLiteral("おめでとうございます。")); });
    m_grid->show();
    m_grid->setCardShown(true);
}

void MainWindow::showMessage(const QString &text)
{
    m_dialogs.showMessage(text);
}

WindowInterface::Answer MainWindow::messageDialog(DialogKind kind, const QString &text,
                                                  Buttons buttons)
{
    return m_dialogs.messageDialog(kind, text, buttons);
}

std::optional<QString> MainWindow::chooseCardTextFile()
{
    return m_dialogs.chooseCardTextFile();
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
    const bool closing = guarded(
        [this] { closeCardFile(m_card, *this, m_folder.path(), QLocale::system(), m_journal); });
    event->setAccepted(closing);
    if (!closing)
        return;
    // The program is ending: no box may stand alone now. Qt's quit after the last window's close
    // is a posted event that the next event loop to start drops (a celebration's next wait), so
    // the quit goes as a queued call, which no loop drops.
    m_dialogs.shutBoxesFromNowOn();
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
