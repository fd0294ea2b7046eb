#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <string_view>

class QPainter;
class QRect;

// A cell's side at scale 1, in logical pixels; every length of a cell's picture is given for it and
// scaled to the cell's size.
inline constexpr int NormalCellSize = 32;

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

// How a grid writes its labels: one font for every cell, and whether each label that fits inside
// its disc is centred on it rather than written from the cell's label corner.
struct LabelLayout {
    LabelLayout(QFont labelFont = {}, bool centre = false)
        : font(std::move(labelFont)), centred(centre)
    {
    }
    QFont font;
    bool centred;
};

// The labels of cells of cellSize (32 normally) in a grid whose font is gridFont: at a line of
// half the cell from the cell's label corner, a quarter of the cell in from its top-left, as long
// as every label of labels lies inside its disc there; else centred, in the largest font at which
// every label of up to four characters lies inside its disc.
LabelLayout fitLabels(const QFont &gridFont, int cellSize, const QStringList &labels);

// The square of the disc in cell: inset by 2 px at 32 px, in proportion at other sizes.
QRect discRect(const QRect &cell);

// One cell of the card in its square rectangle: filled with fill, a disc inscribed in discRect(),
// 28 px across in a 32 px cell from (x0 + 2, y0 + 2) to (x0 + 30, y0 + 30), in disc, and the label
// on it (paintCellLabel).
void paintCellLook(QPainter &painter, const QRect &cell, const QColor &fill, const QColor &disc,
                   const QString &label, const LabelLayout &layout);
// The same without a label: every pixel of cell, the fill and the disc.
void paintCellFace(QPainter &painter, const QRect &cell, const QColor &fill, const QColor &disc);

// The label of the cell on a background of disc, in black whatever the desktop's colours: the card
// is a fixed picture of white discs. Written from (x0 + 8, y0 + 8) in a 32 px cell (in proportion
// in others), or centred on the disc where the layout says so and the label fits; a label that
// does not fit runs on to the right, out of the cell.
void paintCellLabel(QPainter &painter, const QRect &cell, const QColor &disc, const QString &label,
                    const LabelLayout &layout);
