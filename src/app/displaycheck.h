#pragma once

#include <functional>
#include <optional>
#include <QString>

// Why the X11 platform cannot start, given the environment (name -> value, empty when unset):
// QT_QPA_PLATFORM unset or xcb with neither DISPLAY nor WAYLAND_DISPLAY set. Nothing when a
// display may be there or another platform was asked for.
std::optional<QString> missingDisplay(const std::function<QString(const char *name)> &environment);
