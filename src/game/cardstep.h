#pragma once

#include "game/playedcard.h"

#include <functional>
#include <QString>
#include <QUndoCommand>
#include <vector>

// One step on the undo stack: a check that changed cards, a mark or unmark by hand, or a new card.
// It keeps, for each card it changed, the card's state before and after it, and the entry's.
// Undo and redo hand them to apply, which shows them and journals the cards. A step pushed once
// it was already made and shown does nothing at its first redo, so the blue discs of its hits stay
// on the screen.
class CardStep : public QUndoCommand
{
public:
    struct Part {
        PlayedCard *card;
        CardState before;
        CardState after;
    };
    using ApplyEntry = std::function<void(const EntryState &)>;
    enum class Shown { Already, NotYet };

    CardStep(const QString &text, std::vector<Part> parts, EntryState before, EntryState after,
             ApplyEntry applyEntry, Shown shown);

    // Forgets card's part, once its window has closed. A step left with no part changes nothing.
    void dropPartOf(const PlayedCard *card);
    bool isEmpty() const { return m_parts.empty(); }

    void undo() override;
    void redo() override;

private:
    std::vector<Part> m_parts;
    EntryState m_before;
    EntryState m_after;
    ApplyEntry m_applyEntry;
    bool m_skipRedo;
};
