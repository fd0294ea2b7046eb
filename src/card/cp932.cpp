#include "card/cp932.h"

#include <algorithm>
#include <QStringDecoder>
#include <QStringEncoder>

namespace
{

constexpr auto CodePage = "Shift_JIS";

// Printable ASCII is the same in code page 932, and most texts are only that (numbers, dates);
// they skip the converter, whose first use loads its tables. Some control bytes differ.
bool isPrintableAscii(char16_t c)
{
    return c >= 0x20 && c <= 0x7E;
}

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

std::string toCp932(QStringView text, char replacement)
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    // With this flag the converter writes NUL bytes for a character it cannot hold, which no
    // character above ASCII becomes; so each such character is converted on its own.
    QStringEncoder encoder(CodePage, QStringConverter::Flag::ConvertInvalidToNull);
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += char(c);
            ++i;
            continue;
        }
        const qsizetype length =
            QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QByteArray encoded = encoder.encode(text.sliced(i, length));
        if (encoded.isEmpty() || encoded.contains('\0'))
            bytes += replacement;
        else
            bytes.append(encoded.constData(), std::size_t(encoded.size()));
        i += length;
    }
    return bytes;
}
