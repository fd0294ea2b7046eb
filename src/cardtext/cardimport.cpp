#include "cardtext/cardimport.h"

#include "card/card.h"
#include "card/rowformat.h"
#include "cardtext/bytescan.h"
#include "cardtext/cardtextencoding.h"
#include "durable/apperror.h"
#include "durable/fileerror.h"
#include "durable/progressreport.h"
#include "durable/regularfile.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using namespace ByteScan;

// The last cell field ends with byte 45 of a line in code page 932; a line in UTF-8 may take up to
// three times as many bytes for it. Nothing after that many bytes is ever looked at.
constexpr std::size_t KeptPrefix = (5 * (Card::Size - 1) + 1 + FieldWidth) * Utf8BytesPerCp932Byte;
static_assert(KeptPrefix == 135, "cardimport.h gives this figure");
constexpr qint64 BlockSize = 64 * 1024;
constexpr qint64 MinimumBlockSize = 4 * 1024;
// A line without a bar shorter than this starts the skimming of the rest of its block.
constexpr std::size_t SkimAfterLineOf = 256;

// Splits the text into lines as it streams past and keeps the first bytes of the first nine card
// lines, so a file of any size or with lines of any length is read in bounded memory.
class CardLineCollector
{
public:
    // False once nothing further can change the card: Ctrl-Z ended the text, or nine card lines
    // are in.
    bool feed(const char *data, std::size_t size)
    {
        const char *p = data;
        const char *const end = data + size;
        // CR, LF and CR LF all end a line. A CR LF split between two blocks counts as CR ending
        // the line and LF ending an empty one after it; an empty line is never a card line, so
        // the card is the same.
        // The part of the current line inside this block; its bytes are copied only for a card
        // line, or when the line goes on in the next block.
        const char *lineStart = p;
        // Once a line without a bar turned out short, the rest of the block is skimmed: outside a
        // card line only a bar or Ctrl-Z can change what is kept, so the lines before them are
        // passed over together instead of one scan each. Long lines keep the one scan per line,
        // which looks at each byte once.
        bool skim = false;
        while (p != end) {
            if (m_cardLines.size() == Card::Size)
                // Every row is taken: nothing further can change the card.
                return false;
            if (skim && !m_isCardLine) {
                const char *const next = findBarOrEndOfText(p, end);
                if (const char *const lastLineEnd = findLastLineEnd(p, next)) {
                    // A CR LF ends at its LF, found first from the back; a CR last in the block
                    // leaves an LF first in the next to end an empty line.
                    m_prefix.clear();
                    lineStart = lastLineEnd + 1;
                }
                if (next == end)
                    break;
                if (*next == EndOfText)
                    // The line it cuts short holds no bar.
                    return false;
                // The line that holds the bar is a card line; the next scan goes on from the bar.
                m_isCardLine = true;
                p = next;
                continue;
            }
            const char *const stop = findSignificant(p, end, !m_isCardLine);
            if (stop == end)
                break;
            if (*stop == Bar) {
                // The next scan goes on from the bar and no longer stops at bars.
                m_isCardLine = true;
                p = stop;
                continue;
            }
            if (m_isCardLine)
                keep(lineStart, stop);
            if (*stop == EndOfText) {
                finish();
                return false;
            }
            skim = skim || (!m_isCardLine && std::size_t(stop - lineStart) < SkimAfterLineOf);
            endLine();
            p = stop + 1;
            if (*stop == CarriageReturn && p != end && *p == LineFeed)
                ++p;
            lineStart = p;
        }
        keep(lineStart, end);
        return true;
    }

    // The end of the text: a last line without a line end counts too.
    void finish()
    {
        if (m_isCardLine)
            endLine();
    }

    const std::vector<std::string> &cardLines() const { return m_cardLines; }

private:
    // More bytes of the current line: the first KeptPrefix of them are kept.
    void keep(const char *from, const char *to)
    {
        if (m_prefix.size() < KeptPrefix)
            m_prefix.append(from, std::min(std::size_t(to - from), KeptPrefix - m_prefix.size()));
    }

