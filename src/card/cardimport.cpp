#include "card/cardimport.h"

#include "card/apperror.h"
#include "card/card.h"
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
// Where the last cell field ends (byte 45); nothing after it is ever looked at.
constexpr std::size_t KeptPrefix = 5 * (Card::Size - 1) + 1 + FieldWidth;
constexpr std::size_t BlockSize = 64 * 1024;

// The first byte in [p, end) that ends a line (CR or LF) or the text; end if none. Vectorised
// where SSE2 is there, like the other scans here, since they are nearly all of the import's work.
inline const char *findLineEnd(const char *p, const char *end)
{
#ifdef __SSE2__
    // LF (0x0A) and Ctrl-Z (0x1A) differ only in bit 4: with that bit set, one comparison finds
    // both, and the scan stays at two comparisons a block.
    const __m128i bit4 = _mm_set1_epi8(0x10);
    const __m128i lineFeedOrEndOfText = _mm_set1_epi8(EndOfText);
    const __m128i carriageReturn = _mm_set1_epi8(CarriageReturn);
    // One bit for each of the sixteen bytes at q that is one of the three.
    const auto mask = [&](const char *q) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
        return std::uint64_t(unsigned(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(bytes, bit4), lineFeedOrEndOfText),
                         _mm_cmpeq_epi8(bytes, carriageReturn)))));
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
        if (*p == CarriageReturn || *p == LineFeed || *p == EndOfText)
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

// Where a look from outside a card line stops: at the first bar or Ctrl-Z in what was looked at
// (or its end), with the last line end before that.
struct LookAhead {
    const char *stop;
    const char *lastLineEnd; // nullptr if no CR or LF comes before stop
};

// Looks through [p, end) for the first bar or Ctrl-Z and the last CR or LF before it. Outside a
// card line only a bar or Ctrl-Z can change what the import keeps, so every line that ends before
// them is passed over without a look at each. One pass over the bytes: it only notes the last 64
// bytes that held a line end, and the exact line end is then sought in at most two such spans.
inline LookAhead lookAhead(const char *p, const char *end)
{
    const char *lineEndSpan = nullptr; // 64 bytes holding the last line end seen so far
#ifdef __SSE2__
    const __m128i bar = _mm_set1_epi8(Bar);
    const __m128i endOfText = _mm_set1_epi8(EndOfText);
    const __m128i carriageReturn = _mm_set1_epi8(CarriageReturn);
    const __m128i lineFeed = _mm_set1_epi8(LineFeed);
    for (; end - p >= 64; p += 64) {
        __m128i stops = _mm_setzero_si128();
        __m128i ends = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * i));
            stops = _mm_or_si128(
                stops, _mm_or_si128(_mm_cmpeq_epi8(bytes, bar), _mm_cmpeq_epi8(bytes, endOfText)));
            ends = _mm_or_si128(ends, _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn),
                                                   _mm_cmpeq_epi8(bytes, lineFeed)));
        }
        if (_mm_movemask_epi8(stops) != 0)
            break;
        lineEndSpan = _mm_movemask_epi8(ends) != 0 ? p : lineEndSpan;
    }
#endif
    // The rest, from the 64 bytes that held a stop, if any: the stop is in them or in the few
    // bytes after.
    const char *const stop = findBarOrEndOfText(p, end);
    const char *lastLineEnd = findLastLineEnd(p, stop);
    if (!lastLineEnd && lineEndSpan)
        lastLineEnd = findLastLineEnd(lineEndSpan, lineEndSpan + 64);
    return {stop, lastLineEnd};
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
        while (p != end) {
            if (m_cardLines.size() == Card::Size)
                // Every row is taken: nothing further can change the card.
                return false;
            if (!m_isCardLine) {
                // Every line that ends before the next bar or Ctrl-Z holds no bar, so none of
                // them is a card line: go straight to the last line end before it.
                const auto [next, lastEnd] = lookAhead(p, end);
                if (next != end && *next == EndOfText)
                    // The current line, cut short here, holds no bar either.
                    return false;
                if (lastEnd) {
                    // A CR LF in this block ends at its LF, which is the last line end then; a
                    // CR last in the block leaves an LF first in the next to end an empty line.
                    m_prefix.clear();
                    lineStart = lastEnd + 1;
                }
                if (next == end)
                    break;
                // The line that holds the bar is a card line; the next scan goes on from the bar.
                m_isCardLine = true;
                p = next;
                continue;
            }
            // Inside a card line: on to its end, or to the end of the text.
            const char *const stop = findLineEnd(p, end);
            if (stop == end)
                break;
            keep(lineStart, stop);
            if (*stop == EndOfText) {
                finish();
                return false;
            }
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

bool importCardText(Card &card, const QString &path, ProgressReport *progress)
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
            return false;
    }

    const auto &lines = collector.cardLines();
    for (int row = 0; row < Card::Size; ++row) {
        const std::string_view line =
            std::size_t(row) < lines.size() ? lines[row] : std::string_view();
        for (int column = 0; column < Card::Size; ++column) {
            const std::string_view field = cellField(line, column);
            card.setCell(column, row, std::string(field == "FREE" ? HitMarker : field));
        }
    }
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
