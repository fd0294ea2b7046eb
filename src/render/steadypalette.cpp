#include "render/steadypalette.h"

QPalette sameWhenInactive(QPalette palette)
{
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        // Brushes, not colours: NoRole's empty brush is no colour.
        palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
    }
    return palette;
}
