#include "cardtext/cardtextencoding.h"

#include "card/cp932.h"

#include <algorithm>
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

bool hasByteAbove127(std::string_view line)
{
    return std::any_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) > 127; });
}

} // namespace

void convertUtf8CardLines(std::vector<std::string> &lines, std::size_t cutAt)
{
    std::vector<std::string_view> whole;
    bool needed = false;
    for (const std::string &line : lines) {
        const std::string_view text = line.size() >= cutAt ? withoutCutCharacter(line) : line;
        if (!QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8())
            return;
        needed = needed || hasByteAbove127(text);
        whole.push_back(text);
    }
    if (!needed)
        return;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] = toCp932ByWidth(QString::fromUtf8(whole[i].data(), qsizetype(whole[i].size())));
}
