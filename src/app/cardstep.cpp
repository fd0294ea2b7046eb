/*
 * Swaps whole table states through one callback; QUndoStack::push() calls redo() itself, so a step
 * already shown must swallow that first call.
 */
#include "app/cardstep.h"

CardStep::CardStep(const QString &text, TableState before, TableState after, Apply apply,
                   Shown shown)
    : QUndoCommand(text), m_before(std::move(before)), m_after(std::move(after)),
      m_apply(std::move(apply)), m_skipRedo(shown == Shown::Already)
{
}

void CardStep::undo()
{
    m_apply(m_before);
}

void CardStep::redo()
{
    if (m_skipRedo) {
        m_skipRedo = false;
        return;
    }
    m_apply(m_after);
}
