#pragma once

#include "game/playedcard.h"

#include <functional>
#include <QString>
#include <QUndoCommand>
#include <vector>

// One step on the undo stack: a check that changed cards, a mark or unmark by hand, or a new card.
// It keeps, for each card it changed, the card's state before and after it and the cells it hit,
// and the entry's. Undo and redo hand them to apply; the push makes the step, by its first redo.
class CardStep : public QUndoCommand
{
public:
    struct Part {
        PlayedCard *card;
        CardState before;
        CardState after;
        CellMask hits; // the cells the step hit, shown as its hits when it is made or redone
    };
    enum class Direction { Undo, Redo };
    using Apply =
        std::function<void(const std::vector<Part> &parts, Direction, const EntryState &entry)>;

    CardStep(const QString &text, std::vector<Part> parts, EntryState before, EntryState after,
             Apply apply);

    // Forgets card's part, once its window has closed. A step left with no part changes nothing.
    void dropPartOf(const PlayedCard *card);
    bool isEmpty() const { return m_parts.empty(); }

    void undo() override;
    void redo() override;

private:
    std::vector<Part> m_parts;
    EntryState m_before;
    EntryState m_after;
    Apply m_apply;
};
