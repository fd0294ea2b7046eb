#pragma once

#include "card/card.h"

#include <functional>
#include <QString>

class Prompts;
struct CheckOutcome;
struct CardProgress;

// What a step changes of one card and what undoing it gives back: the card (each cell's bytes and
// the numbers kept for them) and its window's two status panels.
struct CardState {
    Card card;
    QString checkedPanel;
    QString hitsPanel;
};

// What a step changes of the entry that every window shares: its text, and the text the last
// check ran on.
struct EntryState {
    QString entry;
    QString lastCheckedEntry;
};

// A card in play as the game and its undo steps reach it: its state to keep and give back, and
// what a check shows on it. The game on the card of a window implements it.
class PlayedCard
{
public:
    virtual ~PlayedCard() = default;

    virtual Card &card() = 0;
    virtual Prompts &prompts() = 0;
    virtual CardState state() const = 0;
    // Shows state: the card repainted from it, both panels, and the card journaled.
    virtual void apply(const CardState &state) = 0;
    // Shows what a check did to this card: every hit painted at once, both panels, and what
    // progress outlines.
    virtual void showCheck(const CheckOutcome &outcome, const CardProgress &progress) = 0;
    // Journals the card as it is now.
    virtual void journal() = 0;
    // Plays the win celebration in the card's window and calls congratulate while its last frame
    // shows.
    virtual void celebrate(const std::function<void()> &congratulate) = 0;
    // The count box, or the celebration with the congratulation for a complete pattern; the box
    // shows informativeText under its text.
    virtual void showVerdict(const CardProgress &progress, const QString &description,
                             const QString &informativeText = {}) = 0;
};
