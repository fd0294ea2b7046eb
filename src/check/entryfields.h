#pragma once

#include "card/widthfold.h"

#include <string>
#include <string_view>
#include <vector>

class Card;

// How an entry of drawn numbers (code page 932 bytes) is split into fields. Fields end at a
// separator: ",", "，", "、", "､", or a line break (CR LF is one). Within the text between two
// separators, a run of blanks (ASCII blank, tab, ideographic space, and the other control bytes
// that trimming removes) with something on both sides splits it too, unless that whole text,
// folded and trimmed, is one of the card's whole texts: a cell that holds a blank inside stays
// one field, as it always was.

// The folded, trimmed texts of a card's cells that hold a blank inside: the text of each cell as
// it was loaded or imported, and each unmarked cell's current text.
class WholeCellTexts
{
public:
    WholeCellTexts() = default;
    explicit WholeCellTexts(const Card &card);
    // A text that holds a blank inside is one field when it equals one of these.
    bool contains(std::string_view foldedTrimmed) const;
    bool isEmpty() const { return m_texts.empty(); }

private:
    std::vector<std::string> m_texts;
};

// One field: the bytes [begin, end) of the entry, untrimmed and unfolded.
struct EntryField {
    std::size_t begin;
    std::size_t end;
};

namespace entryfields_detail
{

enum class Kind { Separator, Blank, Other };
struct Character {
    Kind kind;
    std::size_t length;
};

inline Character characterAt(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c > ' ' && c < 0x80)
        return {c == ',' ? Kind::Separator : Kind::Other, 1};
    if (c == '\n')
        return {Kind::Separator, 1};
    if (c == '\r')
        return {Kind::Separator, i + 1 < text.size() && text[i + 1] == '\n' ? 2u : 1u};
    if (c <= ' ')
        return {Kind::Blank, 1};
    if (c == 0xA4) // half-width "､"
        return {Kind::Separator, 1};
    const std::size_t length = characterLength(text, i);
    if (length == 2 && c == 0x81) {
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        if (trail == 0x41 || trail == 0x43) // "、" and "，"
            return {Kind::Separator, 2};
        if (trail == 0x40) // the ideographic space
            return {Kind::Blank, 2};
    }
    return {Kind::Other, length};
}

bool isWholeText(std::string_view text, const WholeCellTexts &whole);

} // namespace entryfields_detail

// Calls visit(EntryField) for every field of entry from left to right, in one pass over it
// (twice over a text that blanks split). An empty entry is one empty field; an entry with k
// separators and no blanks inside has k + 1 fields.
template <typename Visit>
void forEachEntryField(std::string_view entry, const WholeCellTexts &whole, Visit visit)
{
    using namespace entryfields_detail;
    std::size_t start = 0;
    for (;;) {
        // The text up to the next separator: where its first and last non-blank characters are,
        // and whether a blank stands between them.
        std::size_t i = start;
        std::size_t separatorLength = 0;
        std::size_t blankSince = std::string_view::npos;
        bool solidSeen = false;
        bool blankInside = false;
        while (i < entry.size()) {
            const Character c = characterAt(entry, i);
            if (c.kind == Kind::Separator) {
                separatorLength = c.length;
                break;
            }
            if (c.kind == Kind::Blank) {
                if (solidSeen && blankSince == std::string_view::npos)
                    blankSince = i;
            } else {
                blankInside = blankInside || blankSince != std::string_view::npos;
                blankSince = std::string_view::npos;
                solidSeen = true;
            }
            i += c.length;
        }
        const std::size_t end = i;
        if (!blankInside || isWholeText(entry.substr(start, end - start), whole)) {
            visit(EntryField{start, end});
        } else {
            // Split at every run of blanks between two non-blank characters; blanks before the
            // first and after the last stay with their field.
            std::size_t fieldStart = start;
            std::size_t runStart = std::string_view::npos;
            bool solid = false;
            for (std::size_t j = start; j < end;) {
                const Character c = characterAt(entry, j);
                if (c.kind == Kind::Blank) {
                    if (solid && runStart == std::string_view::npos)
                        runStart = j;
                } else {
                    if (runStart != std::string_view::npos) {
                        visit(EntryField{fieldStart, runStart});
                        fieldStart = j;
                        runStart = std::string_view::npos;
                    }
                    solid = true;
                }
                j += c.length;
            }
            visit(EntryField{fieldStart, end});
        }
        if (end == entry.size())
            return;
        start = end + separatorLength;
    }
}

// The fields of entry, as forEachEntryField gives them.
std::vector<EntryField> entryFields(std::string_view entry, const WholeCellTexts &whole);

// One change to an entry: its bytes [begin, end) give way to replacement ("" or ",").
struct EntryEdit {
    std::size_t begin;
    std::size_t end;
    std::string_view replacement;
};

// The changes that take out of entry every field whose folded, trimmed text equals the folded,
// trimmed number, with one separator beside each: the one before it, or the one after where no
// field is left before it. What is left reads as the other fields, in their order, as they read
// before: where the fields around a field taken out would join into one (or one that held a blank
// inside would be parted), a "," goes between the fields left there. Every other field and
// separator stays as it is. In order, not overlapping.
std::vector<EntryEdit> editsWithout(std::string_view entry, std::string_view number,
                                    const WholeCellTexts &whole);
