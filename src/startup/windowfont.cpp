#include "startup/windowfont.h"

#include <QString>
#include <QStringList>

QFont windowFont()
{
    QFont font;
    // The second face stands in where the first is not installed.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setPixelSize(12);
    return font;
}
