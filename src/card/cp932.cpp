#include "card/cp932.h"

#include <algorithm>
#include <iterator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>
#include <unicode/uchar.h>

namespace
{

constexpr auto CodePage = "Shift_JIS";

// Printable ASCII is the same in code page 932, and most texts are only that (numbers, dates);
// they skip the converter, whose first use loads its tables. Some control bytes differ.
bool isPrintableAscii(char16_t c)
{
    return c >= 0x20 && c <= 0x7E;
}

// Where glibc's CP932 converter, which card texts are converted as, differs from Qt's code page
// 932 above ASCII: nine characters it gives the bytes of their look-alikes (the JIS forms of the
// wave dash, minus, dashes and currency signs), one it refuses, and the byte order mark and the
// tag characters, which it drops.
struct Correction {
    char32_t first;
    char32_t last;
    std::string_view bytes;
    bool converts = true;
};
constexpr Correction Corrections[] = {
    {0x00A2, 0x00A2, "\x81\x91"}, // ¢
    {0x00A3, 0x00A3, "\x81\x92"}, // £
    {0x00A5, 0x00A5, "\x5C"},     // ¥
    {0x00AC, 0x00AC, "\x81\xCA"}, // ¬
    {0x2014, 0x2014, "\x81\x5C"}, // em dash
    {0x2016, 0x2016, "\x81\x61"}, // ‖
    {0x203E, 0x203E, "\x7E"},     // overline
    {0x2212, 0x2212, "\x81\x7C"}, // minus
    {0x301C, 0x301C, "\x81\x60"}, // wave dash
    {0xF86F, 0xF86F, {}, false},  // a private-use character Qt's converter maps
    {0xFEFF, 0xFEFF, {}},         // byte order mark
    {0xE0000, 0xE007F, {}},       // tags
};

// "？", the full-width question mark.
constexpr auto WideMark = "\x81\x48";

} // namespace

QString fromCp932(std::string_view bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return isPrintableAscii(uchar(c)); }))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder decoder(CodePage);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string toCp932(const QString &text)
{
    if (std::all_of(text.begin(), text.end(),
                    [](QChar c) { return isPrintableAscii(c.unicode()); }))
        return text.toLatin1().toStdString();
    QStringEncoder encoder(CodePage);
    return QByteArray(encoder.encode(text)).toStdString();
}

std::string toCp932ByWidth(QStringView text)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    // With this flag the converter writes NUL bytes for a character it cannot hold, which no
    // character above ASCII becomes; so each such character is converted on its own.
    QStringEncoder encoder(CodePage, QStringConverter::Flag::ConvertInvalidToNull);
    // Appends the character at position i, length UTF-16 units long; false when the code page
    // lacks it.
    const auto append = [&](std::string &to, qsizetype i, qsizetype length) {
        const char32_t c =
            length == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (c < 0x80) {
            to += char(c);
            return true;
        }
        if (const auto corrected = std::find_if(
                std::begin(Corrections), std::end(Corrections),
                [c](const Correction &entry) { return entry.first <= c && c <= entry.last; });
            corrected != std::end(Corrections)) {
            to += corrected->bytes;
            return corrected->converts;
        }
        if (QChar::isSurrogate(c))
            return false;
        const QByteArray encoded = encoder.encode(text.sliced(i, length));
        to.append(encoded.constData(), std::size_t(encoded.size()));
        return !encoded.isEmpty() && !encoded.contains('\0');
    };

    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    std::string grapheme;
    for (qsizetype start = 0, end = 0; start < text.size(); start = end) {
        end = graphemes.toNextBoundary();
        // Qt's finder may split a character outside the basic plane (seen with U+111E1); the
        // grapheme goes on to a boundary between characters.
        while (end > 0 && end < text.size() && text[end - 1].isHighSurrogate() &&
               text[end].isLowSurrogate())
            end = graphemes.toNextBoundary();
        if (end <= start)
            end = text.size();
        grapheme.clear();
        bool whole = true;
        for (qsizetype i = start; i < end && whole;) {
            const qsizetype length =
                text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate() ? 2 : 1;
            whole = append(grapheme, i, length);
            i += length;
        }
        if (whole) {
            bytes += grapheme;
            continue;
        }
        const char32_t first = text[start].isHighSurrogate() && start + 1 < end
                                   ? QChar::surrogateToUcs4(text[start], text[start + 1])
                                   : text[start].unicode();
        const auto width = u_getIntPropertyValue(UChar32(first), UCHAR_EAST_ASIAN_WIDTH);
        bytes += width == U_EA_WIDE || width == U_EA_FULLWIDTH ? WideMark : "?";
    }
    return bytes;
}
