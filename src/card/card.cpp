/*
 * Judges cells by their trimmed text, finds the number under a mark from that, and turns a shape
 * into a set of cells.
 */
#include "card/card.h"

std::string_view trimmed(std::string_view text)
{
    // Where char is signed, bytes from 128 up would compare as negative and be trimmed without the
    // cast.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isMarked(std::string_view cellText)
{
    return trimmed(cellText) == "**";
}

bool isEmptyCell(std::string_view cellText)
{
    return trimmed(cellText).empty();
}

std::optional<std::string_view> Card::knownNumber(int index) const
{
    const std::string &kept = m_kept[index];
    if (!isMarked(m_cells[index]) || isMarked(kept) || isEmptyCell(kept))
        return std::nullopt;
    // The view points into the card's own string, so it must not outlive a change to that kept
    // text.
    return std::string_view(kept);
}

bool Card::hasKnownNumber() const
{
    for (int i = 0; i < CellCount; ++i)
        if (knownNumber(i))
            return true;
    return false;
}

CellMask cellsOfShape(CardShape shape)
{
    CellMask cells;
    // A 3 x 3 shape sets bits 0-2, 9-11 and 18-20.
    for (int column = 0; column < shape.columns; ++column)
        for (int row = 0; row < shape.rows; ++row)
            cells.set(std::size_t(Card::index(column, row)));
    return cells;
}
