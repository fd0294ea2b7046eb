// The check from an arbitrary entry text on an arbitrary card, against a plain reading of its
// rules: the hits, the paints, both panel texts, the best line count and the verdict.
#include "card/card.h"
#include "check/drawcheck.h"
#include "fakewindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace
{

int naiveBestLineCount(const Card &card)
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

    int best = 0;
    for (const auto &line : lines) {
        int count = 0;
        for (const auto &[column, row] : line)
            count += trimmed(card.cell(column, row)) == "**" ? 1 : 0;
        best = std::max(best, count);
    }
    return best;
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
    std::vector<std::pair<int, int>> painted;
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
                    expected.setCell(column, row, std::string(HitMarker));
                    painted.emplace_back(column, row);
                    hits += " " + field;
                }
        start = comma;
    }

    FakeWindow window;
    window.setEntry(entry);
    runCheck(card, window);

    for (int i = 0; i < Card::CellCount; ++i)
        if (card.cell(i) != expected.cell(i))
            std::abort();
    if (window.panelText(WindowInterface::Panel::Checked) != checked ||
        window.panelText(WindowInterface::Panel::Hits) != hits)
        std::abort();
    if (window.paints().size() != painted.size())
        std::abort();
    for (std::size_t i = 0; i < painted.size(); ++i) {
        const auto &paint = window.paints()[i];
        if (paint.column != painted[i].first || paint.row != painted[i].second ||
            paint.fill != Red || paint.disc != Blue || !paint.label.empty())
            std::abort();
    }

    const int best = bestLineCount(card);
    if (best != naiveBestLineCount(card))
        std::abort();
    if (best == 9) {
        if (window.celebrations() != 1 || !window.messages().isEmpty())
            std::abort();
    } else if (window.celebrations() != 0 ||
               window.messages() != QStringList{missingHitsMessage(best)}) {
        std::abort();
    }
    return 0;
}
