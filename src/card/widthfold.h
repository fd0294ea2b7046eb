#pragma once

#include <string>
#include <string_view>

// Width folding of code page 932 bytes, so that what a Japanese input method types compares equal
// to what a card holds: full-width ASCII (U+FF01 to U+FF5E) becomes ASCII, the ideographic space
// becomes a blank, and half-width katakana become full-width, a following half-width voiced or
// semi-voiced sound mark joined to its letter where the code page has the joined letter. Nothing
// else changes: unlike Unicode's compatibility normalisation, circled digits and squared words
// stay as they are.

// Whether folding leaves text as it is because it holds only bytes below 128.
bool isAsciiOnly(std::string_view text);

// Appends the folded text to out.
void appendFolded(std::string &out, std::string_view text);
std::string foldedWidth(std::string_view text);

// Code page 932 character boundaries: a lead byte starts a two-byte character when a trail byte
// follows it; any other byte is a character of its own.
inline bool isLeadByte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
inline bool isTrailByte(unsigned char c)
{
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}
// The length in bytes of the character at text[i], i < text.size().
inline std::size_t characterLength(std::string_view text, std::size_t i)
{
    return isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                   isTrailByte(static_cast<unsigned char>(text[i + 1]))
               ? 2
               : 1;
}
