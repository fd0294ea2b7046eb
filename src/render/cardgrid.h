#pragma once

#include "render/celldelegate.h"

#include <QTableView>

class CardModel;

// The grid that shows the card: 9 x 9 cells of 32 px with 1 px silver lines after each column
// and row, inside a 2 px sunken border, no headers, no scroll bars: 301 x 301 in all. Selection,
// current cell and keyboard moves are the view's own; the keyboard focus comes only from a click.
// Every cell is painted by CellDelegate with the given handler.
class CardGrid : public QTableView
{
    Q_OBJECT

public:
    static constexpr int Cells = 9;
    static constexpr int CellSize = 32;
    static constexpr int LineWidth = 1;
    static constexpr int BorderWidth = 2;
    static constexpr int Side = Cells * (CellSize + LineWidth) + 2 * BorderWidth;

    explicit CardGrid(CellDelegate::DrawCellHandler drawCell, QWidget *parent = nullptr);

    // The 32 x 32 rectangle of cell (column, row), 0 <= column, row < 9, in viewport coordinates.
    QRect cellRect(int column, int row) const;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    CardModel *m_model;
};
