#pragma once

#include "card/card.h"
#include "check/pattern.h"

#include <functional>
#include <QString>
#include <string>
#include <vector>

class Prompts;

// What a step changes of one card and what undoing it gives back: the card (each cell's bytes and
// the numbers kept for them) and its window's two status panels (code page 932 bytes).
struct CardState {
    Card card;
    std::string checkedPanel;
    std::string hitsPanel;
};

// What a step changes of the entry that every window shares: its text, and the text the last
// check ran on.
struct EntryState {
    QString entry;
    QString lastCheckedEntry;
};

// What a card's window shows besides the card itself, as the game holds it.
struct CardView {
    std::string checkedPanel; // code page 932 bytes, as the card's cells
    std::string hitsPanel;
    // The hits of the game's last step on this card: shown as hits of the moment (blue) until the
    // next step, a celebration of the card or a new card.
    CellMask freshHits;
    std::vector<CellGroup> outlined;
    // Before the window's title: "（あと 3）", "（ビンゴ）" or nothing.
    QString titleCount;
    // The last verdict of a check or a step of the card: what it still needs, then the unread
    // input; after a quiet step (an undo, a redo, an unmark, another pattern), what it needs then.
    // The window shows it while boxes are off. verdictCount counts the verdicts given, so
    // that the same line given again is said again.
    QString verdictLine;
    QString verdictSaid; // what a screen reader says with it: the hits and the closest lines
    int verdictCount = 0;
};

// A card in play as the game reaches it: the card, the prompts of its window, its journal, and
// its window's picture of it. The game's card actions of each window implement it.
class PlayedCard
{
public:
    virtual ~PlayedCard() = default;

    virtual Card &card() = 0;
    virtual Prompts &prompts() = 0;
    // Journals the card as it is now.
    virtual void journal() = 0;
    // Shows the card as it is now with view; the picture of the cells in changed may differ from
    // what the window shows, the others' not.
    virtual void show(const CardView &view, const CellMask &changed) = 0;
    // Plays the win celebration in the card's window, the window raised first where raise, and
    // calls finished while its last frame shows. Returns at once.
    virtual void celebrate(bool raise, std::function<void()> finished) = 0;
};
