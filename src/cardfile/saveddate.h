#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

// The card file's last-saved date: written in the locale's short date format, read back in the
// same format, and shown in the status bar after a load.

// The locale's short date form where it fits code page 932 and reads back as date; otherwise the
// same fields in ASCII digits with a four-digit year (for locales with their own digits, bidi
// marks or text the reader cannot pass). Whatever the locale, parseSavedDate reads it back.
QString formatSavedDate(const QDate &date, const QLocale &locale);

// Reads the locale's short form (a two-digit year in the century nearest to this year), its
// ASCII-digit form, and what another locale wrote where the text is unambiguous: "15 Dec 2026",
// a four-digit year first, or a four-digit year last with only one reading of day and month.
// Anything else gives an invalid date.
QDate parseSavedDate(std::string_view text, const QLocale &locale);

// "Last Check Date " followed by the date as formatSavedDate writes it.
std::string statusText(const QDate &date, const QLocale &locale);
