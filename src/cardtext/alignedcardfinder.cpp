// Cards lined up with blanks: each cell read by the column where it stands, blank cells kept.
#include "cardtext/alignedcardfinder.h"

#include "card/card.h"
#include "card/widthfold.h"
#include "cardtext/cardtextencoding.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace CardSearch
{

namespace
{

// How many cells a line holds as a row lined up with blanks: each a number or FREE, in either
// width; 0 for a line of blanks only, -1 for a line that is no such row. Blanks are ASCII ones and
// the ideographic space.
int alignedRowCells(std::string_view line, bool utf8)
{
    int cells = 0;
    std::array<char, 4> cell{}; // folded to ASCII capitals
    std::size_t length = 0;
    const auto endCell = [&] {
        if (length == 0)
            return true;
        const std::string_view text(cell.data(), length);
        length = 0;
        return ++cells <= Card::Size &&
               (text == "FREE" ||
                std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
    };
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const auto next = [&](std::size_t k) {
            return i + k < line.size() ? static_cast<unsigned char>(line[i + k]) : 0;
        };
        // The character folded to ASCII, a blank as ' '; 0 for any other.
        char folded = 0;
        std::size_t size = 1;
        if (byte < 0x80) {
            folded = byte == '\t' || byte == Bar ? 0 : byte <= ' ' ? ' ' : char(byte);
        } else if (utf8) {
            size = 3;
            if (byte == 0xE3 && next(1) == 0x80 && next(2) == 0x80)
                folded = ' '; // U+3000
            else if (byte == 0xEF && (next(1) == 0xBC || next(1) == 0xBD) && next(2) >= 0x80 &&
                     next(2) <= 0xBF) { // U+FF00 to U+FF7F, full-width ASCII from U+FF01
                const int fullWidth = (next(1) == 0xBC ? 0 : 0x40) + next(2) - 0x80;
                folded = fullWidth > 0 && fullWidth < 0x5F ? char(fullWidth + 0x20) : 0;
            }
        } else if (byte == 0x81 && next(1) == 0x40) {
            folded = ' ';
            size = 2;
        } else if (byte == 0x82) {
            const unsigned char trail = next(1);
            size = 2;
            folded = trail >= 0x4F && trail <= 0x58   ? char('0' + trail - 0x4F)
                     : trail >= 0x60 && trail <= 0x79 ? char('A' + trail - 0x60)
                     : trail >= 0x81 && trail <= 0x9A ? char('a' + trail - 0x81)
                                                      : 0;
        }
        if (folded >= 'a' && folded <= 'z')
            folded = char(folded - 'a' + 'A');
        if (folded == ' ') {
            if (!endCell())
                return -1;
        } else if ((folded >= '0' && folded <= '9') || folded == 'F' || folded == 'R' ||
                   folded == 'E') {
            if (length == cell.size())
                return -1;
            cell[length++] = folded;
        } else {
            return -1;
        }
        i += size;
    }
    return endCell() ? cells : -1;
}

// A cell of a line lined up with blanks, and the columns it stands in: from, and up to end.
struct PlacedCell {
    std::size_t from = 0;
    std::size_t end = 0;
    std::string_view text;
};

// The cells of a code page 932 line between blanks, ASCII ones and the ideographic space, where
// they stand: a character of two bytes is as wide as two of one byte, as a monospaced font shows
// it, so a byte's offset is its column.
std::vector<PlacedCell> placedCells(std::string_view line)
{
    std::vector<PlacedCell> cells;
    std::size_t from = 0;
    bool inCell = false;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t size = characterLength(line, i);
        const bool blank = size == 1 ? isBlank(line[i]) : line.substr(i, 2) == "\x81\x40";
        if (blank && inCell)
            cells.push_back({from, i, line.substr(from, i - from)});
        else if (!blank && !inCell)
            from = i;
        inCell = !blank;
        i += size;
    }
    if (inCell)
        cells.push_back({from, line.size(), line.substr(from)});
    return cells;
}

// The card of rows lined up with blanks under the line above them. The columns are the spans where
// cells of the rows overlap; a card needs 3 to 9 of them, no row with two cells in one, and a
// blank cell somewhere (rows that fill every column are cut at blanks as they always were). The
// 9 x 9 card is left to the search for nine rows of nine cells.
std::optional<FoundCard> alignedCardOf(std::string_view above,
                                       std::span<const std::string_view> rowLines, bool utf8)
{
    std::vector<std::string> lines{std::string(above)};
    lines.insert(lines.end(), rowLines.begin(), rowLines.end());
    if (utf8)
        convertUtf8CardLines(lines, std::string::npos);
    std::vector<std::vector<PlacedCell>> placed;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t row = 1; row < lines.size(); ++row) {
        placed.push_back(placedCells(lines[row]));
        for (const PlacedCell &cell : placed.back())
            spans.emplace_back(cell.from, cell.end);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<std::size_t, std::size_t>> columns;
    for (const auto &[from, end] : spans) {
        if (!columns.empty() && from < columns.back().second)
            columns.back().second = std::max(columns.back().second, end);
        else if (columns.size() == std::size_t(CardShape::MaxSide))
            return std::nullopt;
        else
            columns.emplace_back(from, end);
    }
    const int columnCount = int(columns.size());
    if (columnCount < CardShape::MinSide ||
        (placed.size() == std::size_t(Card::Size) && columnCount == Card::Size))
        return std::nullopt;
    std::vector<ShapedCells> cells;
    bool blankCell = false;
    for (const std::vector<PlacedCell> &row : placed) {
        ShapedCells rowCells;
        rowCells.count = columnCount;
        for (const PlacedCell &cell : row) {
            const auto column = std::size_t(
                std::find_if(columns.begin(), columns.end(),
                             [&](const auto &span) { return cell.from < span.second; }) -
                columns.begin());
            if (!rowCells.cells[column].empty())
                return std::nullopt;
            rowCells.cells[column] = cell.text;
        }
        blankCell = blankCell || int(row.size()) < columnCount;
        cells.push_back(rowCells);
    }
    if (!blankCell)
        return std::nullopt;
    // Column labels above the rows, one over each column, are their header: B I N G O above a
    // 75-ball card.
    const std::optional<ShapedCells> header = shapedBlankCells(lines.front(), true);
    const bool hasHeader =
        header && header->count == columnCount &&
        isColumnLabels({header->cells.begin(), header->cells.begin() + header->count});
    if (hasHeader)
        cells.insert(cells.begin(), *header);
    return cardOfCells(std::move(cells), hasHeader, false, Form::Aligned);
}

} // namespace

void AlignedCardFinder::take(std::string_view line)
{
    if (m_first.several())
        return;
    const int cells = alignedRowCells(line, m_utf8);
    if (cells == 0)
        return; // ideographic spaces alone, a blank line
    if (cells < 0) {
        endRun();
        m_above = line;
        return;
    }
    if (m_length == 0)
        m_header = m_above;
    if (++m_length <= std::size_t(Card::Size))
        m_rows.push_back(line);
}

void AlignedCardFinder::endRun()
{
    if (m_length >= std::size_t(CardShape::MinSide) && m_length <= std::size_t(Card::Size))
        m_first.offer(alignedCardOf(m_header, m_rows, m_utf8));
    m_length = 0;
    m_rows.clear();
    m_header = {};
}

std::optional<FoundCard> AlignedCardFinder::card()
{
    endRun();
    return m_first.take();
}

} // namespace CardSearch
