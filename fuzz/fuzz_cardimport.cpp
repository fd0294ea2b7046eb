// The card text import from arbitrary bytes, read from a file held in memory, against a plain
// reading of its rules on the whole text at once; the same bytes read from memory give the same
// card. The first byte may put a long line in front, so that line ends fall on either side of the
// import's read-block boundary. (The search for a card in a page is fuzz_cardfinder's.)
#include "card/card.h"
#include "card/rowformat.h"
#include "cardtext/cardimport.h"
#include "cardtext/cardtextencoding.h"
#include "memoryfile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <QString>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr std::size_t BlockSize = 64 * 1024;
// What the import keeps of a card line: enough UTF-8 for the nine fields in code page 932.
constexpr std::size_t KeptPrefix = 45 * Utf8BytesPerCp932Byte;

// Lines end at CR LF, CR or LF, Ctrl-Z ends the text, a line holding "|" is a card line and the
// first nine card lines are rows 0 to 8, cut into fields as a row text of the card file is.
// The card's nine row texts; lines that need no conversion are looked at where they stand, as
// most are, and none is copied.
struct ExpectedRows {
    std::array<std::string_view, Card::Size> rows{};
    std::vector<std::string> converted; // the lines, when they needed converting
};

void findExpectedRows(std::string_view text, ExpectedRows &expected)
{
    text = text.substr(0, text.find('\x1a'));
    std::size_t lines = 0;
    std::size_t start = 0;
    // The next CR and the next LF, each found with one search (find_first_of would search for
    // both at every byte, which under the sanitizers took most of the run's time).
    std::size_t nextCr = text.find('\r'), nextLf = text.find('\n');
    while (start < text.size() && lines < Card::Size) {
        if (nextCr < start)
            nextCr = text.find('\r', start);
        if (nextLf < start)
            nextLf = text.find('\n', start);
        const auto lineEnd = std::min(nextCr, nextLf);
        const auto line =
            text.substr(start, lineEnd == std::string_view::npos ? lineEnd : lineEnd - start);
        if (line.find('|') != std::string_view::npos)
            expected.rows[lines++] = line.substr(0, KeptPrefix);
        if (lineEnd == std::string_view::npos)
            break;
        start = lineEnd + 1;
        if (text[lineEnd] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    // The conversion itself has its own tests; here it gets the lines the plain reading found,
    // when one holds a byte beyond ASCII (else it leaves them as they are).
    const auto rows = std::span(expected.rows).first(lines);
    if (std::ranges::none_of(rows, [](std::string_view row) {
            return std::ranges::any_of(row,
                                       [](char c) { return static_cast<unsigned char>(c) > 127; });
        }))
        return;
    expected.converted.assign(rows.begin(), rows.end());
    convertUtf8CardLines(expected.converted, KeptPrefix);
    std::ranges::copy(expected.converted, expected.rows.begin());
}

// Whether card holds the rows as the card text rules cut them, each cell and its kept text.
bool holdsRows(const Card &card, const ExpectedRows &expected)
{
    for (int row = 0; row < Card::Size; ++row)
        for (int column = 0; column < Card::Size; ++column) {
            const std::string_view field = cellField(expected.rows[std::size_t(row)], column);
            const std::string_view cell = field == "FREE" ? HitMarker : field;
            if (card.cell(column, row) != cell || card.keptText(column, row) != cell)
                return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One buffer for the whole run: a block's worth of text, made anew for each input, would cost
    // more than the import reading it.
    static std::string text;
    text.clear();
    const bool prefixed = size > 0 && (data[0] & 1);
    if (prefixed) {
        text.assign(BlockSize - 64 + (data[0] >> 1) % 128, 'x');
        ++data;
        --size;
    }
    text.append(reinterpret_cast<const char *>(data), size);

    writeCardTextFile(text);

    Card card;
    card.setCell(0, "stale"); // every cell must come from the file
    importCardText(card, cardTextFile().path);
    ExpectedRows expected;
    findExpectedRows(text, expected);
    if (!holdsRows(card, expected))
        std::abort();
    const CardText fromMemory = readCardText(QByteArrayView(text.data(), qsizetype(text.size())));
    // The import takes the shape of card lines that form one whole rectangle, with nothing outside
    // it; the card read from memory is 9 x 9 with the same cells.
    Card importedFromMemory = fromMemory.card;
    importedFromMemory.setShape(fromMemory.rectangle);
    for (int i = 0; i < Card::CellCount; ++i)
        if (!fromMemory.rectangle.contains(i / Card::Size, i % Card::Size))
            importedFromMemory.setLoadedCell(i, "");
    if (importedFromMemory != card || !importedFromMemory.sameKeptTexts(card))
        std::abort();

    return 0;
}
