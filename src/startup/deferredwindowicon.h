#pragma once

#include <functional>
#include <QIcon>

// Gives every window the icon that makeIcon returns once the main window (the first top-level
// widget that is not a dialog) has painted its first frame, so that finding and decoding the icon
// never delays that frame. A dialog that shows before then gets the icon as it shows. Call after
// the application is made, before any window shows.
void setWindowIconAfterFirstFrame(std::function<QIcon()> makeIcon);
