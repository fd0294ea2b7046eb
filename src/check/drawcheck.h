#pragma once

#include "card/card.h"

#include <array>
#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One of the card's 20 lines: a column, a row or a diagonal. Diagonal 0 runs from the top left to
// the bottom right, diagonal 1 from the bottom left to the top right.
struct CardLine {
    enum class Kind { Column, Row, Diagonal };
    Kind kind;
    int index;
    friend bool operator==(const CardLine &, const CardLine &) = default;
};

// The 20 lines: the columns from the left, the rows from the top, the diagonal from the top left,
// then the one from the bottom left.
inline constexpr std::size_t LineCount = 2 * Card::Size + 2;
const std::array<CardLine, LineCount> &allLines();

// How far the card's lines are: the most marked cells on any line, 0 to 9, and every line that has
// that many, columns first, then rows, then diagonals.
struct LineEvaluation {
    int bestCount = 0;
    std::vector<CardLine> bestLines;
    // A line is complete: the card has a bingo.
    bool isComplete() const;
};

LineEvaluation evaluateLines(const Card &card);

// Cells of the card as (column, row).
using CellGroup = std::vector<std::pair<int, int>>;

// The nine cells of line, from its top or left end (the other diagonal from its bottom left).
CellGroup cellsOf(const CardLine &line);

// The groups of cells the card outlines: each line with the best count, once that line needs two
// hits or fewer; none before.
std::vector<CellGroup> outlinedGroups(const LineEvaluation &lines);

// The outlined lines as a screen reader says them: "最も近い列: 3 行目" and, for complete lines,
// "そろった列: …"; several lines are listed with "、". Empty where none is outlined.
QString outlinedLinesText(const LineEvaluation &lines);

// The most marked cells on any of the 20 lines: 0 to 9.
int bestLineCount(const Card &card);

// A cell that a drawn number hit: where it is, and the bytes it held before the hit.
struct CheckHit {
    int column;
    int row;
    std::string before;
};

// What a check did to the card and what it found.
struct CheckOutcome {
    // Every hit in order of the fields, then of the cells. A field that trims to "**" hits cells
    // that are already marked; they are listed too.
    std::vector<CheckHit> hits;
    // Whether any cell's bytes changed.
    bool cardChanged = false;
    // The two status panels' texts, code page 932 bytes: "checked " and "hit     ", each followed
    // by " " and the field, folded and untrimmed, for every field checked and every hit.
    std::string checkedText;
    std::string hitsText;
    LineEvaluation lines;
    // The fields that were not read, folded and trimmed, each once, in order: not empty, no
    // cell's text now or as loaded, not read as a number, and holding a digit ("20:01", "3回目")
    // or neither digit nor letter ("・・" in a cell's place, "#").
    std::vector<std::string> unreadableFields;
};

// The check: splits the entry (code page 932 bytes, see entryBytes()) into fields (see
// entryfields.h) and marks every cell whose folded, trimmed text equals a folded, trimmed field;
// a field that hits none and is no cell's text marks the cells of the number it reads as (see
// decoratednumber.h). Changes the card and nothing else. Linear in the length of the entry.
CheckOutcome runCheck(Card &card, std::string_view entry);

// The fields that were unreadable on every card checked, each once, in the order of the first:
// the outcomes' unreadableFields, one list for each card.
std::vector<std::string> unreadableOnEvery(const std::vector<std::vector<std::string>> &lists);

// "読めなかった入力: " and the fields (code page 932 bytes) with a blank between them, the first
// ten of them and then "…", each cut after 20 characters with "…"; empty when there are none.
QString unreadableInputLine(const std::vector<std::string> &fields);

// "最低あと " + missing + " 必要です。"
QString stillNeededMessage(int missing);
