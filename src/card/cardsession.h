#pragma once

#include <QLocale>
#include <QString>

class Card;
class CardJournal;
class WindowInterface;

// The card's two steps in the main window's life, where the card file, the card import and the
// window meet.

// Start-up: fills the card from the card file in dir and shows its last-saved date in the first
// panel, or, when the file holds no card, hands over to the card import. Writes nothing to the
// card file.
// With a journal: takes this card file's journal and, when it holds a card other than the card
// file's, offers to resume it (before the import; a resumed card skips it). Then journals the
// card.
void loadCardAtStartup(Card &card, WindowInterface &window, const QString &dir,
                       const QLocale &locale = QLocale::system(), CardJournal *journal = nullptr);

// Close: asks whether to save the card, else whether to initialise the card file, else says the
// file stays as it is. Throws AppError("<path> に書き込めません") when the file cannot be
// replaced; the old file then stays exactly as it was. Once the user's choice is done, whichever
// it was, the journal is removed; the card file is written through the journal's files(), and is
// on the disk before the journal goes.
void closeCardFile(const Card &card, WindowInterface &window, const QString &dir,
                   const QLocale &locale = QLocale::system(), CardJournal *journal = nullptr);
