#pragma once

#include <optional>
#include <QByteArray>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

// An INI text with the rules of the private-profile functions the card file was first written
// with. Written by hand because QSettings rewrites the whole file in its own form, losing foreign
// lines, their order and the byte-exact values.
//
// - "[name]" starts a section; "key=value" lines follow it. Section and key names match without
//   regard to (ASCII) case; the first of several equal sections or keys is the one that counts.
// - A value is the text after the first "=" without the blanks around it; when what is left is at
//   least two bytes long and begins and ends with the same quotation mark (" or '), those two
//   marks are dropped; then it is cut at 2047 bytes. Writes add no marks.
// - Lines end at CR LF, LF or CR when read and at CR LF when written; every line that is neither
//   touched by a write nor in an erased section is written back unchanged.
//
// The text is kept as the file's bytes, with no copy or index per line, and a write keeps the
// lines around it where they are; so a file of any shape costs its own size and a few bytes more.
class IniDocument
{
public:
    static constexpr std::size_t MaxValueLength = 2047;

    static IniDocument parse(std::string_view text);
    static IniDocument fromText(std::string text);

    struct Key {
        std::string_view section;
        std::string_view key;
    };
    // The value of each key, or nothing where the key or its section is missing; one pass over
    // the text for all of them.
    std::vector<std::optional<std::string>> readValues(std::span<const Key> keys) const;
    // The same, read from text as it stands.
    static std::vector<std::optional<std::string>> readValues(std::string_view text,
                                                              std::span<const Key> keys);

    // The value of key in section, or fallback when the key or its section is missing.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    // Replaces the value of an existing key, or adds the key at the end of its section, or adds
    // the section at the end of the text.
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    struct KeyValue {
        std::string_view key;
        std::string_view value;
    };
    // writeString for each pair in order, with one pass over the text; the keys differ.
    void writeStrings(std::string_view section, std::span<const KeyValue> pairs);

    // Removes the section's header and every line up to the next section, for every section of
    // that name.
    void eraseSection(std::string_view section);

    // Reads the values of keys from a text given a line or a run of whole lines at a time, as
    // readValues reads them from the whole text.
    class ValueReader
    {
    public:
        explicit ValueReader(std::span<const Key> keys);
        void readLine(std::string_view line);
        // Lines that end at CR LF, LF or CR; the last one needs no line end.
        void readText(std::string_view text);
        // The same for lines that all end in CR LF, the last one perhaps without it.
        void readCrLfText(std::string_view text);
        std::vector<std::optional<std::string>> takeValues() { return std::move(m_values); }

    private:
        // A section of the keys: whether its first header has been passed, its keys'
        // indexes (m_keyOrder[firstKey..endKey)) and how many of them have no value yet.
        struct Section {
            std::string_view name;
            bool seen = false;
            std::size_t firstKey = 0;
            std::size_t endKey = 0;
            std::size_t unread = 0;
        };
        static constexpr std::size_t NoSection = std::size_t(-1);
        std::size_t sectionOf(const Key &key) const;

        std::span<const Key> m_keys;
        std::vector<std::optional<std::string>> m_values;
        std::vector<Section> m_sections;
        std::vector<std::size_t> m_keyOrder; // the keys' indexes, section by section
        std::size_t m_current = NoSection;   // the section whose lines are read now
    };

    // The text as a write leaves it, every line ended by CR LF.
    QByteArray toBytes() const;
    std::string toText() const;
    // Writes what toText gives, in blocks, and has reader read each block as it goes out; false
    // when the device took less than it was given.
    bool writeTo(QIODevice &device, ValueReader *reader = nullptr) const;

private:
    // A run of whole lines of m_text, or one line that a write made.
    struct Piece {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::string line;
        bool isWritten = false;
    };
    // The start of a line: offset bytes into a piece of m_text; at a written line, offset 0.
    struct Cursor {
        std::size_t piece = 0;
        std::size_t offset = 0;
    };
    // Where a section and the first lines of some of its keys lie.
    struct Place {
        Cursor header;
        Cursor end;      // the next section's header, or the end of the text
        Cursor insertAt; // after the section's last line that is not blank
        struct Line {
            Cursor begin;
            Cursor end;
        };
        std::vector<std::optional<Line>> keys;
    };

    // The line at cursor, moving the cursor to the next; false at the end of the text.
    bool nextLine(Cursor &cursor, std::string_view &line) const;
    Cursor endCursor() const { return {m_pieces.size(), 0}; }
    // The first section of that name, and in it the first line of each of the keys.
    std::optional<Place> locate(std::string_view section, std::span<const KeyValue> keys) const;
    // The lines from..to (none when the two are equal) and the line that takes their place, if
    // any.
    struct Edit {
        Cursor from;
        Cursor to;
        std::optional<std::string> line;
    };
    // Makes every edit in one pass over the pieces; edits are in the order of the text and do not
    // overlap, and several at one place put their lines there in their order.
    void applyEdits(std::vector<Edit> edits);

    std::string m_text;
    std::vector<Piece> m_pieces;
};
