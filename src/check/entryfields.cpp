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

} // namespace

void WholeCellTexts::gather() const
{
    m_gathered = true;
    if (!m_card)
        return;
    m_texts.reserve(2 * Card::CellCount);
    const auto add = [this](const std::string &text) {
        m_texts.emplace_back(isAsciiOnly(text) ? trimmed(text) : trimmed(foldedWidth(text)));
    };
    for (int i = 0; i < Card::CellCount; ++i) {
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
    return whole.holdsSplittable() && whole.contains(trimmed(foldedWidth(text)));
}

std::vector<EntryField> entryFields(std::string_view entry, const WholeCellTexts &whole)
{
    std::vector<EntryField> fields;
    forEachEntryField(entry, whole, [&](EntryField field) { fields.push_back(field); });
    return fields;
}

std::vector<EntryField> rangesWithout(std::string_view entry, std::string_view number,
                                      const WholeCellTexts &whole)
{
    const std::string wanted(trimmed(foldedWidth(number)));
    if (wanted.empty())
        return {};
    const std::vector<EntryField> fields = entryFields(entry, whole);
    std::vector<EntryField> ranges;
    const auto takeOut = [&](std::size_t begin, std::size_t end) {
        if (!ranges.empty() && ranges.back().end == begin)
            ranges.back().end = end;
        else
            ranges.push_back({begin, end});
    };
    bool keptBefore = false;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const EntryField &field = fields[k];
        const std::string folded = foldedWidth(entry.substr(field.begin, field.end - field.begin));
        const std::string_view text = trimmed(folded);
        if (text != wanted && (whole.contains(text) || readDecoratedNumber(text) != wanted)) {
            keptBefore = true;
            continue;
        }
        if (keptBefore)
            takeOut(fields[k - 1].end, field.end);
        else
            takeOut(field.begin, k + 1 < fields.size() ? fields[k + 1].begin : field.end);
    }
    return ranges;
}
