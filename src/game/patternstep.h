#pragma once

#include "check/pattern.h"

#include <functional>
#include <QUndoCommand>

// One step on the undo stack: the pattern in play changed. Undo and redo hand the pattern before
// or after it to apply; the push applies the change, by the first redo.
class PatternStep : public QUndoCommand
{
public:
    using Apply = std::function<void(const Pattern &)>;

    PatternStep(Pattern before, Pattern after, Apply apply);

    void undo() override;
    void redo() override;

private:
    Pattern m_before;
    Pattern m_after;
    Apply m_apply;
};
