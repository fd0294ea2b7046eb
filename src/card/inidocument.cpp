/*
 * Keeps an INI text as a list of lines and scans them anew for each lookup, so no index has to
 * follow a write. parse() cuts the bytes into lines; reads and writes then find the section's
 * header, the end of its range and the key's line within it, in that order. Names and values are
 * only views cut from a line, so untouched lines reach toBytes() byte for byte.
 */
#include "card/inidocument.h"

#include <algorithm>
#include <optional>

namespace
{

constexpr auto npos = std::string_view::npos;

// Folds only A to Z, whatever the locale. The sizes are compared first because std::equal reads as
// many bytes of b as a holds.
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
    // Text after the first "]" is ignored: "[ A ] x" names "A".
    return trimBlanks(line.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLine(std::string_view line)
{
    // A line such as ";a=1" has the key ";a", so a search for "a" passes over it.
    const auto equals = line.find('=');
    if (equals == npos)
        return std::nullopt;
    return KeyLine{trimBlanks(line.substr(0, equals)), trimBlanks(line.substr(equals + 1))};
}

} // namespace

IniDocument IniDocument::parse(std::string_view text)
{
    IniDocument doc;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find_first_of("\r\n", start);
        if (end == npos) {
            doc.m_lines.emplace_back(text.substr(start));
            break;
        }
        doc.m_lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one end; otherwise "a\r\nb" would gain an empty line between "a" and
        // "b".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return doc;
}

std::size_t IniDocument::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines[i]);
        if (name && equalsIgnoringCase(*name, section))
            return i;
    }
    return npos;
}

std::size_t IniDocument::sectionEnd(std::size_t header) const
{
    // Callers rule out npos first, as npos + 1 would wrap to 0.
    std::size_t i = header + 1;
    while (i < m_lines.size() && !sectionName(m_lines[i]))
        ++i;
    return i;
}

std::size_t IniDocument::findKey(std::size_t header, std::size_t end, std::string_view key) const
{
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto line = keyLine(m_lines[i]);
        if (line && equalsIgnoringCase(line->key, key))
            return i;
    }
    return npos;
}

std::string IniDocument::readString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const
{
    const auto header = findSection(section);
    if (header == npos)
        return std::string(fallback);
    const auto line = findKey(header, sectionEnd(header), key);
    if (line == npos)
        return std::string(fallback);
    return std::string(keyLine(m_lines[line])->value.substr(0, MaxValueLength));
}

void IniDocument::writeString(std::string_view section, std::string_view key,
                              std::string_view value)
{
    std::string line = std::string(key) + "=" + std::string(value);
    const auto header = findSection(section);
    if (header == npos) {
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(std::move(line));
        return;
    }
    const auto end = sectionEnd(header);
    const auto existing = findKey(header, end, key);
    if (existing != npos) {
        // The new line takes the caller's spelling of the key and drops any blanks around "=".
        m_lines[existing] = std::move(line);
        return;
    }
    // After the section's last non-blank line, so blank lines between sections stay between them.
    auto insertAt = end;
    // With the header at 0, "a=1" at 1, a blank line at 2 and the next header at 3, insertAt goes
    // from 3 to 2. The bound keeps the line below its header when the section is empty.
    while (insertAt > header + 1 && trimBlanks(m_lines[insertAt - 1]).empty())
        --insertAt;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(insertAt), std::move(line));
}

void IniDocument::eraseSection(std::string_view section)
{
    const auto header = findSection(section);
    if (header == npos)
        return;
    // Blank lines before the next header go too. A later section of the same name stays and is the
    // one found from then on.
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(header),
                  m_lines.begin() + std::ptrdiff_t(sectionEnd(header)));
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes;
    std::size_t size = 0;
    for (const auto &line : m_lines)
        size += line.size() + 2;
    bytes.reserve(qsizetype(size));
    for (const auto &line : m_lines) {
        bytes.append(line.data(), qsizetype(line.size()));
        bytes.append("\r\n", 2);
    }
    return bytes;
}
