// The check from an arbitrary entry text on an arbitrary card, against a plain reading of its
// rules: the hits with the bytes they replaced, both panel texts, whether the card changed, and the
// best line count with the lines that reach it.
#include "card/card.h"
#include "check/drawcheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace
{

// The count of the best line and the indices of the lines that reach it: columns 0 to 8, rows 9 to
// 17, the falling diagonal 18 and the rising one 19.
std::pair<int, std::vector<int>> naiveBestLines(const Card &card)
{
    std::vector<std::vector<std::pair<int, int>>> lines;
    for (int i = 0; i < 9; ++i) {
        std::vector<std::pair<int, int>> column, row;
        for (int k = 0; k < 9; ++k) {
            column.emplace_back(i, k);
            row.emplace_back(k, i);
        }
        lines.push_back(column);
        lines.push_back(row);
    }
    std::vector<std::pair<int, int>> down, up;
    for (int k = 0; k < 9; ++k) {
        down.emplace_back(k, k);
        up.emplace_back(k, 8 - k);
    }
    lines.push_back(down);
    lines.push_back(up);

    std::vector<int> counts;
    for (const auto &line : lines) {
        int count = 0;
        for (const auto &[column, row] : line)
            count += trimmed(card.cell(column, row)) == "**" ? 1 : 0;
        counts.push_back(count);
    }
    const int best = *std::max_element(counts.begin(), counts.end());
    std::vector<int> columns, rows, diagonals;
    for (int i = 0; i < 9; ++i) {
        if (counts[std::size_t(2 * i)] == best)
            columns.push_back(i);
        if (counts[std::size_t(2 * i + 1)] == best)
            rows.push_back(9 + i);
    }
    for (int i = 0; i < 2; ++i)
        if (counts[std::size_t(18 + i)] == best)
            diagonals.push_back(18 + i);
    std::vector<int> indices = columns;
    indices.insert(indices.end(), rows.begin(), rows.end());
    indices.insert(indices.end(), diagonals.begin(), diagonals.end());
    return {best, indices};
}

int indexOf(const CardLine &line)
{
    switch (line.kind) {
    case CardLine::Kind::Column:
        return line.index;
    case CardLine::Kind::Row:
        return 9 + line.index;
    case CardLine::Kind::Diagonal:
        break;
    }
    return 18 + line.index;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    Card card;
    for (int i = 0; i < Card::CellCount; ++i)
        card.setCell(i, input.ConsumeRandomLengthString(8));
    const std::string entry = input.ConsumeRemainingBytesAsString();

    // The rules, field by field on a copy of the card.
    Card expected = card;
    std::string checked = "checked ";
    std::string hits = "hit     ";
    std::vector<std::pair<int, int>> hitCells;
    std::vector<std::string> hitBefore;
    const std::string wrapped = "," + entry + ",";
    std::size_t start = 0;
    for (;;) {
        const auto comma = wrapped.find(',', start + 1);
        if (comma == std::string::npos)
            break;
        const std::string field = wrapped.substr(start + 1, comma - start - 1);
        checked += " " + field;
        for (int column = 0; column < 9; ++column)
            for (int row = 0; row < 9; ++row)
                if (trimmed(expected.cell(column, row)) == trimmed(field)) {
                    hitBefore.push_back(expected.cell(column, row));
                    expected.setCell(column, row, std::string(HitMarker));
                    hitCells.emplace_back(column, row);
                    hits += " " + field;
                }
        start = comma;
    }

    const Card before = card;
    const CheckOutcome outcome = runCheck(card, entry);

    for (int i = 0; i < Card::CellCount; ++i)
        if (card.cell(i) != expected.cell(i))
            std::abort();
    if (outcome.checkedText != checked || outcome.hitsText != hits)
        std::abort();
    if (outcome.cardChanged != (card != before))
        std::abort();
    if (outcome.hits.size() != hitCells.size())
        std::abort();
    for (std::size_t i = 0; i < hitCells.size(); ++i) {
        const CheckHit &hit = outcome.hits[i];
        if (hit.column != hitCells[i].first || hit.row != hitCells[i].second ||
            hit.before != hitBefore[i])
            std::abort();
    }

    const auto [best, bestLines] = naiveBestLines(card);
    if (bestLineCount(card) != best || outcome.lines.bestCount != best ||
        outcome.lines.isComplete() != (best == 9))
        std::abort();
    std::vector<int> reported;
    for (const CardLine &line : outcome.lines.bestLines)
        reported.push_back(indexOf(line));
    if (reported != bestLines)
        std::abort();
    return 0;
}
