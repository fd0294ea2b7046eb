/*
 * Works out how close a card is to a complete line and turns the result into cells to outline and
 * text to read out. A 9 x 9 card takes a direct path that counts marks along its fixed lines;
 * other shapes go through cell masks, where a line counts only its numbered cells. Both paths meet
 * in the evaluation's result, which the outlining and the text use with one shared threshold. The
 * line tables are shared statics that stay unchanged once built.
 */
#include "check/lines.h"

#include "card/card.h"

#include <algorithm>
#include <array>
#include <QStringList>

namespace
{

// The marked cells of the line through (column, row) in steps of (columnStep, rowStep).
int countMarked(const Card &card, int column, int row, int columnStep, int rowStep)
{
    int count = 0;
    // Always takes Card::Size steps, so the start and the step must describe a line that spans the
    // full 9 x 9 grid.
    for (int k = 0; k < Card::Size; ++k)
        count += isMarked(card.cell(column + k * columnStep, row + k * rowStep)) ? 1 : 0;
    return count;
}

int countMarked(const Card &card, const CardLine &line)
{
    switch (line.kind) {
    case CardLine::Kind::Column:
        return countMarked(card, line.index, 0, 0, 1);
    case CardLine::Kind::Row:
        return countMarked(card, 0, line.index, 1, 0);
    case CardLine::Kind::Diagonal:
        break;
    }
    // Diagonal 1 starts at column 0, row 8 and climbs: (0, 8), (1, 7), up to (8, 0).
    return line.index == 0 ? countMarked(card, 0, 0, 1, 1)
                           : countMarked(card, 0, Card::Size - 1, 1, -1);
}

} // namespace

const std::array<CardLine, LineCount> &allLines()
{
    static constexpr std::array<CardLine, LineCount> Lines = [] {
        std::array<CardLine, LineCount> lines{};
        for (int i = 0; i < Card::Size; ++i) {
            // Columns take places 0 to 8, rows 9 to 17 and the diagonals 18 and 19; linesOf()
            // keeps the same order for other shapes.
            lines[std::size_t(i)] = {CardLine::Kind::Column, i};
            lines[std::size_t(Card::Size + i)] = {CardLine::Kind::Row, i};
        }
        lines[2 * Card::Size] = {CardLine::Kind::Diagonal, 0};
        lines[2 * Card::Size + 1] = {CardLine::Kind::Diagonal, 1};
        return lines;
    }();
    return Lines;
}

std::vector<CardLine> linesOf(CardShape shape)
{
    if (shape.isFull()) {
        const auto &lines = allLines();
        return {lines.begin(), lines.end()};
    }
    std::vector<CardLine> lines;
    // A 5 x 5 shape gives 5 + 5 + 2 = 12 lines, one of 3 rows and 9 columns only its 3 rows.
    const bool square = shape.rows == shape.columns;
    if (square)
        for (int column = 0; column < shape.columns; ++column)
            lines.push_back({CardLine::Kind::Column, column});
    for (int row = 0; row < shape.rows; ++row)
        lines.push_back({CardLine::Kind::Row, row});
    if (square) {
        lines.push_back({CardLine::Kind::Diagonal, 0});
        lines.push_back({CardLine::Kind::Diagonal, 1});
    }
    return lines;
}

CellMask numberedCells(const Card &card)
{
    const CellMask inShape = cellsOfShape(card.shape());
    if (card.shape().isFull())
        return inShape;
    CellMask numbered;
    for (int i = 0; i < Card::CellCount; ++i)
        if (inShape.test(std::size_t(i)) && !isEmptyCell(card.cell(i)))
            numbered.set(std::size_t(i));
    // Without the fallback, a card with nothing loaded would have no lines at all, and
    // evaluateLines() would leave missing at 81.
    return numbered.any() ? numbered : inShape;
}

namespace
{

// The lines of a shape with all of their cells, worked out once for every shape: a check works out
// the lines of each card several times over.
const CardLines &wholeLinesOf(CardShape shape)
{
    constexpr int Sides = CardShape::MaxSide - CardShape::MinSide + 1;
    static const std::array<CardLines, Sides *Sides> shapes = [] {
        std::array<CardLines, Sides * Sides> all;
        for (int rows = CardShape::MinSide; rows <= CardShape::MaxSide; ++rows)
            for (int columns = CardShape::MinSide; columns <= CardShape::MaxSide; ++columns) {
                const CardShape each{rows, columns};
                // One slot for each pair of sides, rows first; the lookup at the end must use the
                // same formula.
                CardLines &lines = all[std::size_t((rows - CardShape::MinSide) * Sides + columns -
                                                   CardShape::MinSide)];
                lines.lines = linesOf(each);
                for (const CardLine &line : lines.lines) {
                    CellMask cells;
                    for (const auto &[column, row] : cellsOf(line, each))
                        cells.set(std::size_t(Card::index(column, row)));
                    lines.cells.push_back(cells);
                }
            }
        return all;
    }();
    static const CardLines none;
    // Must come before the lookup: a side outside MinSide to MaxSide would reach another shape's
    // slot or leave the table.
    if (!shape.isValid())
        return none;
    return shapes[std::size_t((shape.rows - CardShape::MinSide) * Sides + shape.columns -
                              CardShape::MinSide)];
}

} // namespace

