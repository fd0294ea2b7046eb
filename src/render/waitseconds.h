#pragma once

#include <cstdint>

// Returns once seconds + milliseconds have passed on the monotonic clock, dispatching the
// application's events meanwhile and sleeping while there are none. Handlers may run inside,
// a nested waitSeconds included. A span of zero returns at once without dispatching anything;
// once the application is ending it returns at once, since no event loop runs any more.
// Throws AppError("時刻に変換できない値が渡されました") for seconds >= 3600 or
// milliseconds >= 1000, before waiting.
void waitSeconds(std::uint16_t seconds, std::uint16_t milliseconds);
