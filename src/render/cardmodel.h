#pragma once

#include <QAbstractTableModel>

class Card;

// The card as the grid sees it: model row r and column c are cell (c, r) of the card it was
// given, read when asked. It serves each cell's label and whether it is marked, for the delegate
// to paint, and what assistive technology reads of each cell.
// It never signals a change: a repaint of the grid would take a new hit's blue disc away.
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
    };

    explicit CardModel(const Card &card, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Besides the roles above, Qt::AccessibleTextRole: the trimmed text, or "マーク済み" for a
    // marked cell; Qt::AccessibleDescriptionRole: column, row (from 1) and marked or not.
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const Card &m_card;
};