    void endLine()
    {
        if (m_isCardLine && m_cardLines.size() < Card::Size)
            m_cardLines.push_back(m_prefix);
        m_prefix.clear();
        m_isCardLine = false;
    }

    std::vector<std::string> m_cardLines;
    std::string m_prefix;
    bool m_isCardLine = false;
};

// How many cells a card line holds as a row of a card of another shape: bars at offsets 0, 5, ...,
// 5 c and nothing but blanks after the last; nothing for any other line.
std::optional<int> rectangleCells(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (line.size() < 6 || (line.size() - 1) % 5 != 0)
        return std::nullopt;
    const int cells = int(line.size() - 1) / 5;
    for (int column = 0; column <= cells; ++column)
        if (line[std::size_t(5 * column)] != '|')
            return std::nullopt;
    return cells;
}

// The shape of card lines that form one whole rectangle of 3 to 9 lines of 3 to 9 cells each;
// 9 x 9 for any other lines.
CardShape rectangleOf(const std::vector<std::string> &lines)
{
    std::optional<int> columns;
    for (const std::string &line : lines) {
        const std::optional<int> cells = rectangleCells(line);
        if (!cells || (columns && *columns != *cells))
            return {};
        columns = cells;
    }
    const CardShape shape{int(lines.size()), columns.value_or(0)};
    return shape.isValid() ? shape : CardShape();
}

// The card of the card lines collected from a card text.
CardText cardTextOf(std::vector<std::string> lines)
{
    convertUtf8CardLines(lines, KeptPrefix);
    CardText text;
    text.cardLines = int(lines.size());
    text.rectangle = rectangleOf(lines);
    // The rows past the last card line stay as a card starts: every cell empty.
    for (int row = 0; row < text.cardLines; ++row) {
        const std::string_view line = lines[std::size_t(row)];
        for (int column = 0; column < Card::Size; ++column) {
            const std::string_view field = cellField(line, column);
            text.card.setLoadedCell(column, row, field == "FREE" ? HitMarker : field);
        }
    }
    return text;
}

} // namespace

std::optional<CardText> readCardTextFile(const QString &path, ProgressReport *progress)
{
    RegularFile file(path);
    if (file.status() == RegularFile::Status::NotRegular)
        throw AppError(QStringLiteral("通常のファイルではないため読み込めません"));
    if (file.status() != RegularFile::Status::Open)
        throw AppError(openErrorMessage(file.error(), path));

    CardLineCollector collector;
    // A small file needs no block of the full size; the bytes are read over, never cleared.
    const std::size_t blockSize =
        std::size_t(std::clamp<qint64>(file.size() + 1, MinimumBlockSize, BlockSize));
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);
    for (;;) {
        const qint64 got = file.read(block.get(), qint64(blockSize));
        if (got < 0)
            throw AppError(fileErrorMessage(file.error()));
        if (got == 0) {
            collector.finish();
            break;
        }
        if (!collector.feed(block.get(), std::size_t(got)))
            break;
        if (progress && !progress->advance(file.position(), file.size()))
            return std::nullopt;
    }
    return cardTextOf(collector.cardLines());
}

CardText readCardText(QByteArrayView text)
{
    CardLineCollector collector;
    if (collector.feed(text.data(), std::size_t(text.size())))
        collector.finish();
    return cardTextOf(collector.cardLines());
}

CardText cardTextOfLines(const std::vector<std::string_view> &lines)
{
    std::vector<std::string> kept;
    for (std::size_t row = 0; row < lines.size() && row < std::size_t(Card::Size); ++row)
        kept.emplace_back(lines[row].substr(0, KeptPrefix));
    return cardTextOf(std::move(kept));
}

bool importCardText(Card &card, const QString &path, ProgressReport *progress)
{
    std::optional<CardText> text = readCardTextFile(path, progress);
    if (!text)
        return false;
    card = std::move(text->card);
    card.setShape(text->rectangle);
    // Outside the rectangle a card line holds blanks at most: no cells of the card.
    for (int column = 0; column < Card::Size; ++column)
        for (int row = 0; row < Card::Size; ++row)
            if (!text->rectangle.contains(column, row))
                card.setLoadedCell(column, row, {});
    return true;
}
