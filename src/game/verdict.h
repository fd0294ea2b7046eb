#pragma once

#include "check/pattern.h"

#include <cstddef>
#include <optional>
#include <QString>
#include <vector>

// What a step was, as its verdict sees it.
enum class StepKind {
    Check,   // the drawn numbers checked on every card
    OneCard, // a step of one card alone: a cell marked by hand, or a card brought in mid-game
             // checked against the numbers called
    Quiet,   // an undo, a redo, an unmark, a new card with no number called, another pattern:
             // titles, outlines and the verdict lines already shown, no box
};

// One card of the game as a step left it.
struct CardChange {
    bool completeBefore = false; // the pattern was complete on the card before the step
    CardProgress after;
    bool hasLine = false; // the card's window has been given a verdict line already
};

struct VerdictInput {
    StepKind step = StepKind::Quiet;
    const Pattern *pattern = nullptr; // the pattern in play, never null
    std::vector<CardChange> cards;    // every card of the game, in the game's order
    std::size_t origin = 0; // the card whose window made the step; of a step of one card, that card
    bool checkedBefore = false; // a check has been made in this game, this one included
    QString hitsSaid;           // what a screen reader says of the step's hits
    QString unreadLine;         // the line under the box's text: input that was no number
    // A box after each check and hand mark; without, only the congratulation after a celebration,
    // and only a new completion celebrates.
    bool boxes = true;
};

// A plain box: its text, what a screen reader says with it, the lines under it (the shape played
// for where it is not "1 列", "役: 四隅", then the input that was no number), and the card whose
// window owns it.
struct VerdictBox {
    QString text;
    QString description;
    QString informativeText;
    std::size_t owner = 0;
    friend bool operator==(const VerdictBox &, const VerdictBox &) = default;
};

// What a card's window shows of it after the step.
struct CardShown {
    QString
        titleCount; // before the title: "（あと 3）", "（四隅 あと 2）", "（ビンゴ）", or nothing
    std::vector<CellGroup> outlined;
    // The verdict said in the card's own window, where a check or a step of the card gave one:
    // what it still needs, then the unread input.
    std::optional<QString> verdictLine;
    // What a screen reader says with the line: what the box's description says.
    QString verdictSaid;
};

struct Verdict {
    // The cards that celebrate, one after another, each window raised first where raiseFirst.
    std::vector<std::size_t> celebrating;
    bool raiseFirst = false;
    // The box, once the celebrations are over; none after a quiet step.
    std::optional<VerdictBox> box;
    // For each card of the input, in its order.
    std::vector<CardShown> shown;
};

// The verdict of a step, decided once for every card:
// - a check: each card that the check found complete celebrates, a card alone on every check
//   while it is complete, one among several only for the check that completed it; the last to
//   celebrate congratulates once. With none to celebrate, the best card still without the pattern
//   says what it needs (the card of origin where cards tie), or, where every card had it
//   complete already, the card of origin congratulates without a celebration;
// - a step of one card: that card alone, by the same rules;
// - a quiet step: no celebration and no box;
// - without boxes, a card celebrates only the step that completed it, and the only box is the
//   congratulation after a celebration.
// Each card of a check, and the card of a step of one card, get their verdict line; after a quiet
// step, each card that has a line gets it anew for the card as the step left it, what it needs
// alone, since the unread input was that of a check the step may have taken back.
Verdict decideVerdict(const VerdictInput &input);

// What a screen reader says of a verdict: the hits said, then the outlined lines.
QString verdictDescription(const QString &hitsSaid, const CardProgress &progress);

// What a screen reader says of a check's hits: the numbers that hit, or that none did.
QString hitsDescription(const QStringList &numbers);

// The congratulation after a celebration.
inline const QString CongratulationText = QStringLiteral("おめでとうございます。");
