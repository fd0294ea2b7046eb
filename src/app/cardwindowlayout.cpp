#include "app/cardwindowlayout.h"

#include "app/statusbar.h"
#include "app/toolbar.h"
#include "app/windowplacement.h"
#include "render/cardgrid.h"

#include <QEvent>
#include <QWidget>

CardWindowLayout::CardWindowLayout(QWidget &window, QWidget &toolBar, CardGrid &grid,
                                   QWidget &statusBar)
    : QObject(&window), m_window(window), m_toolBar(toolBar), m_grid(grid), m_statusBar(statusBar)
{
    m_window.installEventFilter(this);
    setCellSize(NormalCellSize);
}

void CardWindowLayout::setCellSize(int cellSize)
{
    const QSize size = cardClientSize(cellSize);
    if (m_resizable)
        m_window.resize(size);
    else
        m_window.setFixedSize(size);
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
        m_window.setMinimumSize(cardClientSize(SmallestCellSize));
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        m_window.setFixedSize(m_window.size());
    }
}

bool CardWindowLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Resize)
        layOut();
    return QObject::eventFilter(watched, event);
}

void CardWindowLayout::layOut()
{
    const QSize client = m_window.size();
    const int cellSize = std::max(SmallestCellSize, cellSizeFor(client));
    const int side = CardGrid::sideFor(cellSize);
    m_toolBar.setGeometry(0, 0, client.width(), ToolBar::Height);
    m_statusBar.setGeometry(0, client.height() - StatusBar::Height, client.width(),
                            StatusBar::Height);
    m_grid.setCellSize(cellSize);
    m_grid.setGeometry(std::max(0, (client.width() - side) / 2), ToolBar::Height, side, side);
}
