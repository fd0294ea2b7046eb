#pragma once

#include <QString>

class Card;
class ProgressReport;

// Reads a card text file into the card: the first nine lines holding "|" give rows 0 to 8, the
// field "FREE" becomes the free square. Lines end at CR, LF or CR LF; Ctrl-Z ends the text.
// Reading stops once the ninth card line is in; the card changes only then or at the end of the
// text. Memory stays bounded whatever the file holds. Throws AppError with the cause when the file
// cannot be opened or read, or is no regular file; a missing folder or a name the file system
// cannot carry is reported as an invalid name, not as a missing file. False, with the card as it
// was, when the user cancelled through progress.
bool importCardText(Card &card, const QString &path, ProgressReport *progress = nullptr);
