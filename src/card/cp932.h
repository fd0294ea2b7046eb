#pragma once

#include <QString>
#include <string>
#include <string_view>

// Conversions between the program's code page 932 byte texts and QString, for the places where a
// text meets Qt: the window's controls and the locale's dates.
QString fromCp932(std::string_view bytes);
// A character the code page cannot hold becomes the converter's substitute.
std::string toCp932(const QString &text);
// Converts as the C library's converter does (glibc's iconv to "CP932"), character by character;
// bytes below 128 stay as they are. A grapheme (a character with its combining marks, an emoji
// sequence) that holds a character the code page lacks becomes one mark of its width on the
// screen: "？" where its first character is wide (East Asian Width Wide or Fullwidth), else "?".
// So the text after it keeps its column, as in a row of cells written for the eye.
std::string toCp932ByWidth(QStringView text);
