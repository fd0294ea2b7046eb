#include "render/cardgrid.h"

#include "render/drawing.h"

#include <QEvent>
#include <QHeaderView>
#include <QStandardItemModel>

CardGrid::CardGrid(CellDelegate::DrawCellHandler drawCell, QWidget *parent)
    : QTableView(parent), m_model(new QStandardItemModel(Cells, Cells, this))
{
    setModel(m_model);
    setItemDelegate(new CellDelegate(std::move(drawCell), this));

    // A section takes its cell and the grid line after it.
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(0);
        header->setDefaultSectionSize(CellSize + LineWidth);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(BorderWidth);

    // The style takes the grid line colour from the palette's mid colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Mid, QColor(192, 192, 192));
    setPalette(sameWhenInactive(colours));

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::ClickFocus);
    setCurrentIndex(m_model->index(0, 0));
}

bool CardGrid::viewportEvent(QEvent *event)
{
    // The item view repaints every cell when the window is activated or deactivated, for the
    // selection's inactive colours. The cells look the same either way, and that repaint would
    // take a new hit's blue disc off the screen as soon as a message box opens.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        return QAbstractScrollArea::viewportEvent(event);
    return QTableView::viewportEvent(event);
}

QRect CardGrid::cellRect(int column, int row) const
{
    return visualRect(m_model->index(row, column)).adjusted(0, 0, -LineWidth, -LineWidth);
}
