#pragma once

#include "card/card.h"
#include "render/celllook.h"
#include "render/celloutline.h"

#include <map>
#include <QSize>
#include <QTableView>
#include <utility>
#include <vector>

class CardModel;
class CellDelegate;

// The grid that shows the card: the rows x columns cells of its shape, 32 px each (or of the size
// set), with 1 px silver lines after each column and row, inside a 2 px sunken border, no headers,
// no scroll bars: 301 x 301 in all for 9 x 9 cells of 32 px. Selection, current cell and keyboard
// moves are the view's own; the keyboard focus comes only from a click.
class CardGrid : public QTableView
{
    Q_OBJECT

public:
    static constexpr int Cells = 9;
    static constexpr int CellSize = NormalCellSize;
    static constexpr int LineWidth = 1;
    static constexpr int BorderWidth = 2;
    // The grid's outer length across cells of cellSize, each with its line after it.
    static constexpr int extentFor(int cells, int cellSize)
    {
        return cells * (cellSize + LineWidth) + 2 * BorderWidth;
    }
    // The outer side of a 9 x 9 grid.
    static constexpr int sideFor(int cellSize) { return extentFor(Cells, cellSize); }
    static constexpr int Side = Cells * (CellSize + LineWidth) + 2 * BorderWidth;
    // The grid's outer size for a card of shape with cells of cellSize.
    static constexpr QSize sizeFor(CardShape shape, int cellSize)
    {
        return {extentFor(shape.columns, cellSize), extentFor(shape.rows, cellSize)};
    }

    explicit CardGrid(const Card &card, QWidget *parent = nullptr);

    // The shape of the card as the grid shows it: the card's since its last change was shown.
    CardShape shape() const;

    // Whether a repaint draws the cells from the card; while not, each cell shows only the
    // grid's own fill. Not shown at first. Changing it repaints nothing.
    void setCardShown(bool shown);
    bool isCardShown() const;

    // Cells of cellSize px each way, their discs and labels in proportion; the grid's own size is
    // left to its parent (sideFor).
    void setCellSize(int cellSize);
    int cellSize() const;

    // Shows the card's changes: freshHits are its hits of the moment, and the cells in changed
    // repaint, those alone, on the screen before this returns. A card of another shape is shown
    // whole in its new shape, after shapeChanged.
    void showChanges(const CellMask &freshHits, const CellMask &changed);

    // Outlines each group of cells (column, row) from now on, the group's cells and the grid lines
    // between them, while the card is shown; an empty list outlines none.
    using CellGroup = std::vector<std::pair<int, int>>;
    void setOutlinedGroups(const std::vector<CellGroup> &groups);
    const std::vector<CellGroup> &outlinedGroups() const { return m_outlinedGroups; }

    // The cellSize x cellSize rectangle of cell (column, row) of the shape, in viewport
    // coordinates; empty for a cell outside it.
    QRect cellRect(int column, int row) const;

signals:
    // The grid shows a card of another shape: its size for its cells changed (sizeFor).
    void shapeChanged();

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The cells that region covers, each as the view paints it.
    void paintCells(const QRegion &region);
    // The viewport but the cells: the grid lines.
    const QRegion &gridLines() const;
    // The outline of group, around its cells and the lines between them.
    const CellOutline::Shape &outlineShape(const CellGroup &group) const;
    // The area that the outlines of groups cover, their dark edge included.
    QRegion outlinesArea(const std::vector<CellGroup> &groups) const;

    CardModel *m_model;
    CellDelegate *m_delegate;
    bool m_showingChanges = false; // showChanges() repaints the cells the model reports
    std::vector<CellGroup> m_outlinedGroups;
    // The outlines made for the cells' place when last made, by group.
    mutable std::map<CellGroup, CellOutline::Shape> m_outlineShapes;
    mutable std::pair<QRect, QRect> m_outlineShapesCorners;
    mutable QRegion m_gridLines; // for the cells' place when last made
    mutable std::pair<QRect, QRect> m_gridLinesCorners;
    mutable QRect m_gridLinesViewport;
};
