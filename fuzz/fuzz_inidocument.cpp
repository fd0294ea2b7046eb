// The INI reader and writer on arbitrary bytes: writing back is stable, a read of the bytes as they
// stand agrees with a read of their document, the card's writes land where a read finds them,
// values read as the reading rule says (blanks around them trimmed, one pair of equal quotation
// marks dropped, then cut), and every line the writes do not replace survives in its order.
#include "cardfile/inidocument.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <QBuffer>
#include <string>
#include <string_view>
#include <vector>

namespace
{

std::vector<std::string> linesOf(const QByteArray &bytes)
{
    // toBytes ends every line with CR LF and no line holds CR or LF.
    std::vector<std::string> lines;
    std::string_view text(bytes.constData(), std::size_t(bytes.size()));
    while (!text.empty()) {
        const auto end = text.find("\r\n");
        if (end == std::string_view::npos)
            std::abort();
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 2);
    }
    return lines;
}

struct Write {
    const char *section;
    const char *key;
    std::string value;
    std::string expected; // what a read gives
};

// The reading rule, written out on its own: the value without the blanks around it; without the
// marks when it is two bytes or more and begins and ends with the same mark; then cut.
std::string valueAsRead(std::string_view written)
{
    const auto first = written.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    written = written.substr(first, written.find_last_not_of(" \t") - first + 1);
    if (written.size() >= 2 && (written.front() == '"' || written.front() == '\'') &&
        written.front() == written.back())
        written = written.substr(1, written.size() - 2);
    return std::string(written.substr(0, IniDocument::MaxValueLength));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    IniDocument ini = IniDocument::parse(input);
    const QByteArray written = ini.toBytes();

    // Parsing what was written gives the same text again.
    if (IniDocument::parse(std::string_view(written.constData(), std::size_t(written.size())))
            .toBytes() != written)
        std::abort();

    std::vector<Write> writes;
    const char *rowKeys[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    for (int row = 0; row < 9; ++row) {
        const std::string text = "|" + std::to_string(row) + "  |";
        writes.push_back({"RowData", rowKeys[row], text, text});
    }
    writes.push_back({"RegStatus", "registered", "1", "1"});
    writes.push_back({"DateStatus", "LastUpDate", "2024/03/09", "2024/03/09"});
    // The input's first line as a value, read by the rule; and between single marks, which keep
    // every byte of it, blanks at its ends included.
    const std::string firstLine(input.substr(0, input.find_first_of("\r\n")));
    writes.push_back({"Fuzz", "Quoted", firstLine, valueAsRead(firstLine)});
    const std::string marked = firstLine.substr(0, IniDocument::MaxValueLength);
    writes.push_back({"Fuzz", "Marked", "'" + marked + "'", marked});

    // The input read as it stands gives what its document gives, key for key; and so does a
    // reader of the bytes as they are written, which are the text's bytes.
    std::vector<IniDocument::Key> keys;
    for (const auto &write : writes)
        keys.push_back({write.section, write.key});
    const auto values = ini.readValues(keys);
    if (IniDocument::readValues(input, keys) != values)
        std::abort();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    IniDocument::ValueReader reader(keys);
    if (!ini.writeTo(buffer, &reader) || buffer.data() != written || reader.takeValues() != values)
        std::abort();

    for (const auto &write : writes)
        ini.writeString(write.section, write.key, write.value);
    for (const auto &write : writes)
        if (ini.readString(write.section, write.key, "missing") != write.expected)
            std::abort();

    // Every line that no write could replace (a key line of one of the written keys) is still
    // there, in its order; only section headers and written lines were added.
    const auto isWrittenKey = [&](std::string_view line) {
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return false;
        std::string_view key = line.substr(0, equals);
        while (!key.empty() && (key.front() == ' ' || key.front() == '\t'))
            key.remove_prefix(1);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.remove_suffix(1);
        for (const auto &write : writes) {
            const std::string_view name = write.key;
            if (name.size() == key.size() &&
                std::equal(name.begin(), name.end(), key.begin(), [](char x, char y) {
                    return std::tolower(static_cast<unsigned char>(x)) ==
                           std::tolower(static_cast<unsigned char>(y));
                }))
                return true;
        }
        return false;
    };
    const auto before = linesOf(written);
    const auto after = linesOf(ini.toBytes());
    std::size_t next = 0;
    for (const auto &line : before) {
        if (isWrittenKey(line))
            continue;
        while (next < after.size() && after[next] != line)
            ++next;
        if (next == after.size())
            std::abort();
        ++next;
    }
    if (after.size() > before.size() + 4 + writes.size())
        std::abort();

    // Written once more from its own text, the document reads the same values.
    const QByteArray rewritten = ini.toBytes();
    const auto again =
        IniDocument::parse(std::string_view(rewritten.constData(), std::size_t(rewritten.size())));
    for (const auto &write : writes)
        if (again.readString(write.section, write.key, "missing") != write.expected)
            std::abort();
    return 0;
}
