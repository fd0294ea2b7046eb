#include "card/saveddate.h"

#include "card/cp932.h"

#include <optional>

namespace
{

// The short date format's numeric fields: d, dd, M, MM, yy and yyyy between literal separators.
// Nothing when the format holds anything else (month names, quoted text), so the caller falls
// back to the locale's own parser.
std::optional<QDate> parseNumericDate(const QString &text, const QString &format)
{
    int day = -1, month = -1, year = -1;
    bool twoDigitYear = false;
    qsizetype t = 0;
    for (qsizetype f = 0; f < format.size();) {
        const QChar letter = format[f];
        if (letter.isLetter() || letter == u'\'') {
            qsizetype run = 1;
            while (f + run < format.size() && format[f + run] == letter)
                ++run;
            int *field = nullptr;
            if (letter == u'd' && run <= 2)
                field = &day;
            else if (letter == u'M' && run <= 2)
                field = &month;
            else if (letter == u'y' && (run == 2 || run == 4)) {
                field = &year;
                twoDigitYear = run == 2;
            } else
                return std::nullopt;
            const qsizetype maxDigits = letter == u'y' ? run : 2;
            qsizetype n = 0;
            while (n < maxDigits && t + n < text.size() && text[t + n].isDigit())
                ++n;
            if (n == 0 || (letter == u'y' && n != run))
                return std::nullopt;
            *field = text.mid(t, n).toInt();
            t += n;
            f += run;
        } else {
            if (t >= text.size() || text[t] != letter)
                return std::nullopt;
            ++t;
            ++f;
        }
    }
    if (t != text.size() || day < 0 || month < 0 || year < 0)
        return std::nullopt;
    if (twoDigitYear) {
        // The century that puts the year nearest to this one.
        const int thisYear = QDate::currentDate().year();
        year += 100 * ((thisYear - year + 50) / 100);
    }
    return QDate(year, month, day);
}

} // namespace

QString formatSavedDate(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, QLocale::ShortFormat);
}

QDate parseSavedDate(std::string_view text, const QLocale &locale)
{
    const QString value = fromCp932(text);
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    if (const auto date = parseNumericDate(value, format))
        return *date;
    return locale.toDate(value, format);
}

std::string statusText(const QDate &date, const QLocale &locale)
{
    return "Last Check Date " + toCp932(formatSavedDate(date, locale));
}
