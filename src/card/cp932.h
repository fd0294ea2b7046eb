#pragma once

#include <QString>
#include <string>
#include <string_view>

// Conversions between the program's code page 932 byte texts and QString, for the places where a
// text meets Qt: the window's controls and the locale's dates.
QString fromCp932(std::string_view bytes);
// A character the code page cannot hold becomes the converter's substitute.
std::string toCp932(const QString &text);
// Each character the code page cannot hold becomes replacement; bytes below 128 stay as they are
// (the converter maps some control characters elsewhere).
std::string toCp932(QStringView text, char replacement);
