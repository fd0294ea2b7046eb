#pragma once

#include <array>
#include <bitset>
#include <optional>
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

// A card's rows and columns, each from MinSide to Card::Size. Its cells are the top-left
// columns x rows of the card's 9 x 9 cells; the cells outside it stay empty.
struct CardShape {
    static constexpr int MinSide = 3;
    static constexpr int MaxSide = 9;

    int rows = MaxSide;
    int columns = MaxSide;

    bool contains(int column, int row) const { return column < columns && row < rows; }
    bool isValid() const
    {
        return rows >= MinSide && rows <= MaxSide && columns >= MinSide && columns <= MaxSide;
    }
    bool isFull() const { return rows == MaxSide && columns == MaxSide; }
    friend bool operator==(const CardShape &, const CardShape &) = default;
};

// One bingo card of up to 9 x 9 cells, column-major: cell (column c, row r) has index c * 9 + r, 0
// <= c, r < 9.
//
// Besides its text, each cell keeps the text it held when the card was loaded or imported (its
// kept text), so that a mark can be taken back. setCell leaves the kept text alone; whoever fills
// a whole new card sets both (setLoadedCell). A new Card's kept texts are empty.
class Card
{
public:
    static constexpr int Size = 9;
    static constexpr int CellCount = Size * Size;

    static constexpr int index(int column, int row) { return column * Size + row; }

    // 9 x 9 unless a loader or an import found another shape.
    CardShape shape() const { return m_shape; }
    void setShape(CardShape shape) { m_shape = shape; }

    const std::string &cell(int column, int row) const { return m_cells[index(column, row)]; }
    const std::string &cell(int index) const { return m_cells[index]; }
    void setCell(int column, int row, std::string text)
    {
        m_cells[index(column, row)] = std::move(text);
    }
    void setCell(int index, std::string text) { m_cells[index] = std::move(text); }

    const std::string &keptText(int column, int row) const { return m_kept[index(column, row)]; }
    const std::string &keptText(int index) const { return m_kept[index]; }
    void setKeptText(int column, int row, std::string text)
    {
        m_kept[index(column, row)] = std::move(text);
    }
    void setKeptText(int index, std::string text) { m_kept[index] = std::move(text); }

    // A cell as a load or an import gives it: the text becomes the cell and its kept text.
    void setLoadedCell(int index, std::string_view text)
    {
        m_kept[index].assign(text);
        m_cells[index].assign(text);
    }
    void setLoadedCell(int column, int row, std::string_view text)
    {
        setLoadedCell(index(column, row), text);
    }

    // The number a marked cell held: its kept text, untrimmed. Nothing for an unmarked cell and
    // for one whose kept text is empty or itself a mark (the free square, or a mark made before
    // its number was kept).
    std::optional<std::string_view> knownNumber(int index) const;
    std::optional<std::string_view> knownNumber(int column, int row) const
    {
        return knownNumber(index(column, row));
    }
    // Some marked cell's number is known.
    bool hasKnownNumber() const;

    // Two cards are equal when every cell holds the same bytes; kept texts take no part. A card
    // read from a file or a journal that lacks the numbers (written before they were kept, or by
    // another program) is the same game as one that has them, so comparing the two asks nothing.
    // sameKeptTexts tells the rest.
    // Cards of different shapes are different games, even when their cells hold the same bytes.
    friend bool operator==(const Card &a, const Card &b)
    {
        return a.m_shape == b.m_shape && a.m_cells == b.m_cells;
    }
    bool sameKeptTexts(const Card &other) const { return m_kept == other.m_kept; }

private:
    std::array<std::string, CellCount> m_cells;
    std::array<std::string, CellCount> m_kept;
    CardShape m_shape;
};

// A set of the card's cells: bit Card::index(column, row) is cell (column, row).
using CellMask = std::bitset<Card::CellCount>;

// The cells of a card of shape, by their index.
CellMask cellsOfShape(CardShape shape);
