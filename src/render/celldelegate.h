#pragma once

#include <functional>
#include <QStyledItemDelegate>

// Paints each cell of the card grid: first the grid's own fill (the highlight colour for a
// selected cell unless it is the focused current cell, the window colour otherwise), then
// whatever the draw-cell handler puts over it, then Qt's focus rectangle on the focused current
// cell. The handler gets the text colour that goes with the fill.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using DrawCellHandler =
        std::function<void(QPainter &painter, int column, int row, const QColor &textColour)>;

    explicit CellDelegate(DrawCellHandler handler, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    DrawCellHandler m_handler;
};