CardLines linesOfCard(const Card &card)
{
    const CardLines &whole = wholeLinesOf(card.shape());
    const CellMask numbered = numberedCells(card);
    CardLines lines;
    lines.lines.reserve(whole.lines.size());
    lines.cells.reserve(whole.cells.size());
    for (std::size_t i = 0; i < whole.lines.size(); ++i) {
        const CellMask cells = whole.cells[i] & numbered;
        // Kept, a line without numbered cells would have 0 missing and pass for a complete one.
        // Both vectors skip it together, so they stay parallel.
        if (cells.none())
            continue;
        lines.lines.push_back(whole.lines[i]);
        lines.cells.push_back(cells);
    }
    return lines;
}

bool LineEvaluation::isComplete() const
{
    return missing == 0;
}

LineEvaluation evaluateLines(const Card &card)
{
    LineEvaluation evaluation;
    evaluation.shape = card.shape();
    if (card.shape().isFull()) {
        for (const CardLine &line : allLines()) {
            const int count = countMarked(card, line);
            // The best count starts at 0, so on an unmarked card all the lines tie and are listed.
            // A higher count drops the lines gathered so far, and an equal one joins them.
            if (count > evaluation.bestCount) {
                evaluation.bestCount = count;
                evaluation.bestLines.clear();
            }
            if (count == evaluation.bestCount)
                evaluation.bestLines.push_back(line);
        }
        evaluation.missing = Card::Size - evaluation.bestCount;
        return evaluation;
    }
    CellMask marked;
    for (int i = 0; i < Card::CellCount; ++i)
        if (isMarked(card.cell(i)))
            marked.set(std::size_t(i));
    const CardLines lines = linesOfCard(card);
    // More than a line can need, so the first line replaces it; a card without lines keeps it and
    // is not complete.
    evaluation.missing = Card::CellCount;
    for (std::size_t i = 0; i < lines.lines.size(); ++i) {
        const int count = int((lines.cells[i] & marked).count());
        const int missing = int(lines.cells[i].count()) - count;
        // Lines may differ in length, so the fewest missing decides, not the most marked: 2 of 3
        // marked (1 missing) beats 3 of 5 (2 missing).
        if (missing < evaluation.missing) {
            evaluation.missing = missing;
            evaluation.bestCount = count;
            evaluation.bestLines.clear();
        }
        if (missing == evaluation.missing) {
            // Tied lines can have different counts: 2 of 3 and 4 of 5 both miss 1, and bestCount
            // becomes 4.
            evaluation.bestCount = std::max(evaluation.bestCount, count);
            evaluation.bestLines.push_back(lines.lines[i]);
        }
    }
    return evaluation;
}

CellGroup cellsOf(const CardLine &line)
{
    return cellsOf(line, CardShape());
}

CellGroup cellsOf(const CardLine &line, CardShape shape)
{
    CellGroup cells;
    // A diagonal takes its length from the columns, which fits because linesOf() gives diagonals
    // to square shapes alone.
    const int length = line.kind == CardLine::Kind::Column ? shape.rows : shape.columns;
    for (int k = 0; k < length; ++k) {
        switch (line.kind) {
        case CardLine::Kind::Column:
            cells.emplace_back(line.index, k);
            break;
        case CardLine::Kind::Row:
            cells.emplace_back(k, line.index);
            break;
        case CardLine::Kind::Diagonal:
            cells.emplace_back(k, line.index == 0 ? k : shape.rows - 1 - k);
            break;
        }
    }
    return cells;
}

namespace
{

// Outlined once a line needs two hits or fewer.
constexpr int OutlinedUpTo = 2;

QString lineName(const CardLine &line)
{
    switch (line.kind) {
    case CardLine::Kind::Column:
        return QStringLiteral("%1 列目").arg(line.index + 1);
    case CardLine::Kind::Row:
        return QStringLiteral("%1 行目").arg(line.index + 1);
    case CardLine::Kind::Diagonal:
        break;
    }
    return line.index == 0 ? QStringLiteral("左上から右下への斜め")
                           : QStringLiteral("左下から右上への斜め");
}

} // namespace

std::vector<CellGroup> outlinedGroups(const LineEvaluation &lines)
{
    std::vector<CellGroup> groups;
    if (lines.missing > OutlinedUpTo)
        return groups;
    // Outlines the whole line on the card's shape, blanks included, although blanks were not
    // counted.
    for (const CardLine &line : lines.bestLines)
        groups.push_back(cellsOf(line, lines.shape));
    return groups;
}

QString outlinedLinesText(const LineEvaluation &lines)
{
    // Without the check for no lines, the heading would be returned with nothing after it.
    if (lines.missing > OutlinedUpTo || lines.bestLines.empty())
        return {};
    QStringList names;
    for (const CardLine &line : lines.bestLines)
        names << lineName(line);
    return (lines.isComplete() ? QStringLiteral("そろった列: ") : QStringLiteral("最も近い列: ")) +
           names.join(QStringLiteral("、"));
}

int bestLineCount(const Card &card)
{
    // Elsewhere the fewest missing picks the line first, so another line may hold more marks than
    // the count returned.
    if (!card.shape().isFull())
        return evaluateLines(card).bestCount;
    int best = 0;
    for (const CardLine &line : allLines())
        best = std::max(best, countMarked(card, line));
    return best;
}

QString stillNeededMessage(int missing)
{
    return QStringLiteral("最低あと %1 必要です。").arg(missing);
}
