#include "app/windowplacement.h"

#include "app/statusbar.h"
#include "app/toolbar.h"
#include "render/cardgrid.h"

#include <algorithm>
#include <optional>

namespace
{

// How far each window of a cascade lies below the one before it where the frame has no title
// bar to show (no window manager): enough to see which window is which.
constexpr int BareCascadeStep = 24;

QSize outerSize(int cellSize, const QMargins &frame, int extraHeight, CardShape shape = {})
{
    return cardClientSize(cellSize, extraHeight, shape).grownBy(frame);
}

// The size that holds each of sizes.
QSize largest(const std::vector<QSize> &sizes)
{
    QSize most;
    for (const QSize &size : sizes)
        most = most.expandedTo(size);
    return most;
}

// The first place of size in available from the top, then from the left, that meets none of
// taken: the corners that available and the windows of taken make, where it lies against them.
std::optional<QRect> firstFreePlace(const QRect &available, const QSize &size,
                                    const std::vector<QRect> &taken)
{
    std::vector<int> lefts{available.left()};
    std::vector<int> tops{available.top()};
    for (const QRect &window : taken) {
        lefts.push_back(window.right() + 1);
        tops.push_back(window.bottom() + 1);
    }
    for (std::vector<int> *edges : {&lefts, &tops}) {
        std::ranges::sort(*edges);
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    for (const int top : tops)
        for (const int left : lefts) {
            const QRect place(QPoint(left, top), size);
            if (available.contains(place) && std::ranges::none_of(taken, [&](const QRect &window) {
                    return window.intersects(place);
                }))
                return place;
        }
    return std::nullopt;
}

// Windows of sizes, each at the first free place beside those before it; nothing where one finds
// none. Windows of one size go in rows, as many across as the width holds.
std::optional<std::vector<QRect>> sideBySide(const QRect &available,
                                             const std::vector<QSize> &sizes)
{
    // Windows whose area alone exceeds the screen's never fit: said without trying.
    qint64 area = 0;
    for (const QSize &size : sizes)
        area += qint64(size.width()) * size.height();
    if (area > qint64(available.width()) * available.height())
        return std::nullopt;
    std::vector<QRect> placed;
    for (const QSize &size : sizes) {
        const auto place = firstFreePlace(available, size, placed);
        if (!place)
            return std::nullopt;
        placed.push_back(*place);
    }
    return placed;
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

// Whether a window at place, over the windows at taken, leaves TitleInSight of each one's title
// bar (the strip of a cascade step along its top) in sight from its left end; how many it hides.
int titleBarsHidden(const QRect &place, const std::vector<QRect> &taken, int titleHeight)
{
    int hidden = 0;
    for (const QRect &window : taken) {
        const QRect titleBar(window.topLeft(), QSize(window.width(), titleHeight));
        if (place.intersects(titleBar) && place.left() - titleBar.left() < TitleInSight)
            ++hidden;
    }
    return hidden;
}

} // namespace

QRect keptInside(QRect rect, const QRect &available)
{
    rect.moveLeft(
        std::max(available.left(), std::min(rect.left(), available.right() + 1 - rect.width())));
    rect.moveTop(
        std::max(available.top(), std::min(rect.top(), available.bottom() + 1 - rect.height())));
    return rect;
}

QSize cardClientSize(int cellSize, int extraHeight, CardShape shape)
{
    const QSize grid = CardGrid::sizeFor(shape, cellSize);
    const int width = std::max(grid.width(), CardGrid::sideFor(cellSize));
    return {width, ToolBar::Height + grid.height() + StatusBar::Height + extraHeight};
}

int cellSizeFor(const QSize &clientSize, int extraHeight, CardShape shape)
{
    // Each cell takes its grid line after it; the border goes round all of them.
    const auto cellsIn = [](int length, int cells) {
        return (length - 2 * CardGrid::BorderWidth) / cells - CardGrid::LineWidth;
    };
    const int height = clientSize.height() - ToolBar::Height - StatusBar::Height - extraHeight;
    return std::max(
        1, std::min(cellsIn(clientSize.width(), shape.columns), cellsIn(height, shape.rows)));
}

WindowPlacement placeCardWindows(const QRect &available, const QMargins &frame, int count,
                                 int extraHeight)
{
    return placeCardWindows(available, frame,
                            std::vector<CardShape>(std::size_t(std::max(0, count))), extraHeight);
}

WindowPlacement placeCardWindows(const QRect &available, const QMargins &frame,
                                 const std::vector<CardShape> &shapes, int extraHeight)
{
    WindowPlacement placement;
    const int count = int(shapes.size());
    if (count <= 0)
        return placement;
    const auto sizesAt = [&](int cellSize) {
        std::vector<QSize> sizes;
        for (const CardShape &shape : shapes)
            sizes.push_back(outerSize(cellSize, frame, extraHeight, shape));
        return sizes;
    };
    if (count == 1) {
        for (int cell = NormalCellSize; cell >= SmallestCellSize; --cell) {
            const QSize size = sizesAt(cell).front();
            if (size.width() <= available.width() && size.height() <= available.height()) {
                placement.cellSize = cell;
                placement.frames = {keptInside(QRect(SingleWindowPlace, size), available)};
                return placement;
            }
        }
        // Not even the smallest fits: its title bar at least stays on the screen.
        placement.cellSize = SmallestCellSize;
        placement.frames = {
            keptInside(QRect(SingleWindowPlace, sizesAt(SmallestCellSize).front()), available)};
        return placement;
    }
    for (int cell = NormalCellSize; cell >= SmallestCellSize; --cell) {
        if (auto frames = sideBySide(available, sizesAt(cell))) {
            placement.cellSize = cell;
            placement.frames = std::move(*frames);
            return placement;
        }
    }

    placement.cellSize = SmallestCellSize;
    placement.cascaded = true;
    const std::vector<QSize> sizes = sizesAt(SmallestCellSize);
    // The cascade is laid out for the largest window; each window keeps its own size.
    const QSize size = largest(sizes);
    const int step = cascadeStep(frame);
    const int fitDown = std::max(1, (available.height() - size.height()) / step + 1);
    const int wholeColumns = std::max(1, available.width() / size.width());
    // Cascades side by side, each as short as the count allows, the later windows over the
    // earlier; where whole columns cannot hold them, the columns overlap, spread over the width,
    // each far enough right of the one before that every title bar keeps TitleInSight in sight.
    int columns = wholeColumns;
    int across = size.width();
    if (count > wholeColumns * fitDown) {
        const int mostColumns = std::max(1, (available.width() - size.width()) / TitleInSight + 1);
        columns = std::min(mostColumns, (count + fitDown - 1) / fitDown);
        across = columns > 1 ? (available.width() - size.width()) / (columns - 1) : 0;
    }
    const int perColumn = (count + columns - 1) / columns;
    for (int index = 0; index < count; ++index) {
        const int column = index / perColumn;
        const int down = index % perColumn;
        // Past what the screen holds (cascadeCapacity), a column starts again at its top, one
        // step to the right: those title bars are partly covered.
        const QPoint corner =
            available.topLeft() +
            QPoint(column * across + (down / fitDown) * step, (down % fitDown) * step);
        placement.frames.push_back(keptInside(QRect(corner, sizes[std::size_t(index)]), available));
    }
    return placement;
}

int cascadeCapacity(const QRect &available, const QMargins &frame)
{
    const QSize size = outerSize(SmallestCellSize, frame, 0);
    const int fitDown = std::max(1, (available.height() - size.height()) / cascadeStep(frame) + 1);
    const int mostColumns = std::max({1, available.width() / size.width(),
                                      (available.width() - size.width()) / TitleInSight + 1});
    return mostColumns * fitDown;
}

QRect nextFreePlace(const QRect &available, const QMargins &frame, int cellSize,
                    const std::vector<QRect> &taken, int extraHeight, CardShape shape)
{
    const QSize size = outerSize(cellSize, frame, extraHeight, shape);
    const QSize grid = slotsIn(available, size);
    for (int index = 0; index < grid.width() * grid.height(); ++index) {
        const QRect place = slotAt(available, size, grid.width(), index);
        if (std::none_of(taken.begin(), taken.end(),
                         [&](const QRect &window) { return window.intersects(place); }))
            return place;
    }
    // Windows of other sizes, or moved by the user, may leave room off the rows.
    if (const auto place = firstFreePlace(available, size, taken))
        return *place;
    if (taken.empty())
        return keptInside(QRect(available.topLeft(), size), available);
    // The cascade step after the last window, then every place a step apart, row by row from the
    // top: the first that keeps each title bar in sight, else the one that hides the fewest.
    const int step = cascadeStep(frame);
    std::vector<QRect> places{QRect(taken.back().topLeft() + QPoint(step, step), size)};
    for (int y = available.top(); y + size.height() - 1 <= available.bottom(); y += step)
        for (int x = available.left(); x + size.width() - 1 <= available.right(); x += step)
            places.emplace_back(QPoint(x, y), size);
    QRect best;
    int fewest = -1;
    for (const QRect &place : places) {
        if (!available.contains(place))
            continue;
        const int hidden = titleBarsHidden(place, taken, step);
        if (fewest < 0 || hidden < fewest) {
            best = place;
            fewest = hidden;
        }
        if (hidden == 0)
            break;
    }
    return fewest < 0 ? keptInside(QRect(available.topLeft(), size), available) : best;
}
