#pragma once

#include "card/card.h"

#include <functional>
#include <QString>
#include <QUndoCommand>

// What a step changes of the card in play and what undoing it gives back: the card (each cell's
// bytes and the numbers kept for them), both status panels, the entry field's text, and the entry
// text of the last check.
struct TableState {
    Card card;
    QString checkedPanel;
    QString hitsPanel;
    QString entry;
    QString lastCheckedEntry;
};

// One step on the undo stack: a check that changed a cell, a mark or unmark by hand, or a new card.
// It keeps the state before and after it; undo and redo hand one of them to apply, which shows it
// and journals the card. A step pushed once it was already made and shown does nothing at its
// first redo, so the blue discs of its hits stay on the screen.
class CardStep : public QUndoCommand
{
public:
    using Apply = std::function<void(const TableState &)>;
    enum class Shown { Already, NotYet };

    CardStep(const QString &text, TableState before, TableState after, Apply apply, Shown shown);

    void undo() override;
    void redo() override;

private:
    TableState m_before;
    TableState m_after;
    Apply m_apply;
    bool m_skipRedo;
};
