/*
 * Turns a cell size into a window size, and a window size into the places of the window's parts.
 * Changes made by the program go from cells to window: the wanted cell size, the grid's shape and
 * the extra height give a client size, which is then fixed or resized. A resize by the user goes
 * the other way: the filtered event leads to layOut(), which derives the cells from the window.
 * layOut() itself never resizes the window, so the two directions do not loop.
 */
#include "app/cardwindowlayout.h"

#include "app/statusbar.h"
#include "app/toolbar.h"
#include "app/windowplacement.h"
#include "render/cardgrid.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

CardWindowLayout::CardWindowLayout(QWidget &window, QWidget &toolBar, CardGrid &grid,
                                   QWidget &statusBar)
    : QObject(&window), m_window(window), m_toolBar(toolBar), m_grid(grid), m_statusBar(statusBar)
{
    m_window.installEventFilter(this);
    connect(&m_grid, &CardGrid::shapeChanged, this, &CardWindowLayout::onShapeChanged);
    setCellSize(NormalCellSize);
}

QSize CardWindowLayout::clientSizeFor(int cellSize) const
{
    return cardClientSize(cellSize, extraHeight(), m_grid.shape());
}

void CardWindowLayout::setCellSize(int cellSize)
{
    const QSize size = clientSizeFor(cellSize);
    if (m_resizable)
        m_window.resize(size);
    else
        m_window.setFixedSize(size);
    // A hidden window gets its resize event only when it is shown, and an unchanged size sends
    // none, so the parts are placed here as well.
    layOut();
}

int CardWindowLayout::cellSize() const
{
    return m_grid.cellSize();
}

void CardWindowLayout::setResizable(bool resizable)
{
    if (resizable == m_resizable)
        return;
    m_resizable = resizable;
    if (resizable) {
        // setFixedSize() pinned both limits, so both have to be replaced before the user can drag
        // an edge.
        m_window.setMinimumSize(clientSizeFor(SmallestCellSize));
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_window.setFixedSize(m_window.size());
    }
}

void CardWindowLayout::setVerdictLine(QWidget *line)
{
    m_verdictLine = line;
    if (m_verdictLine)
        m_verdictLine->setVisible(m_verdictLineShown);
}

void CardWindowLayout::setVerdictLineShown(bool shown)
{
    if (shown == m_verdictLineShown)
        return;
    // Taken before the flag flips, so that the difference below is plus or minus
    // VerdictLineHeight, or 0 without a line.
    const int before = extraHeight();
    m_verdictLineShown = shown;
    if (m_verdictLine)
        m_verdictLine->setVisible(shown);
    if (!m_resizable) {
        setCellSize(cellSize());
        return;
    }
    // The size the user gave, the line's height more or less.
    m_window.setMinimumSize(clientSizeFor(SmallestCellSize));
    m_window.resize(m_window.width(), m_window.height() + extraHeight() - before);
    layOut();
}

int CardWindowLayout::extraHeight() const
{
    return m_verdictLine && m_verdictLineShown ? VerdictLineHeight : 0;
}

bool CardWindowLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Resize)
        layOut();
    return QObject::eventFilter(watched, event);
}

void CardWindowLayout::onShapeChanged()
{
    // Measured before any resize: a frame whose left is 100 around a client whose left is 104
    // gives a margin of 4.
    const QRect frameBefore = m_window.frameGeometry();
    const QMargins frame(m_window.geometry().left() - frameBefore.left(),
                         m_window.geometry().top() - frameBefore.top(),
                         frameBefore.right() - m_window.geometry().right(),
                         frameBefore.bottom() - m_window.geometry().bottom());
    // The cells keep their size, the user's included, as far as the window then fits its screen;
    // the window fits the new shape around them.
    int cells = cellSize();
    const QScreen *screen = m_window.isVisible() ? m_window.screen() : nullptr;
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const auto fits = [&](int cellSize) {
        const QSize outer = clientSizeFor(cellSize).grownBy(frame);
        return outer.width() <= available.width() && outer.height() <= available.height();
    };
    // Stops at SmallestCellSize even if that still overflows; a hidden window has no screen to fit
    // and keeps its cells.
    while (screen && cells > SmallestCellSize && !fits(cells))
        --cells;
    // The old shape's minimum could otherwise hold the window larger than the new shape needs.
    if (m_resizable)
        m_window.setMinimumSize(clientSizeFor(SmallestCellSize));
    setCellSize(cells);
    if (!screen)
        return;
    const QRect wanted(frameBefore.topLeft(), clientSizeFor(cells).grownBy(frame));
    const QRect kept = keptInside(wanted, available);
    if (kept != wanted)
        m_window.move(kept.topLeft());
}

void CardWindowLayout::layOut()
{
    const QSize client = m_window.size();
    const int extra = extraHeight();
    const CardShape shape = m_grid.shape();
    const int cellSize = std::max(SmallestCellSize, cellSizeFor(client, extra, shape));
    const QSize grid = CardGrid::sizeFor(shape, cellSize);
    m_toolBar.setGeometry(0, 0, client.width(), ToolBar::Height);
    m_statusBar.setGeometry(0, client.height() - extra - StatusBar::Height, client.width(),
                            StatusBar::Height);
    if (m_verdictLine && extra > 0)
        m_verdictLine->setGeometry(0, client.height() - extra, client.width(), extra);
    m_grid.setCellSize(cellSize);
    // A grid 460 wide in a client 500 wide starts at 20; one wider than the client starts at 0,
    // which keeps its left edge in view.
    m_grid.setGeometry(std::max(0, (client.width() - grid.width()) / 2), ToolBar::Height,
                       grid.width(), grid.height());
}
