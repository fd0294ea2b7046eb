#include "check/drawcheck.h"

#include "card/card.h"
#include "card/cp932.h"
#include "card/widthfold.h"
#include "check/entryfields.h"

#include <algorithm>
#include <array>
#include <QStringList>
#include <unordered_set>

namespace
{

constexpr std::size_t MaxUnreadableShown = 10;
constexpr qsizetype MaxUnreadableLength = 20;

// Whether a folded field holds a digit or a letter of any script: it may be a number, one that is
// simply not on the card.
bool holdsDigitOrLetter(std::string_view folded)
{
    // Trail bytes of two-byte characters look like ASCII letters: those texts are decoded.
    if (isAsciiOnly(folded))
        return std::any_of(folded.begin(), folded.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
    const QString text = fromCp932(folded);
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The folded, trimmed text of a cell; folded into storage only where it has bytes above ASCII.
std::string_view foldedCell(const std::string &text, std::string &storage)
{
    if (isAsciiOnly(text))
        return trimmed(text);
    storage = foldedWidth(text);
    return trimmed(storage);
}

// The marked cells of the line through (column, row) in steps of (columnStep, rowStep).
int countMarked(const Card &card, int column, int row, int columnStep, int rowStep)
{
    int count = 0;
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
    return line.index == 0 ? countMarked(card, 0, 0, 1, 1)
                           : countMarked(card, 0, Card::Size - 1, 1, -1);
}

} // namespace

const std::array<CardLine, LineCount> &allLines()
{
    static constexpr std::array<CardLine, LineCount> Lines = [] {
        std::array<CardLine, LineCount> lines{};
        for (int i = 0; i < Card::Size; ++i) {
            lines[std::size_t(i)] = {CardLine::Kind::Column, i};
            lines[std::size_t(Card::Size + i)] = {CardLine::Kind::Row, i};
        }
        lines[2 * Card::Size] = {CardLine::Kind::Diagonal, 0};
        lines[2 * Card::Size + 1] = {CardLine::Kind::Diagonal, 1};
        return lines;
    }();
    return Lines;
}

bool LineEvaluation::isComplete() const
{
    return bestCount == Card::Size;
}

LineEvaluation evaluateLines(const Card &card)
{
    LineEvaluation evaluation;
    for (const CardLine &line : allLines()) {
        const int count = countMarked(card, line);
        if (count > evaluation.bestCount) {
            evaluation.bestCount = count;
            evaluation.bestLines.clear();
        }
        if (count == evaluation.bestCount)
            evaluation.bestLines.push_back(line);
    }
    return evaluation;
}

CellGroup cellsOf(const CardLine &line)
{
    CellGroup cells;
    for (int k = 0; k < Card::Size; ++k) {
        switch (line.kind) {
        case CardLine::Kind::Column:
            cells.emplace_back(line.index, k);
            break;
        case CardLine::Kind::Row:
            cells.emplace_back(k, line.index);
            break;
        case CardLine::Kind::Diagonal:
            cells.emplace_back(k, line.index == 0 ? k : Card::Size - 1 - k);
            break;
        }
    }
    return cells;
}

namespace
{

// Outlined from this many marked cells: a line that needs two hits or fewer.
constexpr int OutlinedFrom = Card::Size - 2;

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
    if (lines.bestCount < OutlinedFrom)
        return groups;
    for (const CardLine &line : lines.bestLines)
        groups.push_back(cellsOf(line));
    return groups;
}

QString outlinedLinesText(const LineEvaluation &lines)
{
    if (lines.bestCount < OutlinedFrom || lines.bestLines.empty())
        return {};
    QStringList names;
    for (const CardLine &line : lines.bestLines)
        names << lineName(line);
    return (lines.isComplete() ? QStringLiteral("そろった列: ") : QStringLiteral("最も近い列: ")) +
           names.join(QStringLiteral("、"));
}

int bestLineCount(const Card &card)
{
    int best = 0;
    for (const CardLine &line : allLines())
        best = std::max(best, countMarked(card, line));
    return best;
}

std::vector<std::string> unreadableOnEvery(const std::vector<std::vector<std::string>> &lists)
{
    if (lists.empty())
        return {};
    std::vector<std::string> common;
    std::vector<std::unordered_set<std::string>> others;
    for (std::size_t i = 1; i < lists.size(); ++i)
        others.emplace_back(lists[i].begin(), lists[i].end());
    for (const std::string &field : lists.front())
        if (std::all_of(others.begin(), others.end(),
                        [&](const auto &other) { return other.contains(field); }))
            common.push_back(field);
    return common;
}

QString unreadableInputLine(const std::vector<std::string> &fields)
{
    if (fields.empty())
        return {};
    QStringList shown;
    for (std::size_t i = 0; i < fields.size() && i < MaxUnreadableShown; ++i) {
        const QString field = fromCp932(fields[i]);
        shown << (field.size() > MaxUnreadableLength
                      ? field.first(MaxUnreadableLength) + QStringLiteral("…")
                      : field);
    }
    if (fields.size() > MaxUnreadableShown)
        shown << QStringLiteral("…");
    return QStringLiteral("読めなかった入力: ") + shown.join(u' ');
}

QString stillNeededMessage(int missing)
{
    return QStringLiteral("最低あと %1 必要です。").arg(missing);
}

CheckOutcome runCheck(Card &card, std::string_view entry)
{
    CheckOutcome outcome;

    // The folded, trimmed text of every cell, kept up to date as hits turn cells into the marker,
    // so each field is compared without folding and trimming 81 texts again.
    std::array<std::string, Card::CellCount> foldedStorage;
    std::array<std::string_view, Card::CellCount> cells;
    for (int i = 0; i < Card::CellCount; ++i)
        cells[i] = foldedCell(card.cell(i), foldedStorage[std::size_t(i)]);
    const std::string_view markerTrimmed = trimmed(HitMarker);
    const WholeCellTexts whole(card);

    // Whether a field that hit nothing is a cell's text as loaded, or as this check found it
    // before an earlier field hit it: a number already hit. Only fields without a digit or a
    // letter ask, so the texts are folded when first needed.
    std::vector<std::string> keptTexts;
    const auto isCellText = [&](std::string_view wanted) {
        if (std::any_of(outcome.hits.begin(), outcome.hits.end(), [&](const CheckHit &hit) {
                return trimmed(foldedWidth(hit.before)) == wanted;
            }))
            return true;
        if (keptTexts.empty())
            for (int i = 0; i < Card::CellCount; ++i)
                keptTexts.emplace_back(trimmed(foldedWidth(card.keptText(i))));
        return std::find(keptTexts.begin(), keptTexts.end(), wanted) != keptTexts.end();
    };
    std::unordered_set<std::string> unreadableSeen;

    outcome.checkedText = "checked ";
    outcome.hitsText = "hit     ";
    outcome.checkedText.reserve(outcome.checkedText.size() + entry.size() * 2 + 1);

    // An entry of ASCII alone needs no folding: its fields are looked at where they stand.
    const bool asciiEntry = isAsciiOnly(entry);
    std::string folded;
    forEachEntryField(entry, whole, [&](EntryField span) {
        std::string_view field = entry.substr(span.begin, span.end - span.begin);
        if (!asciiEntry && !isAsciiOnly(field)) {
            folded.clear();
            appendFolded(folded, field);
            field = folded;
        }
        outcome.checkedText += ' ';
        outcome.checkedText += field;
        const std::string_view wanted = trimmed(field);
        bool hit = false;
        for (int i = 0; i < Card::CellCount; ++i) {
            if (cells[i] != wanted)
                continue;
            hit = true;
            outcome.hits.push_back({i / Card::Size, i % Card::Size, card.cell(i)});
            outcome.cardChanged = outcome.cardChanged || card.cell(i) != HitMarker;
            card.setCell(i, std::string(HitMarker));
            cells[i] = markerTrimmed;
            outcome.hitsText += ' ';
            outcome.hitsText += field;
        }
        if (!hit && !wanted.empty() && !holdsDigitOrLetter(wanted) && !isCellText(wanted) &&
            unreadableSeen.emplace(wanted).second)
            outcome.unreadableFields.emplace_back(wanted);
    });

    outcome.lines = evaluateLines(card);
    return outcome;
}
