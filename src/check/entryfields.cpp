/*
 * Gathers the texts of a card's cells, lists the fields of an entry, and works out the edits that
 * take one number out of it. The splitting itself is done by forEachEntryField, which asks
 * isWholeText here before it parts a run of text. editsWithout sorts the fields into removed and
 * kept, builds the text that would be left, and splits that again to see whether the kept fields
 * still read the same. The offsets in its edits are those of the entry passed in, so they are
 * applied to those same bytes from left to right.
 */
#include "check/entryfields.h"

#include "card/card.h"
#include "check/decoratednumber.h"

#include <algorithm>
#include <functional>

namespace
{

// Whether the folded, trimmed text would be split as an entry's field is: a blank inside it, or a
// closing bracket followed by an opening one.
bool isSplittable(std::string_view text)
{
    using namespace entryfields_detail;
    // "[1][2]" can be split but "[1]a[2]" cannot, because the character between the brackets
    // clears closing again.
    bool closing = false;
    for (std::size_t i = 0; i < text.size();) {
        const Character c = characterAt(text, i);
        if (c.kind == Kind::Blank || (closing && c.bracket == Bracket::Opening))
            return true;
        closing = c.bracket == Bracket::Closing;
        i += c.length;
    }
    return false;
}

// A field as the check compares it: folded and trimmed.
std::string fieldText(std::string_view entry, EntryField field)
{
    // The copy has to be made in this expression, while the string returned by foldedWidth is
    // still alive.
    return std::string(trimmed(foldedWidth(entry.substr(field.begin, field.end - field.begin))));
}

struct Rest {
    std::string text;
    std::vector<EntryField> kept; // where each kept field lies in it
};

// entry without the removed ranges; kept, the fields between them, in order.
Rest whatIsLeft(std::string_view entry, const std::vector<EntryField> &removed,
                const std::vector<EntryField> &kept)
{
    Rest rest;
    std::size_t at = 0;
    std::size_t next = 0; // the next removed range
    const auto skipRemovedBefore = [&](std::size_t end) {
        for (; next < removed.size() && removed[next].begin < end; ++next) {
            rest.text += entry.substr(at, removed[next].begin - at);
            at = removed[next].end;
        }
    };
    for (const EntryField &field : kept) {
        skipRemovedBefore(field.end);
        // The number of bytes dropped so far. With [1,4) removed from "1,12,3", the field 3 at
        // [5,6) has a shift of 4 - 1 = 3 and lies at [2,3) of "1,3".
        const std::size_t shift = at - rest.text.size();
        rest.kept.push_back({field.begin - shift, field.end - shift});
    }
    skipRemovedBefore(entry.size() + 1);
    rest.text += entry.substr(at);
    return rest;
}

} // namespace

void WholeCellTexts::gather() const
{
    // Set before the card is tested, so an object without a card answers from an empty list and
    // does not come back here.
    m_gathered = true;
    if (!m_card)
        return;
    m_texts.reserve(2 * Card::CellCount);
    const auto add = [this](const std::string &text) {
        m_texts.emplace_back(isAsciiOnly(text) ? trimmed(text) : trimmed(foldedWidth(text)));
    };
    for (int i = 0; i < Card::CellCount; ++i) {
        // The kept text is added for marked cells too, so a field that names a number already hit
        // still counts as that cell's text.
        add(m_card->keptText(i));
        if (!isMarked(m_card->cell(i)))
            add(m_card->cell(i));
    }
    std::sort(m_texts.begin(), m_texts.end());
    m_texts.erase(std::unique(m_texts.begin(), m_texts.end()), m_texts.end());
    m_holdsSplittable = std::any_of(m_texts.begin(), m_texts.end(), isSplittable);
}

bool WholeCellTexts::contains(std::string_view foldedTrimmed) const
{
    if (!m_gathered)
        gather();
    return std::binary_search(m_texts.begin(), m_texts.end(), foldedTrimmed, std::less<>());
}

bool WholeCellTexts::holdsSplittable() const
{
    if (!m_gathered)
        gather();
    return m_holdsSplittable;
}

