#pragma once

#include "card/card.h"
#include "check/lines.h"

#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// decoratednumber.h). Only the cells of the card's lines are hit (see numberedCells()). Changes the
// card and nothing else. Linear in the length of the entry.
CheckOutcome runCheck(Card &card, std::string_view entry);

// The fields that were unreadable on every card checked, each once, in the order of the first:
// the outcomes' unreadableFields, one list for each card.
std::vector<std::string> unreadableOnEvery(const std::vector<std::vector<std::string>> &lists);

// "読めなかった入力: " and the fields (code page 932 bytes) with a blank between them, the first
// ten of them and then "…", each cut after 20 characters with "…"; empty when there are none.
QString unreadableInputLine(const std::vector<std::string> &fields);
