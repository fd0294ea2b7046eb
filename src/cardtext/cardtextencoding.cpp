#include "cardtext/cardtextencoding.h"

#include "card/cp932.h"
#include "cardtext/bytescan.h"

#include <QByteArrayView>
#include <QString>
#include <string_view>

namespace
{

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The line without a last character that its cut left incomplete.
std::string_view withoutCutCharacter(std::string_view line)
{
    std::size_t start = line.size();
    std::size_t continuations = 0;
    while (start > 0 && continuations < 3 && isContinuationByte(line[start - 1])) {
        --start;
        ++continuations;
    }
    if (start == 0)
        return line;
    const auto lead = static_cast<unsigned char>(line[start - 1]);
    const std::size_t needed = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    return continuations < needed ? line.substr(0, start - 1) : line;
}

} // namespace

void convertUtf8CardLines(std::vector<std::string> &lines, std::size_t cutAt)
{
    const auto whole = [cutAt](const std::string &line) {
        return line.size() >= cutAt ? withoutCutCharacter(line) : std::string_view(line);
    };
    bool needed = false;
    for (const std::string &line : lines) {
        const std::string_view text = whole(line);
        if (!QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8())
            return;
        needed = needed || ByteScan::holdsNonAscii(text.data(), text.data() + text.size());
    }
    if (!needed)
        return;
    for (std::string &line : lines) {
        const std::string_view text = whole(line);
        line = toCp932ByWidth(QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
}
