#pragma once

#include <QColor>
#include <QString>
#include <string_view>

class QFont;
class QPainter;
class QRect;

// What one cell shows: the whole cell filled with fill, a disc in disc, and a label on it.
struct CellPicture {
    QColor fill;
    QColor disc;
    QString label;
};

// The card's pictures: every cell is red; an ordinary cell has a white disc with its label, a
// marked cell a black disc, and a hit at the moment it is made a blue disc.
CellPicture ordinaryCellPicture(const QString &label);
CellPicture markedCellPicture();
CellPicture freshHitPicture();

// What a cell's label shows for its trimmed text (code page 932): a label of exactly one byte gets
// a blank in front of it; any other text is shown unchanged.
QString cellLabel(std::string_view trimmedText);

// One cell of the card in its 32 x 32 rectangle: filled with fill, a 28 px disc inscribed in
// (x0 + 2, y0 + 2)-(x0 + 30, y0 + 30) in disc, and the label on it (paintCellLabel).
void paintCellLook(QPainter &painter, const QRect &cell, const QColor &fill, const QColor &disc,
                   const QString &label, const QFont &labelFont);

// The label of the cell at (x0 + 8, y0 + 8) on a background of disc, in black whatever the
// desktop's colours: the card is a fixed picture of white discs. A long label runs on to the
// right, out of the cell.
void paintCellLabel(QPainter &painter, const QRect &cell, const QColor &disc, const QString &label,
                    const QFont &labelFont);
