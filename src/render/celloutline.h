#pragma once

#include <functional>
#include <QColor>
#include <QRegion>
#include <utility>
#include <vector>

class QPainter;
class QRect;

// The outline around a group of the grid's cells (a line of the card): 2 px of yellow just inside
// the group's edge, over the red of its cells, and 1 px of a dark edge just outside it, on the
// grid lines, so that it reads on red, white and black alike.
namespace CellOutline
{

inline const QColor Colour{255, 221, 0};
inline const QColor Edge{32, 32, 32};
constexpr int Width = 2;

// The area of the cells (column, row) in the grid, with the grid lines between neighbours of the
// group; cellRect gives each cell's rectangle.
QRegion groupArea(const std::vector<std::pair<int, int>> &cells,
                  const std::function<QRect(int column, int row)> &cellRect);

// What the outline of an area paints: its yellow band and its dark edge, and both together.
struct Shape {
    QRegion band;
    QRegion edge;
    QRegion covered;
};
Shape shapeOf(const QRegion &area);

// Paints the outline of shape.
void paint(QPainter &painter, const Shape &shape);

} // namespace CellOutline
