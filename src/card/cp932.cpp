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
