#pragma once

#include <QAbstractTableModel>

// The grid's model: 9 x 9 cells, model row r and column c being cell (c, r) of CardCells. It
// holds nothing itself and gives no display text (the delegate paints every cell); it tells
// assistive technology each cell's text and whether it is marked, read from the card when asked.
// It never signals a change: a repaint of the grid would take a new hit's blue disc away.
class CardModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CardModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Qt::AccessibleTextRole: the cell's trimmed text, or "マーク済み" for a marked cell, whose
    // text is the hit marker. Qt::AccessibleDescriptionRole: column, row (from 1) and marked or
    // not.
    QVariant data(const QModelIndex &index, int role) const override;
};
