#include "check/drawcheck.h"

#include "card/card.h"
#include "card/cardjournal.h"
#include "card/windowinterface.h"

#include <algorithm>
#include <array>

namespace
{

constexpr char Comma = ',';

// Calls visit with every comma-separated field of text, untrimmed, from left to right: the same
// fields extractField gives for the text wrapped in commas, in one pass.
template <typename Visit> void forEachField(std::string_view text, Visit visit)
{
    for (;;) {
        const auto comma = text.find(Comma);
        visit(text.substr(0, comma));
        if (comma == std::string_view::npos)
            return;
        text.remove_prefix(comma + 1);
    }
}

int countMarked(const Card &card, int column, int row, int columnStep, int rowStep)
{
    int count = 0;
    for (int k = 0; k < Card::Size; ++k)
        count += isMarked(card.cell(column + k * columnStep, row + k * rowStep)) ? 1 : 0;
    return count;
}

} // namespace

int countChar(std::string_view ch, std::string_view text)
{
    if (ch.empty())
        return 0;
    return int(std::count(text.begin(), text.end(), ch.front()));
}

std::string extractField(std::string_view delimiter, std::string_view text, int n)
{
    if (delimiter.empty() || n < 1)
        return {};
    const char d = delimiter.front();
    std::size_t start = std::string_view::npos;
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != d)
            continue;
        ++seen;
        if (seen == n)
            start = i + 1;
        else if (seen == n + 1)
            return std::string(text.substr(start, i - start));
    }
    return {};
}

int bestLineCount(const Card &card)
{
    int best = 0;
    for (int i = 0; i < Card::Size; ++i) {
        best = std::max(best, countMarked(card, i, 0, 0, 1)); // column i
        best = std::max(best, countMarked(card, 0, i, 1, 0)); // row i
    }
    best = std::max(best, countMarked(card, 0, 0, 1, 1));               // top left to bottom right
    best = std::max(best, countMarked(card, 0, Card::Size - 1, 1, -1)); // bottom left to top right
    return best;
}

QString missingHitsMessage(int bestLineCount)
{
    return QStringLiteral("最低あと %1 必要です。").arg(Card::Size - bestLineCount);
}

void runCheck(Card &card, WindowInterface &window, CardJournal *journal)
{
    const std::string entry = window.entryText();

    // The trimmed text of every cell, kept up to date as hits turn cells into the marker, so each
    // field is compared without trimming 81 texts again.
    std::array<std::string_view, Card::CellCount> cells;
    for (int i = 0; i < Card::CellCount; ++i)
        cells[i] = trimmed(card.cell(i));
    const std::string_view markerTrimmed = trimmed(HitMarker);

    // Nothing repaints the status bar while the check runs, so both panels are composed here and
    // set once, before the verdict.
    std::string checked = "checked ";
    std::string hits = "hit     ";
    bool marked = false;
    checked.reserve(checked.size() + entry.size() * 2 + 1);

    forEachField(entry, [&](std::string_view field) {
        checked += ' ';
        checked += field;
        const std::string_view wanted = trimmed(field);
        for (int i = 0; i < Card::CellCount; ++i) {
            if (cells[i] != wanted)
                continue;
            card.setCell(i, std::string(HitMarker));
            cells[i] = markerTrimmed;
            marked = true;
            window.paintCellNow(i / Card::Size, i % Card::Size, Red, Blue, {});
            hits += ' ';
            hits += field;
        }
    });
    window.setPanelText(WindowInterface::Panel::Checked, checked);
    window.setPanelText(WindowInterface::Panel::Hits, hits);
    // Before the verdict, so that the marks outlive a kill while its box is open.
    if (marked && journal)
        journal->write(card);

    const int best = bestLineCount(card);
    if (best == Card::Size)
        window.playCelebration();
    else
        window.showMessage(missingHitsMessage(best));
}
