#pragma once

#include "card/card.h"
#include "check/drawcheck.h"

#include <bitset>
#include <optional>
#include <QString>
#include <vector>

// The shape a game is played for, as data: it is complete once `needed` different ways of it are
// all marked. "1 列" is any one of the 20 lines; "2 列" any two of them; "四隅" its one way, the
// four corners. 1 <= needed <= ways.size(); no way is empty.
struct Pattern {
    QString name;
    std::vector<CellMask> ways;
    int needed = 1;

    friend bool operator==(const Pattern &, const Pattern &) = default;
};

// The patterns every game offers, in the order they are offered; "1 列" first.
const std::vector<Pattern> &builtInPatterns();
const Pattern &oneLinePattern();
const Pattern *findBuiltInPattern(const QString &name);

// A shape of the player's own: complete once all of its cells are marked.
Pattern shapePattern(const QString &name, const CellMask &cells);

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

    bool isComplete() const { return pattern.isComplete(); }
    int missing() const { return pattern.missing; }
};

CardProgress evaluateCard(const Pattern &pattern, const Card &card);
