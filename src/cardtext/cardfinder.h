#pragma once

#include "cardtext/cardimport.h"

#include <optional>
#include <QByteArrayView>
#include <QFlags>
#include <QString>

class ProgressReport;

// Finding a card in whatever text the user brings in (a pasted or saved web page, a copied table,
// a card text file), code page 932 or UTF-8:
// 1. the first block of nine card-shaped lines: after its blanks, a line that begins and ends
//    with a bar and holds ten bars, counted on code page 932 characters (the second byte of a
//    double-byte character is no bar); blank lines between its rows are allowed;
// 2. else the first nine lines that split into nine cells at tabs, or else at runs of blanks,
//    blank lines between them allowed;
// 3. else a card of another shape, 3 to 9 rows of 3 to 9 cells: a run of lines that begin and end
//    with a bar and hold the same fields, else of lines that split into the same cells at tabs,
//    else at runs of blanks; a header above it passed as below. It is a card when its cells are
//    mostly numbers, the free square or blanks, every row holding a number, and something marks
//    it as a card rather than numbers in a chat: a header (above blank-aligned rows, column
//    letters or ranges only), a FREE cell, or in bars or at tabs numbers from 1 to 99 each once.
//    Its cells are the top-left ones of the card, which takes its shape; FREE in any case and
//    width is the free square. A 5 x 5 card under B I N G O or with a free centre and a 3 x 9 card
//    with blanks are taken; any other shape is asked about (Doubt::OtherShape). Rows lined up
//    with blanks (ASCII or ideographic) that leave cells blank, as a 90-ball card shows in a
//    monospaced page or a chat, are read by the column where each number stands, a full-width
//    character two columns wide, before they would be cut at blanks: a card when its numbers,
//    1 to 99 each once, ascend by column;
// 4. else the first nine lines holding a bar, bars counted on characters as in 1, cut as a card
//    text's lines are (readCardText).
// Above the rows of 1, 2 and 3, a header is passed: a Markdown table's header with the line of
// dashes under it, or a first row that has no cell of the form of the nine rows below it
// (ranges "1-9", letters, kana, "Col1" above numbers).
// A field of exactly four bytes of a card-shaped line is kept as it stands; every other field or
// cell becomes its trimmed text, right-aligned in four bytes. "FREE" is the free square. A cell
// wider than the card file's four bytes is folded as the check folds what is typed ("１０0" is
// "100"); a card with a cell that not even that makes fit is refused by name.

struct FoundCard {
    enum class Shape {
        None,     // nothing card-shaped and no line holding a bar
        Block,    // card-shaped lines: nine, or a card of another shape
        Table,    // lines of cells at tabs or blanks: nine of nine, or another shape
        Fallback, // the first nine lines holding a bar
    };
    // Why the user should confirm the card before it replaces one.
    enum class Doubt {
        NotNineByNine = 1, // the lines holding a bar are not nine card-shaped lines; the block or
                           // table runs on past nine rows; or eight rows stand under a header
        SeveralCards = 2,  // a second block of card-shaped lines or of table rows
        OtherShape = 4,    // a card of another shape than 9 x 9 and not one of the usual ones
    };
    Q_DECLARE_FLAGS(Doubts, Doubt)

    CardText text;
    Shape shape = Shape::None;
    Doubts doubts;
    // Whether the user should confirm the card before it replaces one: doubts is not empty.
    // doubt() sets both.
    bool doubtful = false;
    // Where the card cannot be taken, what the user is told instead: "4 バイトに収まらないマスが
    // あります: " and the cells that do not fit. Empty for a card that may be taken.
    QString refusal;

    bool found() const { return text.cardLines > 0; }
    void doubt(Doubt why)
    {
        doubts |= why;
        doubtful = true;
    }
};
Q_DECLARE_OPERATORS_FOR_FLAGS(FoundCard::Doubts)

// The question to ask before a doubtful card replaces one: what is wrong ("カードの形が 5 行 4 列
// です。" for a card of another shape), then "読み込みますか？".
QString doubtQuestion(const FoundCard &found);

// The card found in text (UTF-8, as the clipboard gives it, or code page 932).
FoundCard findCardInText(QByteArrayView text);

// Whether the text holds a card by the rules above: what a paste on the card would take as a card.
bool holdsCard(QByteArrayView text);
// Whether the text holds a card as a paste into the entry field takes it: a block of card-shaped
// lines of any shape or a 9 x 9 table, never the last resort, so that "12|15" or "B-12 | I-25" is
// drawn numbers, and so are a few lines of numbers at tabs or blanks.
bool holdsCardForEntry(QByteArrayView text);
// Whether the card found in a text is one that a paste into the entry field takes as a card.
bool holdsCardForEntry(const FoundCard &found);

// The card found in the file at path: its first MaxSearchedBytes bytes are looked at. Throws
// AppError as readCardTextFile; nothing when the user cancelled through progress.
std::optional<FoundCard> findCardInFile(const QString &path, ProgressReport *progress = nullptr);
inline constexpr qint64 MaxSearchedBytes = 16 * 1024 * 1024;

// Whether the file at path is a card file rather than a card text: its name is the card file's,
// whatever its case, or it is an INI file (".ini") with a [RowData] section.
bool isCardFile(const QString &path);

// What a file brought in holds: a card file rather than a card text (its name is the card file's,
// whatever its case, or it is an INI file (".ini") with a [RowData] section), or the card found
// in it.
struct FileCard {
    bool isCardFile = false;
    FoundCard found; // of a card text
};

// Reads the file at path once, its first MaxSearchedBytes bytes, and tells what it holds. Throws
// AppError as readCardTextFile; nothing when the user cancelled through progress.
std::optional<FileCard> readCardSource(const QString &path, ProgressReport *progress = nullptr);
