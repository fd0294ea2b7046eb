#pragma once

#include "cardtext/cardimport.h"

#include <optional>
#include <QByteArrayView>
#include <QString>

class ProgressReport;

// Finding a card in whatever text the user brings in (a pasted or saved web page, a copied table,
// a card text file), code page 932 or UTF-8:
// 1. the first block of nine card-shaped lines: after its blanks, a line that begins and ends
//    with a bar and holds ten bars, counted on code page 932 characters (the second byte of a
//    double-byte character is no bar); blank lines between its rows are allowed;
// 2. else the first nine lines that split into nine cells at tabs, or else at runs of blanks,
//    blank lines between them allowed (a header line above them splits otherwise, and is passed);
// 3. else the rules of a card text (readCardText): the first nine lines holding a bar.
// A field of exactly four bytes of a card-shaped line is kept as it stands; every other field or
// cell becomes its trimmed text, right-aligned in four bytes. "FREE" is the free square. A cell
// wider than the card file's four bytes is folded as the check folds what is typed ("１０0" is
// "100"); a card with a cell that not even that makes fit is refused by name.

struct FoundCard {
    enum class Shape {
        None,     // nothing card-shaped and no line holding a bar
        Block,    // nine card-shaped lines
        Table,    // nine lines of nine cells
        Fallback, // the first nine lines holding a bar
    };
    CardText text;
    Shape shape = Shape::None;
    // Whether the user should confirm the card before it replaces one: the lines holding a bar
    // are not nine card-shaped lines, or the text holds more than one block of card-shaped lines
    // or of table rows (or one of more than nine rows).
    bool doubtful = false;
    // Where the card cannot be taken, what the user is told instead: "4 バイトに収まらないマスが
    // あります: " and the cells that do not fit. Empty for a card that may be taken.
    QString refusal;

    bool found() const { return text.cardLines > 0; }
};

// The card found in text (UTF-8, as the clipboard gives it, or code page 932).
FoundCard findCardInText(QByteArrayView text);

// Whether the text holds a card by the rules above: what a paste would take as a card.
bool holdsCard(QByteArrayView text);

// The card found in the file at path: its first MaxSearchedBytes bytes are looked at. Throws
// AppError as readCardTextFile; nothing when the user cancelled through progress.
std::optional<FoundCard> findCardInFile(const QString &path, ProgressReport *progress = nullptr);
inline constexpr qint64 MaxSearchedBytes = 16 * 1024 * 1024;

// Whether the file at path is a card file rather than a card text: its name is the card file's,
// whatever its case, or it is an INI file (".ini") with a [RowData] section.
bool isCardFile(const QString &path);
