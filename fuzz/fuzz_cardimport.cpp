// The card text import from arbitrary bytes, against a plain reading of its rules on the whole
// text at once; the same bytes read from memory give the same card. The first byte may put a long
// line in front, so that line ends fall on either side of the import's read-block boundary.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardtext/cardimport.h"
#include "cardtext/cardtextencoding.h"

#include <cstdint>
#include <cstdlib>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr std::size_t BlockSize = 64 * 1024;
// What the import keeps of a card line: enough UTF-8 for the nine fields in code page 932.
constexpr std::size_t KeptPrefix = 45 * Utf8BytesPerCp932Byte;

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Lines end at CR LF, CR or LF, Ctrl-Z ends the text, a line holding "|" is a card line and the
// first nine card lines are rows 0 to 8, cut into fields as a row text of the card file is.
Card expectedCard(std::string_view text)
{
    text = text.substr(0, text.find('\x1a'));
    std::vector<std::string> cardLines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto lineEnd = text.find_first_of("\r\n", start);
        const auto line =
            text.substr(start, lineEnd == std::string_view::npos ? lineEnd : lineEnd - start);
        if (line.find('|') != std::string_view::npos && cardLines.size() < 9)
            cardLines.emplace_back(line.substr(0, KeptPrefix));
        if (lineEnd == std::string_view::npos)
            break;
        start = lineEnd + 1;
        if (text[lineEnd] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    // The conversion itself has its own tests; here it gets the lines the plain reading found.
    convertUtf8CardLines(cardLines, KeptPrefix);
    Card card;
    for (std::size_t row = 0; row < 9; ++row)
        for (std::size_t column = 0; column < 9; ++column) {
            const std::string_view field = row < cardLines.size()
                                               ? cellField(cardLines[row], int(column))
                                               : std::string_view();
            card.setCell(int(column), int(row), std::string(field == "FREE" ? HitMarker : field));
        }
    return card;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string text;
    if (size > 0 && (data[0] & 1)) {
        text.assign(BlockSize - 64 + (data[0] >> 1) % 128, 'x');
        ++data;
        --size;
    }
    text.append(reinterpret_cast<const char *>(data), size);

    const QString path = workDir().filePath("card.txt");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text.data(), qint64(text.size())) != qint64(text.size()))
            std::abort();
    }

    Card card;
    card.setCell(0, "stale"); // every cell must come from the file
    importCardText(card, path);
    const Card expected = expectedCard(text);
    for (int i = 0; i < Card::CellCount; ++i)
        if (card.cell(i) != expected.cell(i) || card.keptText(i) != card.cell(i))
            std::abort();
    const CardText fromMemory = readCardText(QByteArrayView(text.data(), qsizetype(text.size())));
    if (fromMemory.card != card || !fromMemory.card.sameKeptTexts(card))
        std::abort();
    return 0;
}
