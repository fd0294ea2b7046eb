#pragma once

#include "check/pattern.h"

#include <chrono>
#include <QWidget>
#include <vector>

class QTimer;

// A picture of a pattern's cells on a card of one shape (9 x 9 unless set): the card's cells,
// those of the pattern filled in the highlight colour; cells outside the shape are left out. A
// pattern that several ways complete shows its ways in turn, one every WayTime while the picture
// is shown. While editable, a click, or Space on the current cell (moved with the arrow keys), adds
// the cell or takes it away.
class PatternPreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds WayTime{800};

    explicit PatternPreview(QWidget *parent = nullptr);

    // The card's shape: the picture's size and the cells it shows; cells outside it are left out.
    void setCardShape(CardShape shape);
    CardShape cardShape() const { return m_shape; }

    // The cells shown, inside the card's shape.
    CellMask cells() const { return m_cells; }
    // One picture, kept until changed: cells, those inside the card's shape.
    void setCells(const CellMask &cells);
    // The ways of pattern, starting with its first: each picture shows `needed` of its ways,
    // picture i the ways from i on; a pattern of no other choice shows all its ways at once.
    void showPattern(const Pattern &pattern);
    // How many pictures the preview takes turns with (1 for a single picture).
    int pictureCount() const { return int(m_pictures.size()); }
    // Whether the pictures are taking turns now: there are several and the preview is shown.
    bool isTakingTurns() const;
    // The next picture, as the turn's timer shows it.
    void showNextPicture();
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // The rectangle of cell (column, row) of the card's shape.
    QRect cellRect(int column, int row) const;

    // The preview's size on a card of shape.
    static QSize sizeFor(CardShape shape);
    QSize sizeHint() const override;

signals:
    // The player added or took away a cell.
    void cellsEdited();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void toggle(int column, int row);
    void updateTurns(bool shown);

    CardShape m_shape;
    CellMask m_cells;
    std::vector<CellMask> m_pictures;
    std::size_t m_picture = 0;
    QTimer *m_turns;
    bool m_editable = false;
    int m_currentColumn = Card::Size / 2;
    int m_currentRow = Card::Size / 2;
};
