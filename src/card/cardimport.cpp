#include "card/cardimport.h"

#include "card/apperror.h"
#include "card/card.h"
#include "card/cardtextencoding.h"
#include "card/regularfile.h"
#include "card/rowformat.h"
#include "card/windowinterface.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char EndOfText = 26; // Ctrl-Z
constexpr char Bar = '|';
// Where the last cell field ends (byte 45); nothing after it is ever looked at, once a line in
// UTF-8 has become code page 932, so enough is kept for a line of UTF-8.
constexpr std::size_t KeptPrefix = (5 * (Card::Size - 1) + 1 + FieldWidth) * Utf8BytesPerCp932Byte;
constexpr std::size_t BlockSize = 64 * 1024;
// A line without a bar shorter than this starts the skimming of the rest of its block.
constexpr std::size_t SkimAfterLineOf = 256;

// The first byte in [p, end) that ends a line (CR or LF) or the text, or, with withBar, a bar; end
// if none. Vectorised where SSE2 is there, since this scan is nearly all of the import's work.
inline const char *findSignificant(const char *p, const char *end, bool withBar)
{
#ifdef __SSE2__
    // LF (0x0A) and Ctrl-Z (0x1A) differ only in bit 4: with that bit set, one comparison finds
    // both, and the scan stays at three comparisons a block.
    const __m128i bit4 = _mm_set1_epi8(0x10);
    const __m128i lineFeedOrEndOfText = _mm_set1_epi8(EndOfText);
    const __m128i carriageReturn = _mm_set1_epi8(CarriageReturn);
    // Without the bar, the third comparison looks for CR once more.
    const __m128i bar = _mm_set1_epi8(withBar ? Bar : CarriageReturn);
    // One bit for each of the sixteen bytes at q that is one of the four.
    const auto mask = [&](const char *q) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
        return std::uint64_t(unsigned(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(bytes, bit4), lineFeedOrEndOfText),
                         _mm_cmpeq_epi8(bytes, carriageReturn)),
            _mm_cmpeq_epi8(bytes, bar)))));
    };
    for (; end - p >= 64; p += 64) {
        const std::uint64_t found =
            mask(p) | mask(p + 16) << 16 | mask(p + 32) << 32 | mask(p + 48) << 48;
        if (found != 0)
            return p + __builtin_ctzll(found);
    }
    for (; end - p >= 16; p += 16)
        if (const std::uint64_t found = mask(p))
            return p + __builtin_ctzll(found);
#endif
    for (; p != end; ++p)
        if (*p == CarriageReturn || *p == LineFeed || *p == EndOfText || (withBar && *p == Bar))
            return p;
    return end;
}

#ifdef __SSE2__
// One bit for each of the sixteen bytes at q that equals a or b.
inline unsigned matchMask(const char *q, __m128i a, __m128i b)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
    return unsigned(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b))));
}
#endif

// The first bar or Ctrl-Z in [p, end); end if none.
inline const char *findBarOrEndOfText(const char *p, const char *end)
{
#ifdef __SSE2__
    const __m128i bar = _mm_set1_epi8(Bar);
    const __m128i endOfText = _mm_set1_epi8(EndOfText);
    for (; end - p >= 64; p += 64) {
        const std::uint64_t found = std::uint64_t(matchMask(p, bar, endOfText)) |
                                    std::uint64_t(matchMask(p + 16, bar, endOfText)) << 16 |
                                    std::uint64_t(matchMask(p + 32, bar, endOfText)) << 32 |
                                    std::uint64_t(matchMask(p + 48, bar, endOfText)) << 48;
        if (found != 0)
            return p + __builtin_ctzll(found);
    }
    for (; end - p >= 16; p += 16)
        if (const unsigned found = matchMask(p, bar, endOfText))
            return p + __builtin_ctz(found);
#endif
    for (; p != end; ++p)
        if (*p == Bar || *p == EndOfText)
            return p;
    return end;
}

