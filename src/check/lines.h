#pragma once

#include "card/card.h"

#include <array>
#include <QString>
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

// "最低あと " + missing + " 必要です。"
QString stillNeededMessage(int missing);
