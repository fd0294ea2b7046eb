#pragma once

#include "check/pattern.h"

#include <QWidget>

// A 9 x 9 picture of a shape: its cells filled in the highlight colour. While editable, a click,
// or Space on the current cell (moved with the arrow keys), adds the cell or takes it away.
class PatternPreview : public QWidget
{
    Q_OBJECT

public:
    explicit PatternPreview(QWidget *parent = nullptr);

    CellMask cells() const { return m_cells; }
    void setCells(const CellMask &cells);
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // The rectangle of cell (column, row).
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

    CellMask m_cells;
    bool m_editable = false;
    int m_currentColumn = Card::Size / 2;
    int m_currentRow = Card::Size / 2;
};
