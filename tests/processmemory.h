#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// A field of this process's /proc/self/status in KiB ("VmRSS:", "VmHWM:"), or -1 when it is not
// there.
inline long statusKib(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}
