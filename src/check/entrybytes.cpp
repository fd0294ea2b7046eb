#include "check/entrybytes.h"

#include "card/card.h"
#include "card/cp932.h"
#include "check/entryfields.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace
{

// 21 to 50 for "㉑" to "㉟" (U+3251 to U+325F) and "㊱" to "㊿" (U+32B1 to U+32BF), else 0.
int circledAboveTwenty(char16_t c)
{
    if (c >= 0x3251 && c <= 0x325F)
        return c - 0x3251 + 21;
    if (c >= 0x32B1 && c <= 0x32BF)
        return c - 0x32B1 + 36;
    return 0;
}

// An ASCII or full-width digit, or a circled number "①" to "㊿".
bool isDigitLike(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'０' && u <= u'９') || (u >= u'①' && u <= u'⑳') ||
           circledAboveTwenty(u) != 0;
}

// The number of the circled number "㉑" to "㊿" at entry[i] where it is read as its digits, else 0.
int circledNumberAt(QStringView entry, qsizetype i)
{
    const int number = circledAboveTwenty(entry[i].unicode());
    if (number == 0 || (i > 0 && isDigitLike(entry[i - 1])))
        return 0;
    if (i + 1 < entry.size() && (isDigitLike(entry[i + 1]) || entry[i + 1].isMark()))
        return 0;
    return number;
}

// Calls convert(from, to) for each run of entry between the circled numbers read as digits, and
// digits(number) for each of those, from left to right.
template <typename Convert, typename Digits>
void forEachPiece(QStringView entry, Convert convert, Digits digits)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < entry.size(); ++i) {
        if (const int number = circledNumberAt(entry, i)) {
            convert(from, i);
            digits(number, i);
            from = i + 1;
        }
    }
    convert(from, entry.size());
}

// The bytes of entryBytes(entry), and for each byte offset the position in entry of the grapheme
// (or circled number) whose bytes begin there; -1 inside one. One more offset: the end.
struct MappedBytes {
    std::string bytes;
    std::vector<qsizetype> positionAt;
};

MappedBytes mappedBytes(QStringView entry)
{
    MappedBytes mapped;
    const auto begins = [&](qsizetype position) {
        // A grapheme that converts to no bytes (a byte order mark) shares its offset with the next
        // one; the offset keeps the first.
        if (mapped.positionAt.size() == mapped.bytes.size())
            mapped.positionAt.push_back(position);
    };
    const auto append = [&](std::string_view bytes) {
        mapped.bytes += bytes;
        if (mapped.positionAt.size() < mapped.bytes.size())
            mapped.positionAt.resize(mapped.bytes.size(), -1);
    };
    const auto convert = [&](qsizetype from, qsizetype to) {
        if (to == from)
            return;
        const QStringView piece = entry.sliced(from, to - from);
        // One grapheme at a time, as toCp932ByWidth takes them, found the same way.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, piece.data(), piece.size());
        for (qsizetype start = 0, end = 0; start < piece.size(); start = end) {
            end = graphemes.toNextBoundary();
            while (end > 0 && end < piece.size() && piece[end - 1].isHighSurrogate() &&
                   piece[end].isLowSurrogate())
                end = graphemes.toNextBoundary();
            if (end <= start)
                end = piece.size();
            begins(from + start);
            const QStringView grapheme = piece.sliced(start, end - start);
            if (grapheme.size() == 1 && grapheme[0].unicode() < 0x80)
                append(std::string(1, char(grapheme[0].unicode())));
            else
                append(toCp932ByWidth(grapheme));
        }
    };
    const auto digits = [&](int number, qsizetype at) {
        begins(at);
        append(std::to_string(number));
    };
    forEachPiece(entry, convert, digits);
    begins(entry.size());
    return mapped;
}

} // namespace

std::string entryBytes(QStringView entry)
{
    std::string bytes;
    forEachPiece(
        entry,
        [&](qsizetype from, qsizetype to) {
            if (to > from)
                bytes += toCp932ByWidth(entry.sliced(from, to - from));
        },
        [&](int number, qsizetype) { bytes += std::to_string(number); });
    return bytes;
}

QString entryWithoutNumber(QStringView entry, std::string_view number, const Card &card)
{
    const MappedBytes mapped = mappedBytes(entry);
    // Graphemes converted one by one give what the whole converts to; were it not so, the offsets
    // would not be those of the bytes that the check read.
    if (mapped.bytes != entryBytes(entry))
        return entry.toString();
    const std::vector<EntryEdit> edits = editsWithout(mapped.bytes, number, WholeCellTexts(card));
    QString rest;
    qsizetype from = 0;
    for (const EntryEdit &edit : edits) {
        const qsizetype begin = mapped.positionAt[edit.begin];
        const qsizetype end = mapped.positionAt[edit.end];
        if (begin < 0 || end < 0)
            return entry.toString();
        rest += entry.sliced(from, begin - from);
        rest += QLatin1String(edit.replacement.data(), qsizetype(edit.replacement.size()));
        from = end;
    }
    rest += entry.sliced(from);
    return rest;
}
