#pragma once

#include <string>
#include <string_view>

class Card;

// The row format that the card file and the card text file share: a row text is "|" followed by
// each cell text of the row and "|", and a reader cuts the cell field of column c from the bytes
// at offset 5 * c + 1 without looking for the bars.

// The bytes of one cell field; a cell of this width keeps every later field of its row in place.
inline constexpr int FieldWidth = 4;

// A cell text as a row text holds it: shorter than FieldWidth, with blanks in front up to it, so
// that no later field shifts when the row is read back. Longer texts stay whole.
std::string paddedField(std::string_view cellText);

// A cell text as a row text writes it: padded as above, and CR and LF bytes written as blanks so
// that the row stays on its one line.
std::string writtenField(std::string_view cellText);

// The row text of row r: each cell as writtenField gives it, and blanks outside the card's shape
// whatever its cells there hold.
std::string rowText(const Card &card, int row);
// The same for the kept texts of row r.
std::string keptRowText(const Card &card, int row);

// The cell field of column c of a row text: at most FieldWidth bytes from offset 5 * c + 1,
// empty when the text ends before it.
std::string_view cellField(std::string_view rowText, int column);
