#pragma once

#include <QByteArray>
#include <string>
#include <string_view>
#include <vector>

// An INI text held line by line, with the rules of the private-profile functions the card file
// was first written with. Written by hand because QSettings rewrites the whole file in its own
// form, losing foreign lines, their order and the byte-exact values.
//
// - "[name]" starts a section; "key=value" lines follow it. Section and key names match without
//   regard to (ASCII) case; the first of several equal sections or keys is the one that counts.
// - A value is the text after the first "=" without the blanks around it, cut at 2047 bytes.
// - Lines end at CR LF, LF or CR when read and at CR LF when written; every line that is neither
//   touched by a write nor in an erased section is written back unchanged.
class IniDocument
{
public:
    static constexpr std::size_t MaxValueLength = 2047;

    static IniDocument parse(std::string_view text);

    // The value of key in section, or fallback when the key or its section is missing.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;

    // Replaces the value of an existing key, or adds the key at the end of its section, or adds
    // the section at the end of the text.
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    // Removes the section's header and every line up to the next section.
    void eraseSection(std::string_view section);

    QByteArray toBytes() const;

private:
    // Index of the section's header line, or npos.
    std::size_t findSection(std::string_view section) const;
    // One past the last line of the section whose header is at index header.
    std::size_t sectionEnd(std::size_t header) const;
    // Index of the key's line within [header + 1, end), or npos.
    std::size_t findKey(std::size_t header, std::size_t end, std::string_view key) const;

    std::vector<std::string> m_lines;
};
