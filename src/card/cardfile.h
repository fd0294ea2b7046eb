#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <string>
#include <string_view>

class Card;
class WindowInterface;

// The card file: an INI file in the current directory that keeps the card, its hit marks, the
// card-present flag and the date of the last save between runs.

// The name the card file is read under and the name a new one is created under; the two name
// one file, found whatever the case of its name.
inline constexpr auto CardFileReadName = "Quorvel.ini";
inline constexpr auto CardFileWriteName = "QUORVEL.ini";

// The path of the card file in dir: an existing file whose name matches without regard to case,
// else dir + "/" + name. The same existing file is found for either name.
QString resolveCardFile(const QString &dir, const QString &name);

// "|" followed by each cell text of row r and "|"; texts shorter than four bytes are padded with
// blanks in front so that no later field shifts when the row is read back, and CR and LF bytes
// are written as blanks so that the row stays on its one line.
std::string rowText(const Card &card, int row);

// The cell field of column c of a row text: at most four bytes from offset 5 * c + 1.
std::string_view cellField(std::string_view rowText, int column);

// The card-present flag: a whole number other than 0 that fits in 32 bits, in decimal with an
// optional sign or in hexadecimal after "$" or "0x".
bool readFlag(std::string_view value);

// The last-saved date in the locale's short date format, and back; a two-digit year is read in
// the century nearest to today. An unparsable text gives an invalid date.
QString formatSavedDate(const QDate &date, const QLocale &locale);
QDate parseSavedDate(std::string_view text, const QLocale &locale);

// "Last Check Date " followed by the date in the locale's short date format.
std::string statusText(const QDate &date, const QLocale &locale);

// Start-up: fills the card from the card file in dir and shows its last-saved date in the first
// panel, or, when the file holds no card, hands over to the card import. Writes nothing.
void loadCardAtStartup(Card &card, WindowInterface &window, const QString &dir,
                       const QLocale &locale = QLocale::system());

// Close: asks whether to save the card, else whether to initialise the card file, else says the
// file stays as it is. Throws AppError("<path> に書き込めません") when the file cannot be
// replaced; the old file then stays exactly as it was.
void closeCardFile(const Card &card, WindowInterface &window, const QString &dir,
                   const QLocale &locale = QLocale::system());
