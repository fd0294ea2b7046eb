#include "app/windowplacement.h"

#include "app/statusbar.h"
#include "app/toolbar.h"
#include "render/cardgrid.h"

#include <algorithm>

namespace
{

// How far each window of a cascade lies below the one before it where the frame has no title
// bar to show (no window manager): enough to see which window is which.
constexpr int BareCascadeStep = 24;

QSize outerSize(int cellSize, const QMargins &frame, int extraHeight)
{
    return cardClientSize(cellSize, extraHeight).grownBy(frame);
}

// rect moved as little as possible to lie inside available; its top-left corner wins where it
// cannot, so that the title bar stays on the screen.
QRect keptInside(QRect rect, const QRect &available)
{
    rect.moveLeft(
        std::max(available.left(), std::min(rect.left(), available.right() + 1 - rect.width())));
    rect.moveTop(
        std::max(available.top(), std::min(rect.top(), available.bottom() + 1 - rect.height())));
    return rect;
}

// How many windows of size go across and down available, side by side.
QSize slotsIn(const QRect &available, const QSize &size)
{
    return {std::max(0, available.width() / size.width()),
            std::max(0, available.height() / size.height())};
}

QRect slotAt(const QRect &available, const QSize &size, int columns, int index)
{
    return QRect(available.topLeft() +
                     QPoint((index % columns) * size.width(), (index / columns) * size.height()),
                 size);
}

int cascadeStep(const QMargins &frame)
{
    return frame.top() > 0 ? frame.top() : BareCascadeStep;
}

} // namespace

QSize cardClientSize(int cellSize, int extraHeight)
{
    const int side = CardGrid::sideFor(cellSize);
    return {side, ToolBar::Height + side + StatusBar::Height + extraHeight};
}

int cellSizeFor(const QSize &clientSize, int extraHeight)
{
    const int side = std::min(clientSize.width(), clientSize.height() - ToolBar::Height -
                                                      StatusBar::Height - extraHeight);
    // Each cell takes its grid line after it; the border goes round all of them.
    return std::max(1, (side - 2 * CardGrid::BorderWidth) / CardGrid::Cells - CardGrid::LineWidth);
}

WindowPlacement placeCardWindows(const QRect &available, const QMargins &frame, int count,
                                 int extraHeight)
{
    WindowPlacement placement;
    if (count <= 0)
        return placement;
    if (count == 1) {
        for (int cell = NormalCellSize; cell >= SmallestCellSize; --cell) {
            const QSize size = outerSize(cell, frame, extraHeight);
            if (size.width() <= available.width() && size.height() <= available.height()) {
                placement.cellSize = cell;
                placement.frames = {keptInside(QRect(SingleWindowPlace, size), available)};
                return placement;
            }
        }
        // Not even the smallest fits: its title bar at least stays on the screen.
        placement.cellSize = SmallestCellSize;
        placement.frames = {keptInside(
            QRect(SingleWindowPlace, outerSize(SmallestCellSize, frame, extraHeight)), available)};
        return placement;
    }
    for (int cell = NormalCellSize; cell >= SmallestCellSize; --cell) {
        const QSize size = outerSize(cell, frame, extraHeight);
        const QSize grid = slotsIn(available, size);
        if (grid.width() * grid.height() < count)
            continue;
        placement.cellSize = cell;
        for (int index = 0; index < count; ++index)
            placement.frames.push_back(slotAt(available, size, grid.width(), index));
        return placement;
    }

    // Columns of cascades, each as short as the count allows, the later windows over the earlier.
    placement.cellSize = SmallestCellSize;
    placement.cascaded = true;
    const QSize size = outerSize(SmallestCellSize, frame, extraHeight);
    const int step = cascadeStep(frame);
    const int columns = std::max(1, available.width() / size.width());
    const int perColumn = (count + columns - 1) / columns;
    const int fitDown = std::max(1, (available.height() - size.height()) / step + 1);
    for (int index = 0; index < count; ++index) {
        const int column = index / perColumn;
        const int down = index % perColumn;
        // Past what a column holds the cascade starts again at its top, one step to the right.
        const QPoint corner =
            available.topLeft() +
            QPoint(column * size.width() + (down / fitDown) * step, (down % fitDown) * step);
        placement.frames.push_back(keptInside(QRect(corner, size), available));
    }
    return placement;
}

QRect nextFreePlace(const QRect &available, const QMargins &frame, int cellSize,
                    const std::vector<QRect> &taken, int extraHeight)
{
    const QSize size = outerSize(cellSize, frame, extraHeight);
    const QSize grid = slotsIn(available, size);
    for (int index = 0; index < grid.width() * grid.height(); ++index) {
        const QRect place = slotAt(available, size, grid.width(), index);
        if (std::none_of(taken.begin(), taken.end(),
                         [&](const QRect &window) { return window.intersects(place); }))
            return place;
    }
    if (taken.empty())
        return keptInside(QRect(available.topLeft(), size), available);
    const int step = cascadeStep(frame);
    QRect place(taken.back().topLeft() + QPoint(step, step), size);
    // Off the bottom or the right, the cascade starts again at the top-left corner.
    if (place.bottom() > available.bottom() || place.right() > available.right())
        place.moveTopLeft(available.topLeft());
    return keptInside(place, available);
}
