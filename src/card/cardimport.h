#pragma once

#include <QString>

class Card;
class WindowInterface;

// Reads a card text file into the card: the first nine lines holding "|" give rows 0 to 8, the
// field "FREE" becomes the free square. Lines end at CR, LF or CR LF; Ctrl-Z ends the text. The
// card changes only once the whole file was read; memory stays bounded whatever the file holds.
// Throws AppError with the cause when the file cannot be opened or read; a missing folder or a
// name the file system cannot carry is reported as an invalid name, not as a missing file.
void importCardText(Card &card, const QString &path);

// Tells the user the card file holds no card, lets them choose a card text file and imports it.
// A cancelled dialog leaves the card as it was.
void runCardImport(Card &card, WindowInterface &window);

// The message for a failed open or read with errno value error.
QString fileErrorMessage(int error);
