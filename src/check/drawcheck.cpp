#include "check/drawcheck.h"

#include "card/card.h"
#include "card/cp932.h"
#include "card/widthfold.h"
#include "check/decoratednumber.h"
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

} // namespace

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
    // The card's cells take the marker once every field is checked, so that the texts the fields
    // are read against stay those the check found.
    std::array<bool, Card::CellCount> hit{};
    // Only the cells of the card's lines are hit: on a card that is not 9 x 9, never a blank or a
    // cell outside its shape.
    std::array<bool, Card::CellCount> hittable;
    hittable.fill(true);
    if (!card.shape().isFull()) {
        const CellMask numbered = numberedCells(card);
        for (int i = 0; i < Card::CellCount; ++i)
            hittable[std::size_t(i)] = numbered.test(std::size_t(i));
    }
    const WholeCellTexts whole(card);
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
        // Marks the cells whose text is number, the field shown for each.
        const auto mark = [&](std::string_view number) {
            bool any = false;
            for (int i = 0; i < Card::CellCount; ++i) {
                if (cells[i] != number || !hittable[std::size_t(i)])
                    continue;
                any = true;
                outcome.hits.push_back({i / Card::Size, i % Card::Size,
                                        hit[i] ? std::string(HitMarker) : card.cell(i)});
                outcome.cardChanged =
                    outcome.cardChanged || outcome.hits.back().before != HitMarker;
                hit[i] = true;
                cells[i] = markerTrimmed;
                outcome.hitsText += ' ';
                outcome.hitsText += field;
            }
            return any;
        };
        // A field that is a cell's text, one hit already included, is that text and nothing else;
        // only another one may be a number decorated. A bare number that hit nothing is simply
        // not on the card.
        if (mark(wanted) || wanted.empty() || isBareNumber(wanted) || whole.contains(wanted))
            return;
        if (const std::optional<std::string> number = readDecoratedNumber(wanted)) {
            mark(*number);
            return;
        }
        // Unread: named when it holds a digit, or nothing that may be a number at all.
        if ((holdsDigit(wanted) || !holdsDigitOrLetter(wanted)) &&
            unreadableSeen.emplace(wanted).second)
            outcome.unreadableFields.emplace_back(wanted);
    });

    for (int i = 0; i < Card::CellCount; ++i)
        if (hit[i])
            card.setCell(i, std::string(HitMarker));
    outcome.lines = evaluateLines(card);
    return outcome;
}
