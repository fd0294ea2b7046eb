#include "render/cardgrid.h"

#include "render/cardmodel.h"
#include "render/celldelegate.h"
#include "render/celllook.h"
#include "render/celloutline.h"

#include <algorithm>
#include <QAccessible>
#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QProxyStyle>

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
    // Every pixel of a repaint is the grid's own (paintEvent): Qt need not fill the viewport, nor
    // paint the window under it, first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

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

CardShape CardGrid::shape() const
{
    return m_model->shape();
}

void CardGrid::showChanges(const CellMask &freshHits, const CellMask &changed)
{
    if (m_model->followShape()) {
        // The reset took the current cell away; the grid starts again from its top-left cell.
        setCurrentIndex(m_model->index(0, 0));
        emit shapeChanged();
    }
    m_showingChanges = true;
    m_model->showChanges(freshHits, changed);
    m_showingChanges = false;
    // The changed cells repaint, those alone and together, and reach the screen before the game
    // goes on to its verdict, whose box may show before the event loop runs again.
    if (changed.none() || !viewport()->isVisible())
        return;
    if (changed.all()) {
        viewport()->repaint();
        return;
    }
    // Cells column by column; the region wants them from the top and from the left.
    const CardShape shown = shape();
    std::vector<QRect> rects;
    for (int row = 0; row < shown.rows; ++row)
        for (int column = 0; column < shown.columns; ++column)
            if (changed.test(std::size_t(Card::index(column, row))))
                rects.push_back(cellRect(column, row));
    std::erase_if(rects, [](const QRect &rect) { return rect.isEmpty(); });
    if (rects.empty())
        return;
    // The cells neither overlap nor touch: in that order they make the region at once, where
    // adding them one by one would merge each into the rest.
    QRegion cells;
    cells.setRects(rects.data(), int(rects.size()));
    viewport()->repaint(cells);
}

void CardGrid::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                           const QList<int> &roles)
{
    // The cells that showChanges reports repaint as one region made at once: the view would add
    // each cell to its dirty region in turn, merging it into the rest. A screen reader still
    // hears of each cell from the view.
    if (m_showingChanges && !QAccessible::isActive())
        return;
    QTableView::dataChanged(topLeft, bottomRight, roles);
}

void CardGrid::paintEvent(QPaintEvent *event)
{
    // One label font for the whole grid, from every label of the card as it is now.
    const CardShape cells = shape();
    QStringList labels;
    for (int row = 0; row < cells.rows; ++row)
        for (int column = 0; column < cells.columns; ++column)
            labels << m_model->index(row, column).data(CardModel::LabelRole).toString();
    m_delegate->setLabels(labels);

    // A repaint of changed cells, and of nothing else, touches no grid line: the cells alone
    // are drawn, as the view would draw them. The view's own pass would draw every line through
    // them, all outside the repaint, at a quarter of its cost.
    const QRegion lines = gridLines() & event->region();
    if (lines.isEmpty()) {
        paintCells(event->region());
    } else {
        // The viewport is opaque: its background goes where no cell is, under the grid lines.
        if (!lines.isEmpty()) {
            QPainter background(viewport());
            background.setClipRegion(lines);
            background.fillRect(viewport()->rect(),
                                viewport()->palette().brush(viewport()->backgroundRole()));
        }
        QTableView::paintEvent(event);
    }

    // The view draws its grid lines after the cells. A label that runs past its cell belongs
    // over the line after it, as when the lines come first and the cells after them, in rows
    // from the top and from left to right: draw each label once more, on the lines only.
    if (lines.isEmpty() && (m_outlinedGroups.empty() || !isCardShown()))
        return;
    QPainter painter(viewport());
    if (!lines.isEmpty()) {
        painter.setClipRegion(lines);
        for (int row = 0; row < cells.rows; ++row)
            for (int column = 0; column < cells.columns; ++column)
                m_delegate->paintLabel(painter, cellRect(column, row), m_model->index(row, column),
                                       font());
    }

    // The outlines go over everything else.
    if (m_outlinedGroups.empty() || !isCardShown())
        return;
    painter.setClipRegion(event->region());
    for (const CellGroup &group : m_outlinedGroups)
        CellOutline::paint(painter, outlineShape(group));
}

