/*
 * Turns a card into the bytes of its journal and back. Encoding appends length-prefixed records
 * between a header and a trailer; decoding takes them off the front of a shrinking view in the
 * same order, so the two sides must change together. The header picks which records follow, and
 * the first mismatch gives up the whole journal, never a part-filled card.
 */
#include "journal/journalformat.h"

#include "card/card.h"

namespace
{

constexpr QByteArrayView Header = "kivrel card journal 2\n";
// A card of another shape than 9 x 9: its shape follows the path.
constexpr QByteArrayView ShapedHeader = "kivrel card journal 3\n";
// Written before the kept texts were: the cell records only.
constexpr QByteArrayView CellsOnlyHeader = "kivrel card journal 1\n";
// decodeJournal() drops Header.size() bytes whichever header matched, so all three must have one
// length.
static_assert(Header.size() == CellsOnlyHeader.size() && Header.size() == ShapedHeader.size());
constexpr QByteArrayView Trailer = "end\n";
// Enough digits for any record that fits in MaxJournalSize.
constexpr int MaxLengthDigits = 7;

void appendRecord(QByteArray &out, QByteArrayView bytes)
{
    out += QByteArray::number(bytes.size());
    out += ':';
    out += bytes;
    out += '\n';
}

// The view borrows the text's bytes, which must outlive it.
QByteArrayView toView(const std::string &text)
{
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

// Reads one record from the front of bytes and drops it from there.
std::optional<QByteArrayView> takeRecord(QByteArrayView &bytes)
{
    qsizetype digits = 0;
    qsizetype length = 0;
    // At most seven digits are taken, so length stays below 10,000,000 and cannot overflow.
    while (digits < bytes.size() && bytes[digits] >= '0' && bytes[digits] <= '9') {
        if (digits == MaxLengthDigits)
            return std::nullopt;
        length = length * 10 + (bytes[digits] - '0');
        ++digits;
    }
    // digits + ':' + length bytes + '\n'
    if (digits == 0 || bytes.size() - digits < length + 2 || bytes[digits] != ':' ||
        bytes[digits + 1 + length] != '\n')
        return std::nullopt;
    // For "3:abc\n", digits is 1 and length 3: the record starts at offset 2, and 6 bytes are
    // dropped. The size check above keeps both slices in range.
    const QByteArrayView record = bytes.sliced(digits + 1, length);
    bytes = bytes.sliced(digits + 2 + length);
    return record;
}

// A shape as its record holds it: "<rows>x<columns>".
QByteArray shapeRecord(CardShape shape)
{
    return QByteArray::number(shape.rows) + 'x' + QByteArray::number(shape.columns);
}

std::optional<CardShape> readShapeRecord(QByteArrayView record)
{
    // Three bytes mean one digit a side: "7x8" gives 7 rows and 8 columns.
    if (record.size() != 3 || record[1] != 'x')
        return std::nullopt;
    const CardShape shape{record[0] - '0', record[2] - '0'};
    if (!shape.isValid())
        return std::nullopt;
    return shape;
}

} // namespace

QByteArray encodeJournal(const QString &cardFilePath, const Card &card)
{
    QByteArray out;
    out.reserve(512);
    // A full card gets no shape record, only the plain header.
    const bool shaped = !card.shape().isFull();
    out += shaped ? ShapedHeader : Header;
    appendRecord(out, cardFilePath.toUtf8());
    if (shaped)
        appendRecord(out, shapeRecord(card.shape()));
    for (int i = 0; i < Card::CellCount; ++i)
        appendRecord(out, toView(card.cell(i)));
    for (int i = 0; i < Card::CellCount; ++i)
        appendRecord(out, toView(card.keptText(i)));
    out += Trailer;
    return out;
}

std::optional<Card> decodeJournal(QByteArrayView bytes, const QString &cardFilePath)
{
    if (bytes.size() > MaxJournalSize)
        return std::nullopt;
    bool withKeptTexts = true;
    bool shaped = false;
    if (bytes.startsWith(ShapedHeader))
        shaped = true;
    else if (bytes.startsWith(CellsOnlyHeader))
        withKeptTexts = false;
    else if (!bytes.startsWith(Header))
        return std::nullopt;
    bytes = bytes.sliced(Header.size());
    const auto path = takeRecord(bytes);
    // Compared as UTF-8 bytes, just as encodeJournal() wrote the path.
    if (!path || *path != cardFilePath.toUtf8())
        return std::nullopt;
    Card card;
    if (shaped) {
        const auto record = takeRecord(bytes);
        const std::optional<CardShape> shape = record ? readShapeRecord(*record) : std::nullopt;
        if (!shape)
            return std::nullopt;
        card.setShape(*shape);
    }
    for (int i = 0; i < Card::CellCount; ++i) {
        const auto cell = takeRecord(bytes);
        if (!cell)
            return std::nullopt;
        card.setLoadedCell(i, std::string_view(cell->data(), std::size_t(cell->size())));
    }
    // Skipped for the first version, whose kept texts stay as the loop above left them.
    for (int i = 0; withKeptTexts && i < Card::CellCount; ++i) {
        const auto kept = takeRecord(bytes);
        if (!kept)
            return std::nullopt;
        card.setKeptText(i, std::string(kept->data(), std::size_t(kept->size())));
    }
    // What remains must be exactly the trailer, so both a cut end and extra bytes after it are
    // refused.
    if (bytes != Trailer)
        return std::nullopt;
    return card;
}
