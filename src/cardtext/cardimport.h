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
// empty card. The card changes only once the file is read. Throws AppError with the cause when the
// file cannot be opened or read, or is no regular file; a missing folder or a name the file system
// cannot carry is reported as an invalid name, not as a missing file. False, with the card as it
// was, when the user cancelled through progress.
bool importCardText(Card &card, const QString &path, ProgressReport *progress = nullptr);
