#pragma once

#include "card/card.h"

#include <QAbstractTableModel>

// The card as the grid sees it: model row r and column c are cell (c, r) of the card it was
// given, read when asked; as many rows and columns as the card's shape had when last followed. It
// serves each cell's label, whether it is marked and whether it is a hit of the moment, for the
// delegate to paint, and what assistive technology reads of each cell.
class CardModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role {
        // QString: the cell's trimmed text as its label shows it (a one-byte text gets a blank
        // in front).
        LabelRole = Qt::UserRole,
        // bool: the cell trims to "**".
        MarkedRole,
        // bool: the cell is a hit of the game's last step.
        FreshHitRole,
    };

    explicit CardModel(const Card &card, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Besides the roles above, Qt::AccessibleTextRole: the trimmed text, or "マーク済み" for a
    // marked cell; Qt::AccessibleDescriptionRole: column, row (from 1) and marked or not.
    QVariant data(const QModelIndex &index, int role) const override;

    // The card's cells in changed changed, and freshHits are its hits of the moment now: each
    // of changed inside the shape is reported with dataChanged.
    void showChanges(const CellMask &freshHits, const CellMask &changed);

    // Takes on the card's shape where it has another one now, as a reset; whether it had.
    bool followShape();
    CardShape shape() const { return m_shape; }

private:
    const Card &m_card;
    CardShape m_shape;
    CellMask m_freshHits;
};
