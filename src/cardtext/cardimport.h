#pragma once

#include "card/card.h"

#include <optional>
#include <QByteArrayView>
#include <QString>
#include <string_view>
#include <vector>

class ProgressReport;

// A card text read by the rules below: its card, with each cell's kept text the same as the cell,
// and how many card lines (0 to 9) it held.
struct CardText {
    Card card;
    int cardLines = 0;
    // The shape of card lines that form one whole rectangle: 3 to 9 lines, each of the same 3 to
    // 9 cells, "|" at its start and after each cell, and nothing after the last but blanks.
    // 9 x 9 for any other lines; the card itself is 9 x 9 whatever this says.
    CardShape rectangle;
};

// The rules of a card text: the first nine lines holding "|" give rows 0 to 8, the field "FREE"
// becomes the free square (" ** "), missing rows and fields stay empty. Lines end at CR, LF or
// CR LF; Ctrl-Z ends the text. When every card line is valid UTF-8 and one holds a byte above 127,
// the card lines are converted to code page 932 before the fields are cut, a character the code
// page lacks becoming "？" or "?" by its width. Of each card line only its first 135 bytes are
// kept and looked at (more than its nine fields take in either encoding), so memory stays bounded
// whatever the text holds.

// Reads a card text file, stopping once the ninth card line is in. Throws AppError like
// importCardText; nothing when the user cancelled through progress.
std::optional<CardText> readCardTextFile(const QString &path, ProgressReport *progress = nullptr);
// Reads a card text held in memory (the clipboard's text as UTF-8).
CardText readCardText(QByteArrayView text);
// The card of card lines already picked out of a text by other rules, as readCardText makes it of
// the lines it picks: rows 0 to 8 from the first nine lines.
CardText cardTextOfLines(const std::vector<std::string_view> &lines);

// Reads a card text file into the card, as readCardTextFile; a file without card lines gives an
// empty card. Card lines that form one whole rectangle other than nine lines of nine cells give a
// card of that shape (CardText::rectangle), not a 9 x 9 card whose lines could never be complete.
// The card changes only once the file is read. Throws AppError with the cause when the file cannot
// be opened or read, or is no regular file; a missing folder or a name the file system cannot carry
// is reported as an invalid name, not as a missing file. False, with the card as it was, when the
// user cancelled through progress.
bool importCardText(Card &card, const QString &path, ProgressReport *progress = nullptr);
