#include "check/entryfields.h"

#include "card/card.h"
#include "card/cp932.h"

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
        const std::string text = foldedWidth(entry.substr(field.begin, field.end - field.begin));
        if (trimmed(text) != wanted) {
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

QString entryWithout(const QString &entry, std::string_view number, const Card &card)
{
    // The bytes the check reads: the converter gives one code page character for each character
    // of the entry, its substitute for one the code page lacks, so that each byte maps back to
    // the character it is part of. Where that does not hold, the entry stays as it is.
    const std::string bytes = toCp932ByWidth(entry);
    std::vector<qsizetype> characterOf;
    characterOf.reserve(bytes.size() + 1);
    qsizetype i = 0;
    for (std::size_t b = 0; b < bytes.size(); ++i) {
        if (i >= entry.size())
            return entry;
        const std::size_t length = characterLength(bytes, b);
        characterOf.insert(characterOf.end(), length, i);
        b += length;
        if (entry[i].isHighSurrogate() && i + 1 < entry.size() && entry[i + 1].isLowSurrogate())
            ++i;
    }
    if (i != entry.size())
        return entry;
    characterOf.push_back(entry.size());

    const std::vector<EntryField> ranges = rangesWithout(bytes, number, WholeCellTexts(card));
    if (ranges.empty())
        return entry;
    QString rest;
    qsizetype from = 0;
    for (const EntryField &range : ranges) {
        rest += QStringView(entry).sliced(from, characterOf[range.begin] - from);
        from = characterOf[range.end];
    }
    rest += QStringView(entry).sliced(from);
    return rest;
}
