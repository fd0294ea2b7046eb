#include "game/cardstep.h"

#include <algorithm>

CardStep::CardStep(const QString &text, std::vector<Part> parts, EntryState before,
                   EntryState after, ApplyEntry applyEntry, Shown shown)
    : QUndoCommand(text), m_parts(std::move(parts)), m_before(std::move(before)),
      m_after(std::move(after)), m_applyEntry(std::move(applyEntry)),
      m_skipRedo(shown == Shown::Already)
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
    for (const Part &part : m_parts)
        part.card->apply(part.before);
    m_applyEntry(m_before);
}

void CardStep::redo()
{
    if (m_skipRedo) {
        m_skipRedo = false;
        return;
    }
    if (isEmpty()) {
        setObsolete(true);
        return;
    }
    for (const Part &part : m_parts)
        part.card->apply(part.after);
    m_applyEntry(m_after);
}
