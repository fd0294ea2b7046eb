#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

// The card file's last-saved date: written in the locale's short date format, read back in the
// same format, and shown in the status bar after a load.

QString formatSavedDate(const QDate &date, const QLocale &locale);

// A two-digit year is read in the century that puts it nearest to this year. An unparsable text
// gives an invalid date.
QDate parseSavedDate(std::string_view text, const QLocale &locale);

// "Last Check Date " followed by the date in the locale's short date format.
std::string statusText(const QDate &date, const QLocale &locale);
