/*
 * Answers a view's questions by reading the card at the moment of asking; only the shape and the
 * hit mask are kept here. Because the shape is a copy, the row and column counts change inside
 * followShape()'s reset and not as soon as the card does.
 */
#include "render/cardmodel.h"

#include "card/card.h"
#include "card/cp932.h"
#include "render/celllook.h"

CardModel::CardModel(const Card &card, QObject *parent)
    : QAbstractTableModel(parent), m_card(card), m_shape(card.shape())
{
}

int CardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shape.rows;
}

int CardModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shape.columns;
}

bool CardModel::followShape()
{
    if (m_card.shape() == m_shape)
        return false;
    // The counts must change between these two calls, so that views drop their old indexes along
    // with the old shape.
    beginResetModel();
    m_shape = m_card.shape();
    endResetModel();
    return true;
}

QVariant CardModel::data(const QModelIndex &index, int role) const
{
    // An index that is invalid, from another model or outside the followed shape gets an empty
    // answer and never reaches the card.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const std::string &text = m_card.cell(index.column(), index.row());
    const bool marked = isMarked(text);
    switch (role) {
    case LabelRole:
        return cellLabel(trimmed(text));
    case MarkedRole:
        return marked;
    case FreshHitRole:
        return m_freshHits.test(std::size_t(Card::index(index.column(), index.row())));
    case Qt::AccessibleTextRole:
        return marked ? QStringLiteral("マーク済み") : fromCp932(trimmed(text));
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("%1 列 %2 行、%3")
            .arg(index.column() + 1)
            .arg(index.row() + 1)
            .arg(marked ? QStringLiteral("マーク済み") : QStringLiteral("未マーク"));
    default:
        return {};
    }
}

void CardModel::showChanges(const CellMask &freshHits, const CellMask &changed)
{
    // Stored before any signal, and even when changed is empty, so a repaint set off below already
    // reads the new hits.
    m_freshHits = freshHits;
    if (changed.none())
        return;
    if (changed.all()) {
        emit dataChanged(index(0, 0), index(m_shape.rows - 1, m_shape.columns - 1));
        return;
    }
    // One cell at a time: the view repaints exactly those cells.
    for (int column = 0; column < m_shape.columns; ++column)
        for (int row = 0; row < m_shape.rows; ++row)
            if (changed.test(std::size_t(Card::index(column, row))))
                emit dataChanged(index(row, column), index(row, column));
}
