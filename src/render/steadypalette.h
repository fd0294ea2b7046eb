#pragma once

#include <QPalette>

// palette with its inactive colours made the active ones. A widget whose palette differs between
// the two repaints all of itself, children included, whenever its window is activated or
// deactivated; the window keeps the same look either way.
QPalette sameWhenInactive(QPalette palette);
