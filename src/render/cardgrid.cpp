#include "render/cardgrid.h"

#include "render/cardmodel.h"
#include "render/celldelegate.h"
#include "render/celllook.h"
#include "render/steadypalette.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QScopeGuard>

namespace
{

// The desktop style's own look, with silver grid lines whatever the palette.
class SilverGridLines : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_Table_GridLineColor)
            return int(QColor(192, 192, 192).rgba());
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

CardGrid::CardGrid(const Card &card, QWidget *parent)
    : QTableView(parent), m_model(new CardModel(card, this)), m_delegate(new CellDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);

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

    auto *lines = new SilverGridLines;
    lines->setParent(this);
    setStyle(lines);
    setPalette(sameWhenInactive(palette()));

    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::ClickFocus);
    setCurrentIndex(m_model->index(0, 0));
}

void CardGrid::setCardShown(bool shown)
{
    m_delegate->setCardShown(shown);
}

bool CardGrid::isCardShown() const
{
    return m_delegate->isCardShown();
}

void CardGrid::setCellSize(int cellSize)
{
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()})
        header->setDefaultSectionSize(cellSize + LineWidth);
}

int CardGrid::cellSize() const
{
    return horizontalHeader()->defaultSectionSize() - LineWidth;
}

void CardGrid::paintCellNow(int column, int row, const CellPicture &picture)
{
    // Qt draws only while a widget repaints: repaint this one cell now, with picture in place of
    // the card's.
    paintCellsNow({{column, row}}, picture);
}

void CardGrid::paintCellsNow(const std::vector<std::pair<int, int>> &cells,
                             const CellPicture &picture)
{
    QModelIndexList indexes;
    QRegion region;
    for (const auto &[column, row] : cells) {
        indexes << m_model->index(row, column);
        region += cellRect(column, row);
    }
    if (region.isEmpty())
        return;
    m_delegate->paintNow(indexes, picture);
    const auto forget = qScopeGuard([this] { m_delegate->forgetPaintNow(); });
    viewport()->repaint(region);
}

void CardGrid::paintFreshHit(int column, int row)
{
    paintCellNow(column, row, freshHitPicture());
}

void CardGrid::paintFreshHits(const std::vector<std::pair<int, int>> &cells)
{
    paintCellsNow(cells, freshHitPicture());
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

namespace
{

// A box or a menu over the window took the keyboard, or gave it back: the focus stays with the
// grid within its window.
bool focusStaysInTheWindow(const QFocusEvent &event)
{
    return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

} // namespace

// The view repaints itself whenever it takes or loses the focus. A verdict's box or the grid's
// menu would so take a hand mark's blue disc off its cell, the current one, at once; the focus
// rectangle stays in place until the grid really loses the focus.
void CardGrid::focusInEvent(QFocusEvent *event)
{
    if (!focusStaysInTheWindow(*event))
        QTableView::focusInEvent(event);
}

void CardGrid::focusOutEvent(QFocusEvent *event)
{
    if (!focusStaysInTheWindow(*event))
        QTableView::focusOutEvent(event);
}

void CardGrid::paintEvent(QPaintEvent *event)
{
    // One label font for the whole grid, from every label of the card as it is now.
    QStringList labels;
    for (int row = 0; row < Cells; ++row)
        for (int column = 0; column < Cells; ++column)
            labels << m_model->index(row, column).data(CardModel::LabelRole).toString();
    m_delegate->setLabels(labels);

    QTableView::paintEvent(event);

    // The view draws its grid lines after the cells. A label that runs past its cell belongs
    // over the line after it, as when the lines come first and the cells after them, in rows
    // from the top and from left to right: draw each label once more, on the lines only.
    QRegion lines = viewport()->rect();
    for (int row = 0; row < Cells; ++row)
        for (int column = 0; column < Cells; ++column)
            lines -= cellRect(column, row);
    lines &= event->region();
    if (lines.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setClipRegion(lines);
    for (int row = 0; row < Cells; ++row)
        for (int column = 0; column < Cells; ++column)
            m_delegate->paintLabel(painter, cellRect(column, row), m_model->index(row, column),
                                   font());
}

QRect CardGrid::cellRect(int column, int row) const
{
    // The view leaves the grid line after the cell out of the cell's rectangle.
    return visualRect(m_model->index(row, column));
}
