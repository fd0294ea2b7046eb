#include "check/entryfields.h"

#include "card/card.h"

#include <algorithm>
#include <optional>

namespace
{

bool hasBlank(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// The folded, trimmed text, if a blank stands inside it. Most cells are short ASCII numbers,
// looked at without a copy.
std::optional<std::string> foldedWithInnerBlank(std::string_view text)
{
    if (isAsciiOnly(text))
        return hasBlank(trimmed(text)) ? std::optional<std::string>(trimmed(text)) : std::nullopt;
    const std::string folded = foldedWidth(text);
    const std::string_view core = trimmed(folded);
    return hasBlank(core) ? std::optional<std::string>(core) : std::nullopt;
}

// A field as the check compares it: folded and trimmed.
std::string fieldText(std::string_view entry, EntryField field)
{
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
        const std::size_t shift = at - rest.text.size();
        rest.kept.push_back({field.begin - shift, field.end - shift});
    }
    skipRemovedBefore(entry.size() + 1);
    rest.text += entry.substr(at);
    return rest;
}

} // namespace

WholeCellTexts::WholeCellTexts(const Card &card)
{
    const auto add = [this](std::string_view text) {
        if (auto whole = foldedWithInnerBlank(text);
            whole && std::find(m_texts.begin(), m_texts.end(), *whole) == m_texts.end())
            m_texts.push_back(std::move(*whole));
    };
    for (int i = 0; i < Card::CellCount; ++i) {
        add(card.keptText(i));
        if (!isMarked(card.cell(i)))
            add(card.cell(i));
    }
}

bool WholeCellTexts::contains(std::string_view foldedTrimmed) const
{
    return std::find(m_texts.begin(), m_texts.end(), foldedTrimmed) != m_texts.end();
}

bool entryfields_detail::isWholeText(std::string_view text, const WholeCellTexts &whole)
{
    return !whole.isEmpty() && whole.contains(trimmed(foldedWidth(text)));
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
        if (fieldText(entry, field) != wanted) {
            kept.push_back(field);
            continue;
        }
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
        if (!same || index != last)
            for (std::size_t k = first; k + 1 < last; ++k)
                edits.push_back({kept[k].end, kept[k].end, ","});
        first = last;
        if (i == rest.size())
            break;
        i += separator;
        start = i;
    }
    std::sort(edits.begin(), edits.end(), [](const EntryEdit &a, const EntryEdit &b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });
    return edits;
}
