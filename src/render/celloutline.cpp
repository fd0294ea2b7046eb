#include "render/celloutline.h"

#include <algorithm>
#include <QPainter>
#include <QRect>

namespace
{

// QRegion has no morphology: area shrunk by distance pixels on every side (an erosion by a square)
// is where every shift of area by up to distance pixels, across and down, still overlaps.
QRegion shrunk(const QRegion &area, int distance)
{
    QRegion across = area;
    for (int d = 1; d <= distance; ++d)
        across &= area.translated(d, 0) & area.translated(-d, 0);
    QRegion both = across;
    for (int d = 1; d <= distance; ++d)
        both &= across.translated(0, d) & across.translated(0, -d);
    return both;
}

// area grown by one pixel on every side, corners included.
QRegion grown(const QRegion &area)
{
    QRegion across = area | area.translated(1, 0) | area.translated(-1, 0);
    return across | across.translated(0, 1) | across.translated(0, -1);
}

} // namespace

QRegion CellOutline::groupArea(const std::vector<std::pair<int, int>> &cells,
                               const std::function<QRect(int, int)> &cellRect)
{
    const auto has = [&](int column, int row) {
        return std::ranges::find(cells, std::pair(column, row)) != cells.end();
    };
    QRegion area;
    for (const auto &[column, row] : cells) {
        const QRect cell = cellRect(column, row);
        area += cell;
        // The grid line to the right, below, and where both meet, where the neighbour is in the
        // group: up to the neighbour's own edge.
        const bool right = has(column + 1, row);
        const bool below = has(column, row + 1);
        const int lineRight = right ? cellRect(column + 1, row).left() - 1 : cell.right();
        const int lineBottom = below ? cellRect(column, row + 1).top() - 1 : cell.bottom();
        if (right)
            area += QRect(QPoint(cell.right() + 1, cell.top()), QPoint(lineRight, cell.bottom()));
        if (below)
            area += QRect(QPoint(cell.left(), cell.bottom() + 1), QPoint(cell.right(), lineBottom));
        if (right && below && has(column + 1, row + 1))
            area +=
                QRect(QPoint(cell.right() + 1, cell.bottom() + 1), QPoint(lineRight, lineBottom));
    }
    return area;
}

CellOutline::Shape CellOutline::shapeOf(const QRegion &area)
{
    Shape shape{area - shrunk(area, Width), grown(area) - area, {}};
    shape.covered = shape.band + shape.edge;
    return shape;
}

void CellOutline::paint(QPainter &painter, const Shape &shape)
{
    for (const QRect &rect : shape.edge)
        painter.fillRect(rect, Edge);
    for (const QRect &rect : shape.band)
        painter.fillRect(rect, Colour);
}
