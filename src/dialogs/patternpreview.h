#pragma once

#include "check/pattern.h"

#include <QWidget>

// A picture of a pattern's cells on a card of one shape (9 x 9 unless set): the card's cells,
// those of the pattern filled in the highlight colour. While editable, a click, or Space on the
// current cell (moved with the arrow keys), adds the cell or takes it away.
class PatternPreview : public QWidget
{
    Q_OBJECT

public:
    explicit PatternPreview(QWidget *parent = nullptr);

    // The card's shape: the picture's size and the cells it shows; cells outside it are left out.
    void setCardShape(CardShape shape);
    CardShape cardShape() const { return m_shape; }

    // The cells shown, inside the card's shape.
    CellMask cells() const { return m_cells; }
    // Shows cells, those inside the card's shape.
    void setCells(const CellMask &cells);
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // The rectangle of cell (column, row) of the card's shape.
    QRect cellRect(int column, int row) const;

    QSize sizeHint() const override;

signals:
    // The player added or took away a cell.
    void cellsEdited();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggle(int column, int row);

    CardShape m_shape;
    CellMask m_cells;
    bool m_editable = false;
    int m_currentColumn = Card::Size / 2;
    int m_currentRow = Card::Size / 2;
};
