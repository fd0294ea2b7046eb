#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Card text written on Linux is UTF-8, while cells are code page 932 bytes. The card lines of a
// card text are converted when they all read as UTF-8 and one of them needs it; lines in code
// page 932 (mostly not valid UTF-8 once they hold a byte above 127) stay as they are.

// The bytes of UTF-8 that one byte of code page 932 may take: a half-width katakana is one byte
// there and three in UTF-8. A reader keeps this many times the bytes it cuts fields from.
inline constexpr std::size_t Utf8BytesPerCp932Byte = 3;

// When every line is valid UTF-8 and one holds a byte above 127, converts every line to code page
// 932 as toCp932ByWidth does (a character the code page lacks becoming "？" or "?" by its width);
// else leaves the lines as they are. A line of cutAt bytes or more may have been cut inside its
// last character, which then is dropped.
void convertUtf8CardLines(std::vector<std::string> &lines, std::size_t cutAt);
