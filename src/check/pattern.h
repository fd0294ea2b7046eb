#pragma once

#include "card/card.h"
#include "check/drawcheck.h"

#include <bitset>
#include <optional>
#include <QString>
#include <utility>
#include <vector>

// The shape a game is played for, as data: it is complete once `needed` different ways of it are
// all marked. "1 列" is any one of the 20 lines; "2 列" any two of them; "四隅" its one way, the
// four corners. 1 <= needed <= ways.size(); no way is empty.
//
// The built-in patterns are given for a 9 x 9 card; on a card of another shape each is played as
// patternOnCard() makes it. An own shape is drawn for the card shape `shape` and is played on cards
// of that shape alone.
struct Pattern {
    Pattern() = default;
    Pattern(QString name, std::vector<CellMask> ways, int needed = 1, CardShape shape = CardShape())
        : name(std::move(name)), ways(std::move(ways)), needed(needed), shape(shape)
    {
    }

    QString name;
    std::vector<CellMask> ways;
    int needed = 1;
    CardShape shape;

    friend bool operator==(const Pattern &, const Pattern &) = default;
};

// The patterns every game offers, in the order they are offered; "1 列" first.
const std::vector<Pattern> &builtInPatterns();
const Pattern &oneLinePattern();
const Pattern *findBuiltInPattern(const QString &name);

// A shape of the player's own, drawn on the grid of a card of shape: complete once all of its
// cells are marked.
Pattern shapePattern(const QString &name, const CellMask &cells, CardShape shape = CardShape());

// A pattern as a card of its shape plays it, its ways made of the card's numbered cells (see
// numberedCells()):
// - "1 列", "2 列", "3 列": the card's lines (see linesOfCard()), where it has as many as needed;
// - "全部": every numbered cell;
// - "四隅": the four corners; of an end row whose corner is blank, its numbered cell nearest to it;
// - "外周": the numbered cells of the border;
// - "X" and "十字": on a square shape of an odd side alone;
// - an own shape: on a card of the shape it was drawn for alone.
// A 9 x 9 card plays every pattern given for 9 x 9 as it stands. Nothing where the pattern does
// not apply to the card: the card then counts "1 列".
std::optional<Pattern> patternOnCard(const Pattern &pattern, const Card &card);

// The pattern as a card of shape whose cells all hold a number plays it, as the pattern dialog
// shows it. Nothing where the pattern does not apply.
std::optional<Pattern> patternOnShape(const Pattern &pattern, CardShape shape);

// The cells of patternOnShape() that an empty card would be completed by.
std::optional<CellMask> patternCellsOnShape(const Pattern &pattern, CardShape shape);

// The marked cells of card.
CellMask markedCells(const Card &card);

// How far a card is from a pattern.
struct PatternProgress {
    // The least number of unmarked cells that would complete the pattern, overlapping cells of its
    // ways counted once.
    int missing = 0;
    // The cells of the best way to it: the `needed` ways that need the fewest, together; of ways
    // that tie, the first in the pattern's order (by their first way, then their second, ...).
    CellMask bestCells;
    // The ways of it, by their place in the pattern's ways, in that order.
    std::vector<std::size_t> bestWays;

    bool isComplete() const { return missing == 0; }
};

PatternProgress evaluatePattern(const Pattern &pattern, const CellMask &marked);
// Whether the pattern is complete, without counting how far it is otherwise.
bool isPatternComplete(const Pattern &pattern, const CellMask &marked);
// The two below play the pattern as the card's shape does (see patternOnCard()).
bool isPatternComplete(const Pattern &pattern, const Card &card);
PatternProgress evaluatePattern(const Pattern &pattern, const Card &card);

// How far a card is from the pattern in play, with what its window outlines and a screen reader
// says of it. Under "1 列" these are the line evaluation's: every line with the best count is
// outlined once it needs two hits or fewer. Under another pattern, the ways of the best way are
// outlined once it needs two or fewer, and where they are lines ("2 列", "3 列") they are said as
// lines are.
struct CardProgress {
    PatternProgress pattern;
    std::vector<CellGroup> outlined;
    QString outlinedText;
    // The pattern in play applies to the card's shape; where it does not, the card counts "1 列".
    bool patternApplies = true;

    bool isComplete() const { return pattern.isComplete(); }
    int missing() const { return pattern.missing; }
};

CardProgress evaluateCard(const Pattern &pattern, const Card &card);
