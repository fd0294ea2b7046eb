#include "render/cardgrid.h"

#include "render/cardmodel.h"
#include "render/celldelegate.h"
#include "render/celllook.h"
#include "render/celloutline.h"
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

    // A repaint of cells painted now, and of nothing else, touches no grid line: the cells alone
    // are drawn, as the view would draw them. The view's own pass would draw every line through
    // them, all outside the repaint, at a quarter of its cost.
    if (!m_delegate->paintNowIndexes().isEmpty() && (event->region() - paintNowArea()).isEmpty())
        paintCells(event->region(), m_delegate->paintNowIndexes());
    else
        QTableView::paintEvent(event);

    // The view draws its grid lines after the cells. A label that runs past its cell belongs
    // over the line after it, as when the lines come first and the cells after them, in rows
    // from the top and from left to right: draw each label once more, on the lines only.
    const QRegion lines = gridLines() & event->region();
    QPainter painter(viewport());
    if (!lines.isEmpty()) {
        painter.setClipRegion(lines);
        for (int row = 0; row < Cells; ++row)
            for (int column = 0; column < Cells; ++column)
                m_delegate->paintLabel(painter, cellRect(column, row), m_model->index(row, column),
                                       font());
    }

    // The outlines go over everything else.
    if (m_outlinedGroups.empty() || !isCardShown())
        return;
    painter.setClipRegion(event->region());
    for (const QRegion &area : outlineAreas())
        CellOutline::paint(painter, area);
}

QRegion CardGrid::paintNowArea() const
{
    QRegion area;
    for (const QPersistentModelIndex &index : m_delegate->paintNowIndexes())
        area += visualRect(index);
    return area;
}

void CardGrid::paintCells(const QRegion &region, const QList<QPersistentModelIndex> &indexes)
{
    QPainter painter(viewport());
    painter.setClipRegion(region);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const bool focused = hasFocus() || viewport()->hasFocus();
    for (const QPersistentModelIndex &index : indexes) {
        option.rect = visualRect(index);
        option.state = state;
        if (selectionModel()->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focused && index == currentIndex())
            option.state |= QStyle::State_HasFocus;
        m_delegate->paint(&painter, option, index);
    }
}

const QRegion &CardGrid::gridLines() const
{
    // Made again only when the cells move: 81 subtractions took a fifth of a hit's repaint.
    const std::pair<QRect, QRect> corners{cellRect(0, 0), cellRect(Cells - 1, Cells - 1)};
    if (corners != m_gridLinesCorners || viewport()->rect() != m_gridLinesViewport) {
        m_gridLinesCorners = corners;
        m_gridLinesViewport = viewport()->rect();
        m_gridLines = viewport()->rect();
        for (int row = 0; row < Cells; ++row)
            for (int column = 0; column < Cells; ++column)
                m_gridLines -= cellRect(column, row);
    }
    return m_gridLines;
}

void CardGrid::setOutlinedGroups(const std::vector<std::vector<std::pair<int, int>>> &groups)
{
    if (groups == m_outlinedGroups)
        return;
    QRegion changed = outlinesArea();
    m_outlinedGroups = groups;
    m_outlineAreasCorners.reset();
    changed += outlinesArea();
    viewport()->update(changed);
}

const std::vector<QRegion> &CardGrid::outlineAreas() const
{
    // Made once for the groups and the cells' place, for the update and every repaint after it.
    const std::pair<QRect, QRect> corners{cellRect(0, 0), cellRect(Cells - 1, Cells - 1)};
    if (m_outlineAreasCorners != corners) {
        m_outlineAreasCorners = corners;
        m_outlineAreas.clear();
        for (const auto &group : m_outlinedGroups)
            m_outlineAreas.push_back(CellOutline::groupArea(
                group, [this](int column, int row) { return cellRect(column, row); }));
    }
    return m_outlineAreas;
}

QRegion CardGrid::outlinesArea() const
{
    QRegion area;
    for (const QRegion &cells : outlineAreas())
        area += CellOutline::band(cells) + CellOutline::edge(cells);
    return area;
}

QRect CardGrid::cellRect(int column, int row) const
{
    // The view leaves the grid line after the cell out of the cell's rectangle.
    return visualRect(m_model->index(row, column));
}
