#include "card/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace
{
constexpr auto CodePage = "Shift_JIS";
}

QString fromCp932(std::string_view bytes)
{
    QStringDecoder decoder(CodePage);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string toCp932(const QString &text)
{
    QStringEncoder encoder(CodePage);
    return QByteArray(encoder.encode(text)).toStdString();
}
