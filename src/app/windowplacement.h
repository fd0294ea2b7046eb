#pragma once

#include "card/card.h"
#include "render/celllook.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <vector>

// Where the card windows of a run go on the screen, worked out from the screen's free area and
// the window system's frame alone, so that it can be tried for any screen.

// The smallest cell, in logical pixels, to which windows shrink to fit; NormalCellSize the normal.
constexpr int SmallestCellSize = 24;
// The outer top-left corner of a card window played alone.
constexpr QPoint SingleWindowPlace(244, 123);

// The height of the verdict line under the status bar of a window that has one (boxes off): two
// lines of text, what the card needs and the unread input.
constexpr int VerdictLineHeight = 36;

// The client area of a card window of shape whose grid has cells of cellSize: the grid with its
// lines and border, the tool bar above it and the status bar below, and extraHeight below that (the
// verdict line, where the window has one); 301 x 349 for 9 x 9 normal cells. The bars keep the
// width they have over 9 columns of cellSize, whatever the shape: the first status panel, half the
// window wide, shows the whole date, and the entry holds a list of numbers. A narrower grid is
// centred under them.
QSize cardClientSize(int cellSize, int extraHeight = 0, CardShape shape = {});
// The largest cell size whose grid of shape fits in a client area of size, extraHeight of it taken
// by the verdict line (never below 1).
int cellSizeFor(const QSize &clientSize, int extraHeight = 0, CardShape shape = {});

struct WindowPlacement {
    int cellSize = NormalCellSize; // the same for every window
    bool cascaded = false;         // windows overlap, each one's title bar left in sight
    std::vector<QRect> frames;     // each window's outer rectangle, frame included, in order
};

// rect moved as little as possible to lie inside available; its top-left corner wins where it
// cannot, so that the title bar stays on the screen.
QRect keptInside(QRect rect, const QRect &available);

// How much of a window's title bar, from its left end, a window over it leaves in sight: the icon
// and the start of the title.
constexpr int TitleInSight = 120;

// The windows of cards of shapes, in that order, in available (the screen without its panels),
// each with frame around its client area. One card keeps its own place where it fits there, else
// it moves just far enough to fit. Several cards go from the top-left corner side by side, each at
// the first free place from the top, then from the left: windows of one size go in rows, and a
// window goes under a shorter one where it fits. Where they do not fit at the normal size, every
// window shrinks to the largest cell size at which they do; below the smallest, they stay at the
// smallest and cascade in columns, each window a title bar lower than the one before it; where
// whole columns cannot hold them, the columns overlap, each at least TitleInSight right of the one
// before. Up to cascadeCapacity() windows, every title bar keeps TitleInSight in sight. Each client
// area is extraHeight taller than cardClientSize() says (the verdict line).
WindowPlacement placeCardWindows(const QRect &available, const QMargins &frame,
                                 const std::vector<CardShape> &shapes, int extraHeight = 0);
// The windows of count cards of 9 x 9.
WindowPlacement placeCardWindows(const QRect &available, const QMargins &frame, int count,
                                 int extraHeight = 0);
// How many windows of the smallest cells placeCardWindows cascades in available with every title
// bar in sight.
int cascadeCapacity(const QRect &available, const QMargins &frame);

// The outer rectangle for one more window of shape with cells of cellSize, beside the windows at
// taken, whatever their sizes: the first place of the rows of its size that meets none of them,
// else the first free place from the top, then from the left, beside or under one of them; else a
// title bar below and right of the last one, or else the first place a title bar apart, row by row
// from the top, that leaves TitleInSight of every title bar in sight; else the place that hides
// the fewest. Inside available.
QRect nextFreePlace(const QRect &available, const QMargins &frame, int cellSize,
                    const std::vector<QRect> &taken, int extraHeight = 0, CardShape shape = {});
