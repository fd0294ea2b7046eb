// Cards of other shapes than 9 x 9 found in the lines of a text, and judged as cards.
#include "cardtext/shapedcardfinder.h"

#include "card/card.h"
#include "card/widthfold.h"
#include "cardtext/cardtextencoding.h"

#include <algorithm>
#include <array>
#include <limits>
#include <QByteArrayView>
#include <string>
#include <utility>
#include <vector>

namespace CardSearch
{

namespace
{

// Cards of other shapes than 9 x 9: runs of 3 to 9 lines that split into the same 3 to 9 cells.

// The rows of a run of lines that split into the same number of cells, judged as a card.
struct ShapedRun {
    std::vector<std::string_view> lines; // header first when there is one
    bool hasHeader = false;
    bool longer = false; // more than nine rows under the header
};

std::optional<FoundCard> cardOfCells(std::vector<ShapedCells> cells, bool hasHeader, bool longer,
                                     Form form);

// The card of a run, or nothing when its cells are not mostly numbers, the free square and
// blanks, or nothing marks it as a card rather than numbers in a chat. The shape other than
// 9 x 9 needs a mark that a card was meant:
// - a header passed above its rows (in a blank-aligned run, column labels only: "Bob: nice
//   one" above three lines of numbers is chat);
// - or a FREE cell;
// - or, in bar or tab form, numbers from 1 to 99 each once, as a card's are.
// Three chat lines of three numbers cut at blanks carry none of these.
std::optional<FoundCard> shapedCardOf(const ShapedRun &run, bool utf8, ShapedSplit split, Form form)
{
    // Lines in code page 932 are split where they stand; UTF-8 ones once converted.
    std::vector<std::string> converted;
    std::vector<std::string_view> lines = run.lines;
    if (utf8) {
        converted.assign(run.lines.begin(), run.lines.end());
        convertUtf8CardLines(converted, std::string::npos);
        lines.assign(converted.begin(), converted.end());
    }
    std::vector<ShapedCells> cells;
    cells.reserve(lines.size());
    for (const std::string_view line : lines) {
        const std::optional<ShapedCells> split932 = split(line, true);
        if (!split932)
            return std::nullopt; // not reached: a converted line splits as it did
        cells.push_back(*split932);
    }
    return cardOfCells(std::move(cells), run.hasHeader, run.longer, form);
}

// Whether each column's numbers all lie below the next column's, as the numbers of a 75-ball or a
// 90-ball card do by column; a column of no number is passed over.
bool columnsAscend(const std::vector<ShapedCells> &cells, int rows, int columns)
{
    int below = 0;
    for (int column = 0; column < columns; ++column) {
        int lowest = std::numeric_limits<int>::max();
        int highest = 0;
        for (int row = 0; row < rows; ++row)
            if (const std::optional<int> number =
                    numberIn(cells[std::size_t(row)].cells[std::size_t(column)])) {
                lowest = std::min(lowest, *number);
                highest = std::max(highest, *number);
            }
        if (highest == 0)
            continue;
        if (lowest <= below)
            return false;
        below = highest;
    }
    return true;
}

// The card of a run's cells (the header's first when hasHeader), judged as shapedCardOf says.
// Lined up with blanks, a run needs numbers that ascend by column, and a header or FREE cell alone
// marks no card: the columns came from where numbers stand, which chat lines of numbers give too.
std::optional<FoundCard> cardOfCells(std::vector<ShapedCells> cells, bool hasHeader, bool longer,
                                     Form form)
{
    std::vector<std::string_view> header;
    if (hasHeader) {
        header.assign(cells.front().cells.begin(),
                      cells.front().cells.begin() + cells.front().count);
        cells.erase(cells.begin());
    }
    const int rows = std::min(int(cells.size()), Card::Size);
    int columns = cells.front().count;
    // A column empty in every row is the trailing tab's, or bars closing an empty field.
    while (columns > 0 &&
           std::all_of(cells.begin(), cells.begin() + rows, [&](const ShapedCells &row) {
               return trimmed(row.cells[std::size_t(columns - 1)]).empty();
           }))
        --columns;
    const CardShape shape{rows, columns};
    if (!shape.isValid())
        return std::nullopt;
    if (header.size() > std::size_t(columns))
        header.resize(std::size_t(columns));
    if (form == Form::Blanks && hasHeader && !isColumnLabels(header))
        return std::nullopt;

    int cardLike = 0;
    bool freeSquare = false;
    bool blanks = false;
    std::vector<int> numbers;
    numbers.reserve(std::size_t(rows * columns));
    for (int row = 0; row < rows; ++row) {
        bool numbered = false;
        for (int column = 0; column < columns; ++column) {
            const std::string_view cell = cells[std::size_t(row)].cells[std::size_t(column)];
            if (trimmed(cell).empty()) {
                blanks = true;
                ++cardLike;
                continue;
            }
            const std::string text = foldedUpper(cell);
            if (text == "FREE" || trimmed(cell) == "**") {
                freeSquare = true;
                ++cardLike;
            } else if (const std::optional<int> number = numberOfFolded(text)) {
                numbers.push_back(*number);
                numbered = true;
                ++cardLike;
            }
        }
        if (!numbered)
            return std::nullopt;
    }
    // Mostly: at most one cell in five is something else (a decorated number, a word).
    if (cardLike * 5 < rows * columns * 4)
        return std::nullopt;
    std::sort(numbers.begin(), numbers.end());
    const bool cardNumbers = numbers.front() >= 1 && numbers.back() <= 99 &&
                             std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
    if (form == Form::Aligned ? !cardNumbers || !columnsAscend(cells, rows, columns)
                              : !hasHeader && !freeSquare && (form == Form::Blanks || !cardNumbers))
        return std::nullopt;

    FoundCard found;
    found.shape = form == Form::Bars ? FoundCard::Shape::Block : FoundCard::Shape::Table;
    found.text.cardLines = rows;
    found.text.rectangle = shape;
    found.text.card.setShape(shape);
    std::vector<std::string_view> tooWide;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const std::string_view field = cells[std::size_t(row)].cells[std::size_t(column)];
            const auto cell = isFreeText(field) ? std::optional<std::string>(HitMarker)
                                                : cellOf(field, form == Form::Bars);
            if (cell)
                found.text.card.setLoadedCell(column, row, *cell);
            else
                tooWide.push_back(trimmed(field));
        }
    if (!tooWide.empty())
        found.refusal = refusalOf(tooWide);
    if (longer)
        found.doubt(FoundCard::Doubt::NotNineByNine);
    // The usual shapes are taken as they come: the 75-ball card under B I N G O or with its free
    // centre, the 90-ball card with its blanks.
    const bool usual = (shape == CardShape{5, 5} &&
                        (isBingoHeader(header) || isMarked(found.text.card.cell(2, 2)))) ||
                       (shape == CardShape{3, 9} && blanks);
    if (!usual)
        found.doubt(FoundCard::Doubt::OtherShape);
    return found;
}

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

void ShapedCardFinder::endRun()
{
    if (m_length == 0)
        return; // most lines of a page end no run
    // Nine rows of nine cells past a Markdown header are the 9 x 9 card that findRows takes from
    // the same run: nothing of this form is taken from here then.
    if (m_cells.front().count == Card::Size) {
        const std::size_t first =
            m_cells.size() >= 2 && isDelimiterRow(m_cells[1].cells, m_cells[1].count) ? 2
            : isDelimiterRow(m_cells[0].cells, m_cells[0].count)                      ? 1
                                                                                      : 0;
        if (m_length - first >= std::size_t(Card::Size)) {
            m_length = 0;
            m_run.clear();
            m_cells.clear();
            return;
        }
    }
    // A Markdown table's header is the line above its line of dashes; else a first row
    // unlike the rows below it.
    std::size_t first = 0;
    bool markdownHeader = false;
    if (m_cells.size() >= 2 && isDelimiterRow(m_cells[1].cells, m_cells[1].count)) {
        m_run.erase(m_run.begin() + 1);
        m_cells.erase(m_cells.begin() + 1);
        --m_length;
        markdownHeader = true;
    } else if (!m_cells.empty() && isDelimiterRow(m_cells[0].cells, m_cells[0].count)) {
        first = 1;
    }
    ShapedRun shaped;
    if (m_length >= first + 2) {
        const std::size_t below =
            std::min({m_length - first - 1, m_cells.size() - first - 1, std::size_t(Card::Size)});
        std::array<Cells, Card::Size> rows{};
        for (std::size_t i = 0; i < below; ++i)
            std::copy_n(m_cells[first + 1 + i].cells.begin(), m_cells[first + 1 + i].count,
                        rows[i].begin());
        Cells header{};
        std::copy_n(m_cells[first].cells.begin(), m_cells[first].count, header.begin());
        shaped.hasHeader = markdownHeader || isHeaderAbove(header, {rows.data(), below});
    }
    const std::size_t rows = m_length - first - (shaped.hasHeader ? 1 : 0);
    if (rows >= std::size_t(CardShape::MinSide) &&
        mayBeCard(first + (shaped.hasHeader ? 1 : 0), std::min(rows, std::size_t(Card::Size)),
                  shaped.hasHeader)) {
        shaped.longer = rows > std::size_t(Card::Size);
        const auto from = m_run.begin() + std::ptrdiff_t(first);
        shaped.lines.assign(from, from + std::ptrdiff_t(std::min(rows, std::size_t(Card::Size)) +
                                                        (shaped.hasHeader ? 1 : 0)));
        if (std::optional<FoundCard> found = shapedCardOf(shaped, m_utf8, m_split, m_form)) {
            if (m_card)
                m_several = true;
            else
                m_card = std::move(found);
        }
    }
    m_length = 0;
    m_run.clear();
    m_cells.clear();
}

bool ShapedCardFinder::mayBeCard(std::size_t top, std::size_t rows, bool hasHeader) const
{
    int cells = 0;
    int cardLike = 0;
    bool mayBeFree = false;
    for (std::size_t row = top; row < top + rows && row < m_cells.size(); ++row)
        for (int column = 0; column < m_cells[row].count; ++column) {
            const std::string_view cell = trimmed(m_cells[row].cells[std::size_t(column)]);
            ++cells;
            cardLike += mayBeCardLike(cell) ? 1 : 0;
            mayBeFree = mayBeFree || cell == "**" || !isAsciiOnly(cell) ||
                        (cell.size() == 4 &&
                         QByteArrayView(cell.data(), 4).compare("FREE", Qt::CaseInsensitive) == 0);
        }
    return cardLike * 5 >= cells * 4 && (m_form != Form::Blanks || hasHeader || mayBeFree);
}

std::optional<FoundCard> ShapedCardFinder::card()
{
    endRun();
    if (m_card && m_several)
        m_card->doubt(FoundCard::Doubt::SeveralCards);
    return std::move(m_card);
}

void AlignedCardFinder::take(std::string_view line)
{
    if (m_several)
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
    if (m_length >= std::size_t(CardShape::MinSide) && m_length <= std::size_t(Card::Size)) {
        if (std::optional<FoundCard> found = alignedCardOf(m_header, m_rows, m_utf8)) {
            if (m_card)
                m_several = true;
            else
                m_card = std::move(found);
        }
    }
    m_length = 0;
    m_rows.clear();
    m_header = {};
}

std::optional<FoundCard> AlignedCardFinder::card()
{
    endRun();
    if (m_card && m_several)
        m_card->doubt(FoundCard::Doubt::SeveralCards);
    return std::move(m_card);
}

} // namespace CardSearch
