#pragma once

#include "card/widthfold.h"

#include <string>
#include <string_view>
#include <vector>

class Card;

// How an entry of drawn numbers (code page 932 bytes) is split into fields. Fields end at a
// separator: "," "，" "、" "､" ";" "；" "・" "･" "。" "｡", or a line break (CR LF is one). Within
// the text between two separators, a run of blanks (ASCII blank, tab, ideographic space, and the
// other control bytes that trimming removes) with something on both sides splits it too, and so
// does a closing bracket followed at once by an opening one ("【12】【45】"), unless that whole
// text, folded and trimmed, is one of the card's texts: a cell that holds a blank inside stays one
// field, as it always was.

// The folded, trimmed texts of a card's cells: the text of each cell as it was loaded or
// imported, and each unmarked cell's current text. A field that equals one is that cell's text:
// it is not split, and not read as a decorated number either. Gathered from the card when first
// asked for, since most entries never ask: the card must stay as it is until then, and outlive
// this.
class WholeCellTexts
{
public:
    WholeCellTexts() = default;
    explicit WholeCellTexts(const Card &card) : m_card(&card) {}
    bool contains(std::string_view foldedTrimmed) const;
    // Whether one of the texts holds a blank or a bracket pair that would split it.
    bool holdsSplittable() const;

private:
    void gather() const;

    const Card *m_card = nullptr;
    mutable bool m_gathered = false;
    mutable std::vector<std::string> m_texts; // sorted, each once
    mutable bool m_holdsSplittable = false;
};

// One field: the bytes [begin, end) of the entry, untrimmed and unfolded.
struct EntryField {
    std::size_t begin;
    std::size_t end;
};

namespace entryfields_detail
{

enum class Kind { Separator, Blank, Other };
enum class Bracket { None, Opening, Closing };
struct Character {
    Kind kind;
    std::size_t length;
    Bracket bracket = Bracket::None;
};

inline Character characterAt(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c > ' ' && c < 0x80) {
        if (c == ',' || c == ';')
            return {Kind::Separator, 1};
        return {Kind::Other, 1,
                c == '[' || c == '('   ? Bracket::Opening
                : c == ']' || c == ')' ? Bracket::Closing
                                       : Bracket::None};
    }
    if (c == '\n')
        return {Kind::Separator, 1};
    if (c == '\r')
        return {Kind::Separator, i + 1 < text.size() && text[i + 1] == '\n' ? 2u : 1u};
    if (c <= ' ')
        return {Kind::Blank, 1};
    if (c == 0xA1 || c == 0xA4 || c == 0xA5) // half-width "｡" "､" "･"
        return {Kind::Separator, 1};
    if (c == 0xA2 || c == 0xA3) // half-width "｢" "｣"
        return {Kind::Other, 1, c == 0xA2 ? Bracket::Opening : Bracket::Closing};
    const std::size_t length = characterLength(text, i);
    if (length == 2 && c == 0x81) {
        switch (static_cast<unsigned char>(text[i + 1])) {
        case 0x41: // "、"
        case 0x42: // "。"
        case 0x43: // "，"
        case 0x45: // "・"
        case 0x47: // "；"
            return {Kind::Separator, 2};
        case 0x40: // the ideographic space
            return {Kind::Blank, 2};
        case 0x69: // "（"
        case 0x6D: // "［"
        case 0x75: // "「"
        case 0x77: // "『"
        case 0x79: // "【"
            return {Kind::Other, 2, Bracket::Opening};
        case 0x6A: // "）"
        case 0x6E: // "］"
        case 0x76: // "」"
        case 0x78: // "』"
        case 0x7A: // "】"
            return {Kind::Other, 2, Bracket::Closing};
        default:
            break;
        }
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
        // The text up to the next separator, and whether a blank or a closing bracket followed by
        // an opening one stands between its first and last non-blank characters.
        std::size_t i = start;
        std::size_t separatorLength = 0;
        bool solidSeen = false;
        bool blankSince = false;  // a blank since the last non-blank character
        bool closingLast = false; // that character was a closing bracket
        bool splits = false;
        while (i < entry.size()) {
            const Character c = characterAt(entry, i);
            if (c.kind == Kind::Separator) {
                separatorLength = c.length;
                break;
            }
            if (c.kind == Kind::Blank) {
                blankSince = solidSeen;
            } else {
                splits = splits || blankSince || (closingLast && c.bracket == Bracket::Opening);
                blankSince = false;
                closingLast = c.bracket == Bracket::Closing;
                solidSeen = true;
            }
            i += c.length;
        }
        const std::size_t end = i;
        if (!splits || isWholeText(entry.substr(start, end - start), whole)) {
            visit(EntryField{start, end});
        } else {
            // Split at every run of blanks between two non-blank characters, and between a
            // closing and an opening bracket; blanks before the first and after the last
            // non-blank character stay with their field.
            std::size_t fieldStart = start;
            std::size_t runStart = std::string_view::npos;
            bool solid = false;
            bool closing = false;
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
                    } else if (closing && c.bracket == Bracket::Opening) {
                        visit(EntryField{fieldStart, j});
                        fieldStart = j;
                    }
                    solid = true;
                    closing = c.bracket == Bracket::Closing;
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

// The changes that take out of entry every field that the check reads as the folded, trimmed
// number: one that equals it, or one that is no text of the card and reads as it (see
// decoratednumber.h); each with one separator beside it: the one before it, or the one after where
// no field is left before it. What is left reads as the other fields, in their order, as they read
// before: where the fields around a field taken out would join into one (or one that held a blank
// inside would be parted), a "," goes between the fields left there. Every other field and
// separator stays as it is. In order, not overlapping.
std::vector<EntryEdit> editsWithout(std::string_view entry, std::string_view number,
                                    const WholeCellTexts &whole);