bool entryfields_detail::isWholeText(std::string_view text, const WholeCellTexts &whole)
{
    // The cheap flag comes first: when no text of the card could be split, the run is neither
    // folded nor looked up.
    return whole.holdsSplittable() && whole.contains(trimmed(foldedWidth(text)));
}

std::vector<EntryField> entryFields(std::string_view entry, const WholeCellTexts &whole)
{
    std::vector<EntryField> fields;
    forEachEntryField(entry, whole, [&](EntryField field) { fields.push_back(field); });
    return fields;
}

std::vector<EntryEdit> editsWithout(std::string_view entry, std::string_view number,
                                    const WholeCellTexts &whole)
{
    const std::string wanted(trimmed(foldedWidth(number)));
    if (wanted.empty())
        return {};
    const std::vector<EntryField> fields = entryFields(entry, whole);
    std::vector<EntryField> removed;
    std::vector<EntryField> kept;
    const auto takeOut = [&](std::size_t begin, std::size_t end) {
        if (!removed.empty() && removed.back().end == begin)
            removed.back().end = end;
        else
            removed.push_back({begin, end});
    };
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const EntryField &field = fields[k];
        const std::string text = fieldText(entry, field);
        // Follows the precedence of runCheck: a cell's text stands for itself. If a cell reads
        // "No.12", that field is kept when 12 is taken out.
        if (text != wanted && (whole.contains(text) || readDecoratedNumber(text) != wanted)) {
            kept.push_back(field);
            continue;
        }
        // Taking 12 out of "1,12,3" cuts [1,4) with the separator before it; out of "12,3" it cuts
        // [0,3) with the one after.
        if (!kept.empty())
            takeOut(fields[k - 1].end, field.end);
        else
            takeOut(field.begin, k + 1 < fields.size() ? fields[k + 1].begin : field.end);
    }
    std::vector<EntryEdit> edits;
    if (removed.empty())
        return edits;
    for (const EntryField &range : removed)
        edits.push_back({range.begin, range.end, {}});

    const Rest left = whatIsLeft(entry, removed, kept);
    const std::string &rest = left.text;
    const std::vector<EntryField> &keptInRest = left.kept;

    // Each run of what is left between two separators must split into the fields kept in it.
    using namespace entryfields_detail;
    std::size_t first = 0; // the first kept field of the run
    std::size_t start = 0;
    for (std::size_t i = 0;;) {
        std::size_t separator = 0;
        while (i < rest.size()) {
            const Character c = characterAt(rest, i);
            if (c.kind == Kind::Separator) {
                separator = c.length;
                break;
            }
            i += c.length;
        }
        std::size_t last = first;
        // Includes a field that begins at i itself: an empty field just before a separator or at
        // the end.
        while (last < keptInRest.size() && keptInRest[last].begin <= i)
            ++last;
        const std::string_view run = std::string_view(rest).substr(start, i - start);
        std::size_t index = first;
        bool same = true;
        forEachEntryField(run, whole, [&](EntryField field) {
            same =
                same && index < last && fieldText(run, field) == fieldText(rest, keptInRest[index]);
            ++index;
        });
        // If "1 3" is a cell's text, taking 12 out of "1 12 3" leaves "1 3", which reads as one
        // field, so a comma makes it "1, 3". Likewise "1 3,12 5" would leave "1 3 5", three fields
        // in place of two.
        if (!same || index != last)
            for (std::size_t k = first; k + 1 < last; ++k)
                edits.push_back({kept[k].end, kept[k].end, ","});
        first = last;
        // Tested only after the run is checked, so the empty run behind a trailing separator is
        // compared as well.
        if (i == rest.size())
            break;
        i += separator;
        start = i;
    }
    // A comma can share its offset with the start of a removed range. Ordering by end puts the
    // zero-length insertion first; the other way round, entryWithoutNumber would have to step
    // back.
    std::sort(edits.begin(), edits.end(), [](const EntryEdit &a, const EntryEdit &b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });
    return edits;
}