void CardGrid::paintCells(const QRegion &region)
{
    // The region lies within cells: each of its rectangles within one.
    QModelIndexList indexes;
    CellMask seen;
    for (const QRect &part : region) {
        const QModelIndex index = indexAt(part.center());
        if (!index.isValid())
            continue;
        const std::size_t cell = std::size_t(Card::index(index.column(), index.row()));
        if (!seen.test(cell)) {
            seen.set(cell);
            indexes << index;
        }
    }
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const bool focused = hasFocus() || viewport()->hasFocus();
    for (const QModelIndex &index : indexes) {
        option.rect = visualRect(index);
        // Within a cell only its own picture shows in a full repaint too: a label running out of
        // the cell to its left lies under it. A cell clipped to its rectangle is copied whole,
        // where a clip of many rectangles goes pixel run by pixel run.
        if (region.contains(option.rect))
            painter.setClipRect(option.rect);
        else
            painter.setClipRegion(region & option.rect);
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
    const CardShape cells = shape();
    const std::pair<QRect, QRect> corners{cellRect(0, 0),
                                          cellRect(cells.columns - 1, cells.rows - 1)};
    if (corners != m_gridLinesCorners || viewport()->rect() != m_gridLinesViewport) {
        m_gridLinesCorners = corners;
        m_gridLinesViewport = viewport()->rect();
        m_gridLines = viewport()->rect();
        for (int row = 0; row < cells.rows; ++row)
            for (int column = 0; column < cells.columns; ++column)
                m_gridLines -= cellRect(column, row);
    }
    return m_gridLines;
}

void CardGrid::setOutlinedGroups(const std::vector<CellGroup> &groups)
{
    if (groups == m_outlinedGroups)
        return;
    // Only the groups outlined before or after, not both, change.
    const auto notIn = [](const std::vector<CellGroup> &others) {
        return [&others](const CellGroup &group) {
            return std::ranges::find(others, group) == others.end();
        };
    };
    std::vector<CellGroup> changed;
    std::ranges::copy_if(m_outlinedGroups, std::back_inserter(changed), notIn(groups));
    std::ranges::copy_if(groups, std::back_inserter(changed), notIn(m_outlinedGroups));
    m_outlinedGroups = groups;
    viewport()->update(outlinesArea(changed));
}

const CellOutline::Shape &CardGrid::outlineShape(const CellGroup &group) const
{
    // A line's outline is the same from check to check: each is made once for the cells' place.
    // Patterns add their own groups; the shapes kept stay few.
    constexpr std::size_t MostKept = 64;
    const CardShape cells = shape();
    const std::pair<QRect, QRect> corners{cellRect(0, 0),
                                          cellRect(cells.columns - 1, cells.rows - 1)};
    if (corners != m_outlineShapesCorners || m_outlineShapes.size() >= MostKept) {
        m_outlineShapesCorners = corners;
        m_outlineShapes.clear();
    }
    auto found = m_outlineShapes.find(group);
    if (found == m_outlineShapes.end()) {
        const QRegion area = CellOutline::groupArea(
            group, [this](int column, int row) { return cellRect(column, row); });
        found = m_outlineShapes.emplace(group, CellOutline::shapeOf(area)).first;
    }
    return found->second;
}

QRegion CardGrid::outlinesArea(const std::vector<CellGroup> &groups) const
{
    QRegion area;
    for (const CellGroup &group : groups)
        area += outlineShape(group).covered;
    return area;
}

QRect CardGrid::cellRect(int column, int row) const
{
    // The view leaves the grid line after the cell out of the cell's rectangle.
    return visualRect(m_model->index(row, column));
}
