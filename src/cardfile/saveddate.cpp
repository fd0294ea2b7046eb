#include "cardfile/saveddate.h"

#include "card/cp932.h"

#include <algorithm>
#include <array>
#include <optional>
#include <QStringEncoder>
#include <vector>

namespace
{

// One piece of a date format: a field (d, dd, M, MM, MMM..., yy, yyyy, and others Qt knows) or a
// literal text between fields, quotes taken off.
struct FormatPiece {
    QChar letter; // the field's letter; null for a literal
    qsizetype run = 0;
    QString literal;
};

std::vector<FormatPiece> splitFormat(const QString &format)
{
    std::vector<FormatPiece> pieces;
    const auto appendLiteral = [&](const QString &text) {
        if (pieces.empty() || !pieces.back().letter.isNull())
            pieces.push_back({});
        pieces.back().literal += text;
    };
    for (qsizetype f = 0; f < format.size();) {
        const QChar c = format[f];
        if (c == u'\'') {
            // A quoted literal; two quotes in a row are one quote, inside or outside quotes.
            if (f + 1 < format.size() && format[f + 1] == u'\'') {
                appendLiteral(QStringLiteral("'"));
                f += 2;
                continue;
            }
            QString text;
            for (++f; f < format.size(); ++f) {
                if (format[f] == u'\'') {
                    if (f + 1 < format.size() && format[f + 1] == u'\'') {
                        text += u'\'';
                        ++f;
                        continue;
                    }
                    ++f;
                    break;
                }
                text += format[f];
            }
            appendLiteral(text);
        } else if (c.isLetter()) {
            qsizetype run = 1;
            while (f + run < format.size() && format[f + run] == c)
                ++run;
            pieces.push_back({c, run, {}});
            f += run;
        } else {
            appendLiteral(QString(c));
            ++f;
        }
    }
    return pieces;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The year of a two-digit year in the century that puts it nearest to this year.
int nearestYear(int twoDigits)
{
    const int thisYear = QDate::currentDate().year();
    return twoDigits + 100 * ((thisYear - twoDigits + 50) / 100);
}

bool isNumericField(const FormatPiece &piece)
{
    return (piece.letter == u'd' && piece.run <= 2) || (piece.letter == u'M' && piece.run <= 2) ||
           (piece.letter == u'y' && (piece.run == 2 || piece.run == 4));
}

// Whether a format's pieces have only numeric fields (d, dd, M, MM, yy, yyyy) between literals.
bool isNumericFormat(const std::vector<FormatPiece> &format)
{
    for (const FormatPiece &piece : format)
        if (!piece.letter.isNull() && !isNumericField(piece))
            return false;
    return true;
}

// text read with a numeric format's pieces, in ASCII digits; a two-digit year in the century
// nearest to this year. An invalid date when the text does not match.
QDate parseNumericDate(const QString &text, const std::vector<FormatPiece> &format)
{
    int day = -1, month = -1, year = -1;
    qsizetype t = 0;
    for (const FormatPiece &piece : format) {
        if (piece.letter.isNull()) {
            if (text.mid(t, piece.literal.size()) != piece.literal)
                return {};
            t += piece.literal.size();
            continue;
        }
        if (!isNumericField(piece))
            return {};
        int &field = piece.letter == u'd' ? day : piece.letter == u'M' ? month : year;
        const qsizetype maxDigits = piece.letter == u'y' ? piece.run : 2;
        qsizetype n = 0;
        while (n < maxDigits && t + n < text.size() && isAsciiDigit(text[t + n]))
            ++n;
        if (n == 0 || (piece.letter == u'y' && n != piece.run))
            return {};
        field = text.mid(t, n).toInt();
        if (piece.letter == u'y' && piece.run == 2)
            field = nearestYear(field);
        t += n;
    }
    if (t != text.size() || day < 0 || month < 0 || year < 0)
        return {};
    return QDate(year, month, day);
}

// The locale's short date format reduced to ASCII digits in the same order: day and month as the
// format has them (a month name becomes MM), the year in four digits, and between the fields the
// format's printable ASCII punctuation ("/" where none is left). Bidi marks, native separators and
// quoted words drop out.
QString numericFormat(const QString &shortFormat)
{
    QString format;
    QString separator;
    bool fieldSeen = false;
    for (const FormatPiece &piece : splitFormat(shortFormat)) {
        if (piece.letter.isNull()) {
            for (const QChar c : piece.literal)
                if (c.unicode() > 0x20 && c.unicode() < 0x7F && !c.isLetterOrNumber() && c != u'\'')
                    separator += c;
            continue;
        }
        QString field;
        if (piece.letter == u'd' && piece.run <= 2)
            field = QString(piece.run, u'd');
        else if (piece.letter == u'M')
            field = piece.run <= 2 ? QString(piece.run, u'M') : QStringLiteral("MM");
        else if (piece.letter == u'y')
            field = QStringLiteral("yyyy");
        else
            continue; // a weekday name or anything else that is no part of the date's numbers
        if (fieldSeen)
            format += separator.isEmpty() ? QStringLiteral("/") : separator;
        format += field;
        separator.clear();
        fieldSeen = true;
    }
    return format;
}

// Three groups of ASCII digits with one run of punctuation or blanks between each two, and none
// around them but blanks or a final "." or other punctuation run. Nothing for any other text.
std::optional<std::array<QString, 3>> digitGroups(const QString &text)
{
    std::array<QString, 3> groups;
    std::size_t group = 0;
    bool inDigits = false;
    for (const QChar c : text.trimmed()) {
        if (isAsciiDigit(c)) {
            if (!inDigits) {
                if (group == groups.size())
                    return std::nullopt;
                inDigits = true;
                ++group;
            }
            groups[group - 1] += c;
        } else {
            if (c.isLetterOrNumber() || group == 0)
                return std::nullopt;
            inDigits = false;
        }
    }
    if (group != groups.size())
        return std::nullopt;
    return groups;
}

// A date written under some other locale, where the text leaves no doubt: the C locale's form
// ("15 Dec 2026"), a four-digit year first (year, month, day), or a four-digit year last where
// only one of day-month and month-day gives a date, or both give the same.
QDate parseUnambiguousDate(const QString &text)
{
    const QLocale c = QLocale::c();
    if (const QDate date = c.toDate(text, c.dateFormat(QLocale::ShortFormat)); date.isValid())
        return date;
    const auto groups = digitGroups(text);
    if (!groups)
        return {};
    const auto &[first, second, third] = *groups;
    if (second.size() > 2)
        return {};
    if (first.size() == 4 && third.size() <= 2)
        return QDate(first.toInt(), second.toInt(), third.toInt());
    if (third.size() != 4 || first.size() > 2)
        return {};
    const QDate dayFirst(third.toInt(), second.toInt(), first.toInt());
    const QDate monthFirst(third.toInt(), first.toInt(), second.toInt());
    if (dayFirst.isValid() && monthFirst.isValid() && dayFirst != monthFirst)
        return {};
    return dayFirst.isValid() ? dayFirst : monthFirst;
}

// Whether text goes into code page 932 and comes back unchanged.
bool fitsCp932(const QString &text)
{
    // Printable ASCII is the same in code page 932; only other texts need the converter, whose
    // first use loads its tables.
    if (std::all_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; }))
        return true;
    QStringEncoder encoder("Shift_JIS");
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && fromCp932(std::string_view(bytes.data(), bytes.size())) == text;
}

} // namespace

QString formatSavedDate(const QDate &date, const QLocale &locale)
{
    const QString text = locale.toString(date, QLocale::ShortFormat);
    if (fitsCp932(text) && parseSavedDate(toCp932(text), locale) == date)
        return text;
    return date.toString(numericFormat(locale.dateFormat(QLocale::ShortFormat)));
}

QDate parseSavedDate(std::string_view text, const QLocale &locale)
{
    const QString value = fromCp932(text);
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    // The locale's own form first, then its form in ASCII digits, then what any locale may have
    // written. Qt's parser reads two-digit years in the 1900s, so it only gets the formats with
    // names in them.
    const std::vector<FormatPiece> pieces = splitFormat(format);
    const QDate own =
        isNumericFormat(pieces) ? parseNumericDate(value, pieces) : locale.toDate(value, format);
    if (own.isValid())
        return own;
    if (const QDate date = parseNumericDate(value, splitFormat(numericFormat(format)));
        date.isValid())
        return date;
    return parseUnambiguousDate(value);
}

std::string statusText(const QDate &date, const QLocale &locale)
{
    return "Last Check Date " + toCp932(formatSavedDate(date, locale));
}
