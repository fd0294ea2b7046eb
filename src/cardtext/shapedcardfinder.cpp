// Cards of other shapes than 9 x 9 in runs of rows cut alike, and a run's cells judged as a card.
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

// The rows of a run of lines that split into the same number of cells, judged as a card.
struct ShapedRun {
    std::vector<std::string_view> lines; // header first when there is one
    bool hasHeader = false;
    bool longer = false; // more than nine rows under the header
};

// The card of a run's lines, split as the run was, judged by cardOfCells.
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

} // namespace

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
    CardCellLoader loader(found.text.card);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const std::string_view field = cells[std::size_t(row)].cells[std::size_t(column)];
            loader.load(column, row, field,
                        isFreeText(field) ? std::optional<std::string>(HitMarker)
                                          : cellOf(field, form == Form::Bars));
        }
    found.refusal = loader.refusal();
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

void ShapedCardFinder::endRun()
{
    if (m_length == 0)
        return; // most lines of a page end no run
    // Nine rows of nine cells past a Markdown header are the 9 x 9 card that NineRowFinder takes
    // from the same run: nothing of this form is taken from here then.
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
        m_first.offer(shapedCardOf(shaped, m_utf8, m_split, m_form));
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
    return m_first.take();
}

} // namespace CardSearch
