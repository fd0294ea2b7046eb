#pragma once

#include <QObject>

class CardGrid;
class QWidget;

// Lays a card window's tool bar, grid, status bar and verdict line out over its client area: the
// bars across the whole width at the top and the bottom, the grid between them at the largest cell
// size that fits, centred across. The window has the size of its cells and of the grid's shape
// (cardClientSize), fixed, until it is made resizable; then the grid follows the size the user
// gives it, its cells no smaller than the smallest size. When the grid takes on another shape the
// window takes the size of that shape at the cells it has, moved where it would leave its screen's
// free area.
class CardWindowLayout : public QObject
{
    Q_OBJECT

public:
    CardWindowLayout(QWidget &window, QWidget &toolBar, CardGrid &grid, QWidget &statusBar);

    // The window at the size for cells of cellSize, fixed unless it is resizable.
    void setCellSize(int cellSize);
    int cellSize() const;
    void setResizable(bool resizable);

    // The window's verdict line, across the whole width under the status bar while shown; the
    // window grows by its height, keeping its cells.
    void setVerdictLine(QWidget *line);
    void setVerdictLineShown(bool shown);
    int extraHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hand-made rather than a Qt layout: the grid's side is a whole number of cells and lines,
    // which no layout keeps.
    void layOut();
    void onShapeChanged();
    QSize clientSizeFor(int cellSize) const;

    QWidget &m_window;
    QWidget &m_toolBar;
    CardGrid &m_grid;
    QWidget &m_statusBar;
    QWidget *m_verdictLine = nullptr;
    bool m_verdictLineShown = false;
    bool m_resizable = false;
};
