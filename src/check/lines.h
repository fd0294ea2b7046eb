#pragma once

#include "card/card.h"

#include <array>
#include <QString>
#include <utility>
#include <vector>

// One of the card's lines: a column, a row or a diagonal. Diagonal 0 runs from the top left to the
// bottom right, diagonal 1 from the bottom left to the top right.
struct CardLine {
    enum class Kind { Column, Row, Diagonal };
    Kind kind;
    int index;
    friend bool operator==(const CardLine &, const CardLine &) = default;
};

// The 20 lines of a 9 x 9 card: the columns from the left, the rows from the top, the diagonal from
// the top left, then the one from the bottom left.
inline constexpr std::size_t LineCount = 2 * Card::Size + 2;
const std::array<CardLine, LineCount> &allLines();

// The lines of a shape, in the order of allLines(): a square shape has its columns, its rows and
// its two diagonals; any other shape its rows alone.
std::vector<CardLine> linesOf(CardShape shape);

// The cells that lines are made of. On a 9 x 9 card, all 81, empty or not. On a card of another
// shape, the cells of the shape that are not empty: its blanks (the 90-ball card's, the holes of a
// party card) belong to no line and no drawn number hits them. A card of another shape with no cell
// that is not empty (nothing loaded yet) has all the cells of its shape, as an empty 9 x 9 card
// has.
CellMask numberedCells(const Card &card);

// The card's lines with their numbered cells, in the order of linesOf(): a line without a numbered
// cell is no line. 9 x 9: the 20 lines of nine cells each.
struct CardLines {
    std::vector<CardLine> lines;
    std::vector<CellMask> cells;
};
CardLines linesOfCard(const Card &card);

// How far the card's lines are: the fewest unmarked numbered cells on any line, every line that
// needs that few, in the order of linesOf(), and the most marked cells on one of those lines. On a
// 9 x 9 card every line has nine cells, so the best lines are those with the most marked cells,
// 0 to 9, and missing is 9 - bestCount.
struct LineEvaluation {
    int bestCount = 0;
    int missing = Card::Size;
    std::vector<CardLine> bestLines;
    CardShape shape; // of the card the lines are on
    // A line is complete: the card has a bingo.
    bool isComplete() const;
};

LineEvaluation evaluateLines(const Card &card);

// Cells of the card as (column, row).
using CellGroup = std::vector<std::pair<int, int>>;

// The nine cells of a 9 x 9 card's line, from its top or left end (the other diagonal from its
// bottom left).
CellGroup cellsOf(const CardLine &line);
// The cells of line on a shape, in the same order.
CellGroup cellsOf(const CardLine &line, CardShape shape);

// The groups of cells the card outlines: each line with the best count, once that line needs two
// hits or fewer; none before.
std::vector<CellGroup> outlinedGroups(const LineEvaluation &lines);

// The outlined lines as a screen reader says them: "最も近い列: 3 行目" and, for complete lines,
// "そろった列: …"; several lines are listed with "、". Empty where none is outlined.
QString outlinedLinesText(const LineEvaluation &lines);

// The most marked cells on a best line (see LineEvaluation): on a 9 x 9 card, the most on any of
// the 20 lines, 0 to 9.
int bestLineCount(const Card &card);

// "最低あと " + missing + " 必要です。"
QString stillNeededMessage(int missing);
