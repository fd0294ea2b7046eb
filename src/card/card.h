#pragma once

#include <array>
#include <string>
#include <string_view>

// Cell texts are code page 932 bytes, held untrimmed exactly as a loader or the check stored them.

// The text of a hit and of the free square: one four-byte field of a card row.
inline constexpr std::string_view HitMarker = " ** ";

// Without leading and trailing bytes <= 32; bytes >= 128 (the full-width blank) are never removed.
std::string_view trimmed(std::string_view text);

// A marked cell trims to "**"; an empty cell trims to "".
bool isMarked(std::string_view cellText);
bool isEmptyCell(std::string_view cellText);

// One 9 x 9 bingo card, column-major: cell (column c, row r) is entry c * 9 + r, 0 <= c, r < 9.
class Card
{
public:
    static constexpr int Size = 9;
    static constexpr int CellCount = Size * Size;

    static constexpr int entry(int column, int row) { return column * Size + row; }

    const std::string &cell(int column, int row) const { return m_cells[entry(column, row)]; }
    const std::string &cell(int entry) const { return m_cells[entry]; }
    void setCell(int column, int row, std::string text)
    {
        m_cells[entry(column, row)] = std::move(text);
    }
    void setCell(int entry, std::string text) { m_cells[entry] = std::move(text); }

    // Two cards are equal when every cell holds the same bytes.
    friend bool operator==(const Card &, const Card &) = default;

private:
    std::array<std::string, CellCount> m_cells;
};
