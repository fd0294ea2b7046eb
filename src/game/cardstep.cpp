/*
 * Keeps both sides of one undo step and hands them to the apply callback, which does the actual
 * change to cards and entry.
 */
#include "game/cardstep.h"

#include <algorithm>

CardStep::CardStep(const QString &text, std::vector<Part> parts, EntryState before,
                   EntryState after, Apply apply)
    : QUndoCommand(text), m_parts(std::move(parts)), m_before(std::move(before)),
      m_after(std::move(after)), m_apply(std::move(apply))
{
}

void CardStep::dropPartOf(const PlayedCard *card)
{
    std::erase_if(m_parts, [card](const Part &part) { return part.card == card; });
}

void CardStep::undo()
{
    if (isEmpty()) {
        // Its cards are gone: the stack drops the step.
        setObsolete(true);
        return;
    }
    m_apply(m_parts, Direction::Undo, m_before);
}

void CardStep::redo()
{
    // Returning before m_apply leaves the entry as it is too, not just the cards.
    if (isEmpty()) {
        setObsolete(true);
        return;
    }
    m_apply(m_parts, Direction::Redo, m_after);
}
