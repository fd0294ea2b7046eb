// What the card file's fuzz targets share: a folder for the real files, a file written there, the
// locale of an input, and today's date text as a save writes it.
#pragma once

#include "card/cp932.h"
#include "cardfile/saveddate.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <string>

// The folder of the real files, for the whole run.
inline QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Writes size bytes at data to path, or aborts.
inline void writeCardFile(const QString &path, const std::uint8_t *data, std::size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        std::abort();
}

// Today's date, and its text as a save writes it in a locale: the same for every input run in that
// locale, so worked out again only when the day changes.
struct Today {
    QDate date;
    std::string savedDate;
};

inline const Today &today(const QLocale &locale, Today &day)
{
    if (const QDate now = QDate::currentDate(); day.date != now)
        day = {now, toCp932(formatSavedDate(now, locale))};
    return day;
}

// The locale an input of size bytes is read and saved in, and today's date text in it.
struct InputLocale {
    const QLocale &locale;
    const Today &today;
};

inline InputLocale inputLocale(std::size_t size)
{
    static const QLocale locales[] = {QLocale("ja_JP"), QLocale("en_US"), QLocale("de_DE")};
    static Today days[std::size(locales)];
    const std::size_t at = size % std::size(locales);
    return {locales[at], today(locales[at], days[at])};
}
