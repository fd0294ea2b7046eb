/*
 * Judges from environment variables alone, opening no connection, whether there is a display to
 * try.
 */
#include "app/displaycheck.h"

std::optional<QString> missingDisplay(const std::function<QString(const char *name)> &environment)
{
    const QString platform = environment("QT_QPA_PLATFORM");
    // Matches by prefix, so "xcb:" followed by options still goes on to the display check.
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")))
        return std::nullopt;
    if (!environment("DISPLAY").isEmpty() || !environment("WAYLAND_DISPLAY").isEmpty())
        return std::nullopt;
    return QStringLiteral("no display available (DISPLAY is not set)");
}
