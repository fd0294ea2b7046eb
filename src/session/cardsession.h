#pragma once

#include <QLocale>
#include <QString>
#include <string>

class Card;
class CardJournal;
class Prompts;

// The card's steps in the main window's life, where the card file, the card import, the journal
// and the user's answers meet.

// Start-up: fills the card from the card file in dir, or, when the file holds no card, hands over
// to the card import; where the folder's names cannot be listed, an error box says so first.
// Writes nothing to the card file. Returns the first status panel's text (code
// page 932): the card file's last-saved date, or empty when the file holds no card.
// With a journal: takes this card file's journal and, when it holds a card other than the card
// file's, offers to resume it (before the import; a resumed card skips it). When the file holds
// no card and the last initialise kept the card file it replaced, offers that card back before the
// import, with the kept file's last-saved date; No removes the copy. Then journals the card.
std::string loadCardAtStartup(Card &card, Prompts &prompts, const QString &dir,
                              const QLocale &locale = QLocale::system(),
                              CardJournal *journal = nullptr);

// Tells the user the card file holds no card, lets them choose a card text file and imports it.
// A cancelled dialog leaves the card as it was.
void runCardImport(Card &card, Prompts &prompts);

// Close: asks whether to save the card, else whether to initialise the card file (No the default),
// else says the file stays as it is. With a journal, an initialise first keeps the card file in
// the journal folder for the next start, and a save removes that copy. Throws AppError("<path>
// に書き込めません") when the file cannot be replaced, and AppError when an initialise cannot keep
// the card file first; the old file then stays exactly as it was.
// Once the user's choice is done, whichever it was, the journal is removed; the card file is
// written through the journal's files(), and is on the disk before the journal goes.
void closeCardFile(const Card &card, Prompts &prompts, const QString &dir,
                   const QLocale &locale = QLocale::system(), CardJournal *journal = nullptr);
