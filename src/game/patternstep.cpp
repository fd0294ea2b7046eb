/*
 * Undo and redo each hand a whole stored pattern to the callback, whatever pattern is then in
 * play.
 */
#include "game/patternstep.h"

PatternStep::PatternStep(Pattern before, Pattern after, Apply apply)
    : QUndoCommand(QStringLiteral("役")), m_before(std::move(before)), m_after(std::move(after)),
      m_apply(std::move(apply))
{
}

void PatternStep::undo()
{
    m_apply(m_before);
}

void PatternStep::redo()
{
    m_apply(m_after);
}
