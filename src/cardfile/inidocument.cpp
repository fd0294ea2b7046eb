#include "cardfile/inidocument.h"

#include <algorithm>
#include <optional>
#include <QIODevice>
#include <utility>

namespace
{

constexpr auto npos = std::string_view::npos;

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimBlanks(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trimBlanks(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const auto close = line.find(']');
    if (close == npos)
        return std::nullopt;
    return trimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line)
{
    const auto equals = line.find('=');
    if (equals == npos)
        return std::nullopt;
    return KeyLine{trimBlanks(line.substr(0, equals)), trimBlanks(line.substr(equals + 1))};
}

bool isBlank(std::string_view line)
{
    return trimBlanks(line).empty();
}

// A value as a read gives it: one pair of equal quotation marks around the trimmed value is
// dropped, the blanks inside them stay, and then the length limit applies.
std::string_view readValue(std::string_view trimmed, std::size_t maxLength)
{
    if (trimmed.size() >= 2 && (trimmed.front() == '"' || trimmed.front() == '\'') &&
        trimmed.back() == trimmed.front())
        trimmed = trimmed.substr(1, trimmed.size() - 2);
    return trimmed.substr(0, maxLength);
}

// The line of text that starts at start, before end; next is set to the start of the line after
// it (end at the last). Lines end at CR LF, LF or CR.
std::string_view lineAt(const char *text, std::size_t start, std::size_t end, std::size_t &next)
{
    // memchr finds the LF, then a CR before it, a stretch at a time: a text of lines that end in
    // a CR alone is not searched to its end for an LF at every line.
    constexpr std::size_t Stretch = 256;
    std::size_t stop = start;
    while (stop < end) {
        const std::string_view part(text + stop, std::min(end - stop, Stretch));
        const std::size_t lineFeed = part.find('\n');
        const std::size_t carriageReturn = part.substr(0, lineFeed).find('\r');
        if (carriageReturn != npos || lineFeed != npos) {
            stop += std::min(carriageReturn, lineFeed);
            break;
        }
        stop += part.size();
    }
    next = stop;
    if (stop < end) {
        next = stop + 1;
        if (text[stop] == '\r' && next < end && text[next] == '\n')
            ++next;
    }
    return std::string_view(text + start, stop - start);
}

// Whether every line end of the bytes is CR LF, so that they are written back as they stand.
bool endsLinesWithCrLf(std::string_view bytes)
{
    for (std::size_t at = bytes.find('\n'); at != npos; at = bytes.find('\n', at + 1))
        if (at == 0 || bytes[at - 1] != '\r')
            return false;
    for (std::size_t at = bytes.find('\r'); at != npos; at = bytes.find('\r', at + 1))
        if (at + 1 == bytes.size() || bytes[at + 1] != '\n')
            return false;
    return true;
}

} // namespace

IniDocument IniDocument::parse(std::string_view text)
{
    return fromText(std::string(text));
}

IniDocument IniDocument::fromText(std::string text)
{
    IniDocument doc;
    doc.m_text = std::move(text);
    if (!doc.m_text.empty())
        doc.m_pieces.push_back({0, doc.m_text.size(), {}, false});
    return doc;
}

bool IniDocument::nextLine(Cursor &cursor, std::string_view &line) const
{
    while (cursor.piece < m_pieces.size()) {
        const Piece &piece = m_pieces[cursor.piece];
        if (piece.isWritten) {
            line = piece.line;
            cursor = {cursor.piece + 1, 0};
            return true;
        }
        const std::size_t start = piece.begin + cursor.offset;
        if (start >= piece.end) {
            cursor = {cursor.piece + 1, 0};
            continue;
        }
        std::size_t next = 0;
        line = lineAt(m_text.data(), start, piece.end, next);
        cursor = next < piece.end ? Cursor{cursor.piece, next - piece.begin}
                                  : Cursor{cursor.piece + 1, 0};
        return true;
    }
    return false;
}

IniDocument::ValueReader::ValueReader(std::span<const Key> keys)
    : m_keys(keys), m_values(keys.size()), m_keyOrder(keys.size())
{
    m_sections.reserve(keys.size());
    // Each section of the keys once, with its keys side by side, so that a key line is compared
    // with the keys of its own section alone.
    for (const auto &key : keys) {
        const std::size_t known = sectionOf(key);
        if (known == NoSection)
            m_sections.push_back({key.section});
        ++m_sections[known == NoSection ? m_sections.size() - 1 : known].unread;
    }
    std::size_t first = 0;
    for (Section &section : m_sections) {
        section.firstKey = section.endKey = first;
        first += section.unread;
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        m_keyOrder[m_sections[sectionOf(keys[i])].endKey++] = i;
}

std::size_t IniDocument::ValueReader::sectionOf(const Key &key) const
{
    for (std::size_t at = 0; at < m_sections.size(); ++at) {
        // Keys of one section mostly name it with the same text: that is the same section at once.
        const std::string_view name = m_sections[at].name;
        if ((name.data() == key.section.data() && name.size() == key.section.size()) ||
            equalsIgnoringCase(name, key.section))
            return at;
    }
    return NoSection;
}

void IniDocument::ValueReader::readLine(std::string_view line)
{
    if (const auto name = sectionName(line)) {
        // Only the first section of a name counts; the sections of the keys differ in their names.
        m_current = NoSection;
        for (std::size_t at = 0; at < m_sections.size(); ++at)
            if (!m_sections[at].seen && equalsIgnoringCase(*name, m_sections[at].name)) {
                m_sections[at].seen = true;
                m_current = at;
                break;
            }
        return;
    }
    if (m_current == NoSection || m_sections[m_current].unread == 0)
        return;
    const auto pair = keyLine(line);
    if (!pair)
        return;
    Section &section = m_sections[m_current];
    for (std::size_t at = section.firstKey; at < section.endKey; ++at) {
        const std::size_t i = m_keyOrder[at];
        if (!m_values[i] && equalsIgnoringCase(pair->key, m_keys[i].key)) {
            m_values[i] = std::string(readValue(pair->value, MaxValueLength));
            --section.unread;
        }
    }
}

void IniDocument::ValueReader::readText(std::string_view text)
{
    // The line ends as lineAt finds them, with memchr: the next LF is looked for once it is
    // passed, a CR only up to it, so that no byte is looked at more than twice.
    std::size_t lineFeed = 0;
    bool lineFeedKnown = false;
    for (std::size_t start = 0; start < text.size();) {
        if (!lineFeedKnown || lineFeed < start) {
            lineFeed = std::min(text.find('\n', start), text.size());
            lineFeedKnown = true;
        }
        const std::size_t stop = std::min(text.substr(0, lineFeed).find('\r', start), lineFeed);
        readLine(text.substr(start, stop - start));
        start = stop + 1;
        if (stop < text.size() && text[stop] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

void IniDocument::ValueReader::readCrLfText(std::string_view text)
{
    // With no other line end, each LF ends a line and memchr finds it at once.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == npos) {
            readLine(text.substr(start));
            return;
        }
        readLine(text.substr(start, end - 1 - start));
        start = end + 1;
    }
}

std::vector<std::optional<std::string>> IniDocument::readValues(std::span<const Key> keys) const
{
    ValueReader reader(keys);
    Cursor cursor;
    std::string_view line;
    while (nextLine(cursor, line))
        reader.readLine(line);
    return reader.takeValues();
}

std::vector<std::optional<std::string>> IniDocument::readValues(std::string_view text,
                                                                std::span<const Key> keys)
{
    ValueReader reader(keys);
    reader.readText(text);
    return reader.takeValues();
}

std::string IniDocument::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const
{
    const Key wanted{section, key};
    auto value = readValues(std::span(&wanted, 1)).front();
    return value ? std::move(*value) : std::string(fallback);
}

std::optional<IniDocument::Place> IniDocument::locate(std::string_view section,
                                                      std::span<const KeyValue> keys) const
{
    Place place;
    Cursor cursor;
    std::string_view line;
    for (;;) {
        place.header = cursor;
        if (!nextLine(cursor, line))
            return std::nullopt;
        const auto name = sectionName(line);
        if (name && equalsIgnoringCase(*name, section))
            break;
    }
    place.insertAt = cursor;
    place.end = endCursor();
    place.keys.resize(keys.size());
    for (;;) {
        const Cursor at = cursor;
        if (!nextLine(cursor, line))
            break;
        if (sectionName(line)) {
            place.end = at;
            break;
        }
        // Blank lines at the section's end stay between it and the next.
        if (!isBlank(line))
            place.insertAt = cursor;
        const auto pair = keys.empty() ? std::nullopt : keyLine(line);
        if (!pair)
            continue;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!place.keys[i] && equalsIgnoringCase(pair->key, keys[i].key))
                place.keys[i] = Place::Line{at, cursor};
    }
    return place;
}

void IniDocument::applyEdits(std::vector<Edit> edits)
{
    // A new list of pieces, rather than cuts and insertions in the old one, each of which would
    // move every piece after it.
    std::vector<Piece> pieces;
    pieces.reserve(m_pieces.size() + 2 * edits.size() + 1);
    Cursor at;
    // The pieces from at up to to, the runs of text at either end cut where the cursors lie; a
    // written line is one piece, and a cursor on it lies before it.
    const auto keepUpTo = [&](Cursor to) {
        for (std::size_t index = at.piece; index < m_pieces.size() && index <= to.piece; ++index) {
            Piece &piece = m_pieces[index];
            if (piece.isWritten) {
                if (index < to.piece)
                    pieces.push_back(std::move(piece));
                continue;
            }
            const std::size_t begin = piece.begin + (index == at.piece ? at.offset : 0);
            const std::size_t end = index == to.piece ? piece.begin + to.offset : piece.end;
            if (begin < end)
                pieces.push_back({begin, end, {}, false});
        }
    };
    const auto before = [](const Cursor &a, const Cursor &b) {
        return a.piece < b.piece || (a.piece == b.piece && a.offset < b.offset);
    };
    for (Edit &edit : edits) {
        keepUpTo(edit.from);
        if (edit.line)
            pieces.push_back({0, 0, std::move(*edit.line), true});
        // Edits that overlapped would otherwise keep some lines twice.
        if (before(at, edit.to))
            at = edit.to;
    }
    keepUpTo(endCursor());
    m_pieces = std::move(pieces);
}

void IniDocument::writeString(std::string_view section, std::string_view key,
                              std::string_view value)
{
    const KeyValue pair{key, value};
    writeStrings(section, std::span(&pair, 1));
}

void IniDocument::writeStrings(std::string_view section, std::span<const KeyValue> pairs)
{
    const auto lineOf = [](const KeyValue &pair) {
        std::string line;
        line.reserve(pair.key.size() + 1 + pair.value.size());
        line.append(pair.key).append(1, '=').append(pair.value);
        return line;
    };
    const auto place = locate(section, pairs);
    if (!place) {
        m_pieces.reserve(m_pieces.size() + 1 + pairs.size());
        m_pieces.push_back({0, 0, "[" + std::string(section) + "]", true});
        for (const auto &pair : pairs)
            m_pieces.push_back({0, 0, lineOf(pair), true});
        return;
    }
    // The key lines found are replaced where they stand, in the order of the text. The new keys go
    // after the section's last line that is not blank, which lies after every key line, in their
    // order, as one write after another would put them.
    std::vector<Edit> edits;
    edits.reserve(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (place->keys[i])
            edits.push_back({place->keys[i]->begin, place->keys[i]->end, lineOf(pairs[i])});
    const auto before = [](const Cursor &a, const Cursor &b) {
        return a.piece < b.piece || (a.piece == b.piece && a.offset < b.offset);
    };
    std::sort(edits.begin(), edits.end(),
              [&](const Edit &a, const Edit &b) { return before(a.from, b.from); });
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (!place->keys[i])
            edits.push_back({place->insertAt, place->insertAt, lineOf(pairs[i])});
    applyEdits(std::move(edits));
}

void IniDocument::eraseSection(std::string_view section)
{
    // Every section of that name, in one pass: a read takes the first there is, so a second one
    // left behind would be read in place of the one erased.
    std::vector<Edit> erased;
    std::optional<Cursor> open;
    Cursor cursor;
    std::string_view line;
    for (;;) {
        const Cursor at = cursor;
        if (!nextLine(cursor, line))
            break;
        const auto name = sectionName(line);
        if (!name)
            continue;
        if (open)
            erased.push_back({*std::exchange(open, std::nullopt), at, std::nullopt});
        if (equalsIgnoringCase(*name, section))
            open = at;
    }
    if (open)
        erased.push_back({*open, endCursor(), std::nullopt});
    if (!erased.empty())
        applyEdits(std::move(erased));
}

QByteArray IniDocument::toBytes() const
{
    return QByteArray::fromStdString(toText());
}

std::string IniDocument::toText() const
{
    std::size_t size = 0;
    for (const Piece &piece : m_pieces)
        size += piece.isWritten ? piece.line.size() + 2 : piece.end - piece.begin + 2;
    std::string text;
    text.reserve(size);
    for (std::size_t index = 0; index < m_pieces.size(); ++index) {
        const Piece &piece = m_pieces[index];
        if (piece.isWritten) {
            text += piece.line;
            text += "\r\n";
            continue;
        }
        // A run of lines that end in CR LF, as a file this program wrote has them, goes whole,
        // the last line given its line end where the text had none.
        const std::string_view bytes(m_text.data() + piece.begin, piece.end - piece.begin);
        if (endsLinesWithCrLf(bytes)) {
            text += bytes;
            if (!bytes.empty() && bytes.back() != '\n')
                text += "\r\n";
            continue;
        }
        Cursor cursor{index, 0};
        std::string_view line;
        while (cursor.piece == index && nextLine(cursor, line)) {
            text += line;
            text += "\r\n";
        }
    }
    return text;
}

bool IniDocument::writeTo(QIODevice &device, ValueReader *reader) const
{
    // Lines gather in a block; a run of lines that end in CR LF, as a file this program wrote has
    // them, goes in whole. The reader reads the bytes as they go out.
    constexpr std::size_t BlockSize = 256 * 1024;
    std::string block;
    block.reserve(BlockSize);
    // Whether every line end in the block is a CR LF: a written line may hold a CR or an LF.
    bool blockEndsInCrLf = true;
    const auto write = [&](std::string_view bytes, bool crLfOnly) {
        if (reader && crLfOnly)
            reader->readCrLfText(bytes);
        else if (reader)
            reader->readText(bytes);
        return device.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    };
    const auto flush = [&] {
        const bool written = block.empty() || write(block, blockEndsInCrLf);
        block.clear();
        blockEndsInCrLf = true;
        return written;
    };
    // Whole lines, the last one ended by CR LF where ended is false.
    const auto add = [&](std::string_view lines, bool ended, bool crLfOnly) {
        if (block.size() + lines.size() + 2 > BlockSize && !flush())
            return false;
        if (lines.size() + 2 > BlockSize)
            // More than a block goes out as it stands.
            return write(lines, crLfOnly) && (ended || device.write("\r\n", 2) == 2);
        block.append(lines);
        if (!ended)
            block.append("\r\n");
        blockEndsInCrLf = blockEndsInCrLf && crLfOnly;
        return true;
    };
    for (std::size_t index = 0; index < m_pieces.size(); ++index) {
        const Piece &piece = m_pieces[index];
        if (piece.isWritten) {
            if (!add(piece.line, false, piece.line.find_first_of("\r\n") == npos))
                return false;
            continue;
        }
        const std::string_view bytes(m_text.data() + piece.begin, piece.end - piece.begin);
        if (bytes.empty())
            continue;
        if (endsLinesWithCrLf(bytes)) {
            if (!add(bytes, bytes.back() == '\n', true))
                return false;
            continue;
        }
        Cursor cursor{index, 0};
        std::string_view line;
        while (cursor.piece == index && nextLine(cursor, line))
            if (!add(line, false, true))
                return false;
    }
    return flush();
}
