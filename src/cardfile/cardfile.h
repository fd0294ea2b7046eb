#pragma once

#include "card/card.h"
#include "durable/durablefile.h"

#include <array>
#include <optional>
#include <QLocale>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

class IniDocument;
class ProgressReport;

// The card file: an INI file in the current directory that keeps the card, its hit marks, the
// card-present flag and the date of the last save between runs. Its own section [Numbers] keeps
// the nine row texts of the card's kept texts (the numbers of its marked cells) in the row format
// of [RowData]; it is there only while some marked cell's number is known. Its section
// [CardShape] (Rows=, Columns=, each 3 to 9) names the shape of a card that is not 9 x 9; the rows
// still hold nine fields each, those outside the shape blank. Other readers of the file ignore
// both, and see a 9 x 9 card with the same cells.

// The name the card file is read under and the name a new one is created under; the two name
// one file, found whatever the case of its name.
inline constexpr auto CardFileReadName = "Quorvel.ini";
inline constexpr auto CardFileWriteName = "QUORVEL.ini";

// The path of the card file in dir: an existing file whose name matches without regard to case,
// else dir + "/" + name. The same existing file is found for either name.
QString resolveCardFile(const QString &dir, const QString &name);

// Whether the names in dir can be listed: where they cannot, the card file cannot be found
// whatever the case of its name, and a save would not know which file it replaces.
bool canListFolder(const QString &dir);

// The card-present flag: a whole number other than 0 that fits in 32 bits, in decimal with an
// optional sign or in hexadecimal after "$" or "0x".
bool readFlag(std::string_view value);

// The card file in a folder as a start-up reads it, read once; only the card's own values are
// kept. A missing or unreadable file, one that is no regular file, and one whose read the user
// cancelled through progress read as one without a card: every value is its default.
class CardFile
{
public:
    static CardFile read(const QString &dir, ProgressReport *progress = nullptr);
    // The same for the card file at path, whatever its name.
    static CardFile readFile(const QString &path, ProgressReport *progress = nullptr);
    // The values of a card file's text, as read() takes them from the file.
    static CardFile fromText(std::string_view text);
    // The same from the values of the card file's keys, read in their order: the flag, the date,
    // the nine rows of [RowData], the nine rows of [Numbers], then [CardShape]'s Rows and Columns
    // (where values holds them).
    static CardFile fromValues(std::vector<std::optional<std::string>> values);

    // The card-present flag is set.
    bool holdsCard() const;
    // The row text kept for row r, 0 <= r < 9: "0000" where its key is missing.
    const std::string &storedRowText(int row) const;
    // The row text of the kept texts of row r: its [Numbers] row, or storedRowText(r) where that
    // row is missing or where an unmarked cell of the stored row differs from it (the file was
    // changed by a program that does not know the numbers: the stored row wins).
    const std::string &storedNumbersText(int row) const;
    // The card the file keeps: each cell from storedRowText, its kept text from
    // storedNumbersText, and the stored shape, its cells outside empty, unless a cell outside it
    // holds text (the file was saved since as 9 x 9): then 9 x 9.
    Card card() const;
    // The shape of card(), worked out without its cells.
    CardShape cardShape() const;
    // The shape that [CardShape] names: 9 x 9 where it is missing or either side is not a digit
    // from 3 to 9.
    CardShape storedShape() const;
    // The last-saved date as it was written; empty where it is missing.
    std::string savedDateText() const;

    // A card file of these values alone, which reads back as these values: the rows, the
    // numbers where they differ from the rows, the shape where it is not 9 x 9, the flag ("1" or
    // "0") and the date where there is one. Every other line of the file is left out.
    std::string ownValuesText() const;

private:
    CardFile() = default;

    bool m_holdsCard = false;
    std::array<std::string, 9> m_rows;
    // A row's [Numbers] text only where it belongs to the stored row and differs from it.
    std::array<std::optional<std::string>, 9> m_numbers;
    std::string m_savedDate;
    CardShape m_shape;
};

// The writes replace the card file in one step (writeFileDurably, through files) and keep every
// line of it that they do not change; when they return, the new file and its folder are on the
// disk. Each throws AppError("<path> に書き込めません") when the file cannot be replaced, also
// when it is no regular file or cannot be read whole; the old file then stays exactly as it was,
// except after a failed flush of the folder, when the new file may already be in place. The path
// is the card file found, or the name a save creates where none was found. Where dir itself is
// gone, the message adds that the folder no longer exists; where its names cannot be listed, that
// the folder cannot be read, and nothing is written.

// Writes the card's nine row texts (cells outside its shape blank), the flag "1", today's date in
// the locale's short format and the shape, or else erases [CardShape] for a 9 x 9 card; then the
// nine rows of its kept texts to [Numbers] when some marked cell's number is known, or else erases
// [Numbers]. Before the new text replaces the file it is read back as a start-up reads it: where
// that gives another card than cardAsSaved(card), nothing is replaced, and the AppError names the
// first cell that differs, or the shape.
void saveCardFile(const Card &card, const QString &dir, const QLocale &locale,
                  FileSystem &files = systemFileSystem());
// The card that a card file written with card gives back: its shape, each cell and kept text as a
// row text writes it (writtenField), empty ("") outside the shape; where no marked cell's number is
// known, or where an unmarked cell of a row differs from its kept text, the row's kept texts are
// its cells, as a read takes them.
Card cardAsSaved(const Card &card);
// What a card file read back after a save of card gives back wrong, as the save's error says it:
// the shape where it differs, else the first cell that differs (firstCellNotReadBack); empty where
// all comes back.
QString readBackFault(const CardFile &readBack, const Card &card);
// The first cell, row by row, where the card file read gives back another cell or kept text than
// cardAsSaved(card); 0 where the flag does not read as set; -1 where all comes back.
int firstCellNotReadBack(const CardFile &readBack, const Card &card);
// The change saveCardFile makes to the card file's text, with savedDate (code page 932) as the
// last-saved date: saveCardFile gives today's in the locale's short format (formatSavedDate).
void writeCardValues(IniDocument &ini, const Card &card, std::string_view savedDate);

// Erases the rows, the numbers, the shape and the date and writes the flag "0".
void initialiseCardFile(const QString &dir, FileSystem &files = systemFileSystem());
