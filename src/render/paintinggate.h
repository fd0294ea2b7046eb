#pragma once

// The painting gate: while it is clear the grid paints its cells as plain fills, without the
// card. Clear at start; opened by the main window's paint and closed while a celebration plays.
// Immediate painting of a new hit ignores it.
extern bool PaintingEnabled;