// The last CR or LF in [begin, end); nullptr if none.
inline const char *findLastLineEnd(const char *begin, const char *end)
{
#ifdef __SSE2__
    const __m128i carriageReturn = _mm_set1_epi8(CarriageReturn);
    const __m128i lineFeed = _mm_set1_epi8(LineFeed);
    const auto mask = [&](const char *q) {
        return std::uint64_t(matchMask(q, carriageReturn, lineFeed));
    };
    for (; end - begin >= 64; end -= 64) {
        const char *const q = end - 64;
        const std::uint64_t found =
            mask(q) | mask(q + 16) << 16 | mask(q + 32) << 32 | mask(q + 48) << 48;
        if (found != 0)
            return q + (63 - __builtin_clzll(found));
    }
    for (; end - begin >= 16; end -= 16)
        if (const unsigned found = matchMask(end - 16, carriageReturn, lineFeed))
            return end - 16 + (31 - __builtin_clz(found));
#endif
    while (end != begin) {
        --end;
        if (*end == CarriageReturn || *end == LineFeed)
            return end;
    }
    return nullptr;
}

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

// The message for an open of path that failed with errno value error. The system reports a
// missing folder, and a name that the dialog could only show with replacement characters (bytes
// that are not UTF-8), as a missing file; both are faults of the name the user gave.
QString openErrorMessage(int error, const QString &path)
{
    if (error == ENOENT) {
        const bool nameCarried = !path.contains(QChar::ReplacementCharacter) &&
                                 QFile::decodeName(QFile::encodeName(path)) == path;
        if (!nameCarried || !QFileInfo(path).absoluteDir().exists())
            return fileErrorMessage(ENOTDIR);
    }
    return fileErrorMessage(error);
}

// The card of the card lines collected from a card text.
CardText cardTextOf(std::vector<std::string> lines)
{
    convertUtf8CardLines(lines, KeptPrefix);
    CardText text;
    text.cardLines = int(lines.size());
    for (int row = 0; row < Card::Size; ++row) {
        const std::string_view line =
            std::size_t(row) < lines.size() ? lines[std::size_t(row)] : std::string_view();
        for (int column = 0; column < Card::Size; ++column) {
            const std::string_view field = cellField(line, column);
            text.card.setLoadedCell(column, row, std::string(field == "FREE" ? HitMarker : field));
        }
    }
    return text;
}

} // namespace

QString fileErrorMessage(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルが見つかりません");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return QStringLiteral("不正なファイル名です");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("オープンしたファイルが多すぎます");
    case EACCES:
    case EPERM:
    case EISDIR:
        return QStringLiteral("ファイルへのアクセスが拒否されました");
    default:
        return QStringLiteral("I/O エラー (%1)").arg(error);
    }
}

std::optional<CardText> readCardTextFile(const QString &path, ProgressReport *progress)
{
    RegularFile file(path);
    if (file.status() == RegularFile::Status::NotRegular)
        throw AppError(QStringLiteral("通常のファイルではないため読み込めません"));
    if (file.status() != RegularFile::Status::Open)
        throw AppError(openErrorMessage(file.error(), path));

    CardLineCollector collector;
    std::vector<char> block(BlockSize);
    for (;;) {
        const qint64 got = file.read(block.data(), qint64(block.size()));
        if (got < 0)
            throw AppError(fileErrorMessage(file.error()));
        if (got == 0) {
            collector.finish();
            break;
        }
        if (!collector.feed(block.data(), std::size_t(got)))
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

bool importCardText(Card &card, const QString &path, ProgressReport *progress)
{
    std::optional<CardText> text = readCardTextFile(path, progress);
    if (!text)
        return false;
    card = std::move(text->card);
    return true;
}

void runCardImport(Card &card, WindowInterface &window)
{
    window.messageDialog(WindowInterface::DialogKind::Confirmation,
                         QStringLiteral("INIFILEにビンゴデータがありません。"),
                         WindowInterface::Buttons::Ok);
    if (const auto path = window.chooseCardTextFile()) {
        const auto progress =
            window.startProgress(QStringLiteral("%1 を読み込んでいます…").arg(*path));
        importCardText(card, *path, progress.get());
    }
}
