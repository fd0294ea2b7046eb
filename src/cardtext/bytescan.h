#pragma once

// Byte scanners for the card text import and the search for a card in a page: they find the few
// bytes that matter in a block of text (line ends, Ctrl-Z, bars, bytes beyond ASCII). Vectorised
// where SSE2 is there, since these scans are nearly all of the import's work; inline, because the
// import calls them once per line.

#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ByteScan
{

inline constexpr char CarriageReturn = '\r';
inline constexpr char LineFeed = '\n';
inline constexpr char EndOfText = 26; // Ctrl-Z
inline constexpr char Bar = '|';

// The first byte in [p, end) that ends a line (CR or LF) or the text, or, with withBar, a bar; end
// if none.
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

// Whether any byte in [p, end) lies beyond ASCII.
inline bool holdsNonAscii(const char *p, const char *end)
{
#ifdef __SSE2__
    // A byte beyond ASCII has its top bit set, which is what the mask gathers.
    for (; end - p >= 64; p += 64) {
        const auto load = [](const char *q) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
        };
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(load(p), load(p + 16)),
                                           _mm_or_si128(load(p + 32), load(p + 48)))) != 0)
            return true;
    }
    for (; end - p >= 16; p += 16)
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))) != 0)
            return true;
#endif
    for (; p != end; ++p)
        if (static_cast<unsigned char>(*p) > 127)
            return true;
    return false;
}

} // namespace ByteScan
