/*
 * Chooses a cell's colours, font and label position, and draws it: a filled square, an inset disc,
 * then the label over both. Lengths are given for the normal cell and scaled to the real one.
 * fitLabels() settles one font for a whole set of labels; paintCellLabel() then places each label
 * with the same box and fit test, so measuring and drawing agree.
 */
#include "render/celllook.h"

#include "card/cp932.h"
#include "render/drawing.h"

#include <algorithm>
#include <cmath>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QString>
#include <string>

namespace
{
const QColor CellFill(255, 0, 0);
const QColor OrdinaryDisc(255, 255, 255);
const QColor MarkedDisc(0, 0, 0);
const QColor FreshHitDisc(0, 0, 255);

// A label longer than this may run out of its disc.
constexpr int LongestFittedLabel = 4;

// A length given for the normal cell, for a cell of cellSize.
int scaled(int cellSize, int atNormal)
{
    // Adding half the divisor rounds to the nearest pixel: with a normal cell of 32, a length of 2
    // in a cell of 40 is (80 + 16) / 32 = 3, where plain division gives 2.
    return (cellSize * atNormal + NormalCellSize / 2) / NormalCellSize;
}

// The box of label's line in cell: from the label corner, or centred on the disc.
QRect labelBox(const QRect &cell, const QString &label, const QFontMetrics &metrics, bool centred)
{
    const QSize size(metrics.horizontalAdvance(label), metrics.height());
    if (!centred) {
        const int corner = scaled(cell.width(), 8);
        return QRect(cell.topLeft() + QPoint(corner, corner), size);
    }
    const QRect disc = discRect(cell);
    return QRect(disc.left() + (disc.width() - size.width()) / 2,
                 disc.top() + (disc.height() - size.height()) / 2, size.width(), size.height());
}

// Whether every corner of box lies inside the circle of disc.
bool insideDisc(const QRect &box, const QRect &disc)
{
    const double centreX = disc.left() + disc.width() / 2.0;
    const double centreY = disc.top() + disc.height() / 2.0;
    const double reach = disc.width() / 2.0;
    // The far edges are left + width and top + height, as QRect::right() and bottom() lie one
    // pixel short. In a 32 px cell the centre is 16 and the reach 14, so a box 16 high starting at
    // (8, 8) may be 19 wide: its corner (27, 24) is about 13.6 away, while (28, 24) is about 14.4.
    for (const double x : {double(box.left()), double(box.left() + box.width())})
        for (const double y : {double(box.top()), double(box.top() + box.height())})
            if (std::hypot(x - centreX, y - centreY) > reach)
                return false;
    return true;
}

bool fitsCentred(const QRect &cell, const QString &label, const QFontMetrics &metrics)
{
    // A label over the length limit counts as not fitting, whatever its width.
    return label.size() <= LongestFittedLabel &&
           insideDisc(labelBox(cell, label, metrics, true), discRect(cell));
}

} // namespace

CellPicture ordinaryCellPicture(const QString &label)
{
    return {CellFill, OrdinaryDisc, label};
}

CellPicture markedCellPicture()
{
    return {CellFill, MarkedDisc, {}};
}

CellPicture freshHitPicture()
{
    return {CellFill, FreshHitDisc, {}};
}

QString cellLabel(std::string_view trimmedText)
{
    // The size counts CP932 bytes, so a single two-byte character gets no blank.
    if (trimmedText.size() == 1)
        return fromCp932(std::string(" ") + trimmedText.front());
    return fromCp932(trimmedText);
}

LabelLayout fitLabels(const QFont &gridFont, int cellSize, const QStringList &labels)
{
    const QRect cell(0, 0, cellSize, cellSize);
    const int lineHeight = scaled(cellSize, 16);
    const QFont normal = fontWithLineHeight(gridFont, lineHeight);
    const QFontMetrics normalMetrics(normal);
    // Labels of every length are tested here, so one long label that leaves the disc is enough to
    // move the whole grid to the centred layout.
    if (std::all_of(labels.begin(), labels.end(), [&](const QString &label) {
            return label.isEmpty() ||
                   insideDisc(labelBox(cell, label, normalMetrics, false), discRect(cell));
        }))
        return {normal, false};
    for (int line = lineHeight; line > 1; --line) {
        const QFont font = fontWithLineHeight(gridFont, line);
        const QFontMetrics metrics(font);
        // Long labels are passed over, or they would shrink the font for all the others. The first
        // try is the full line height, since centring alone may make the labels fit.
        if (std::all_of(labels.begin(), labels.end(), [&](const QString &label) {
                return label.size() > LongestFittedLabel || fitsCentred(cell, label, metrics);
            }))
            return {font, true};
    }
    // This last size is returned untested; a label that still does not fit is drawn from the
    // corner.
    return {fontWithLineHeight(gridFont, 1), true};
}

QRect discRect(const QRect &cell)
{
    const int inset = scaled(cell.width(), 2);
    return cell.adjusted(inset, inset, -inset, -inset);
}

void paintCellFace(QPainter &painter, const QRect &cell, const QColor &fill, const QColor &disc)
{
    painter.fillRect(cell, fill);
    fillInscribedEllipse(painter, discRect(cell), disc);
}

void paintCellLook(QPainter &painter, const QRect &cell, const QColor &fill, const QColor &disc,
                   const QString &label, const LabelLayout &layout)
{
    paintCellFace(painter, cell, fill, disc);
    paintCellLabel(painter, cell, disc, label, layout);
}

void paintCellLabel(QPainter &painter, const QRect &cell, const QColor &disc, const QString &label,
                    const LabelLayout &layout)
{
    if (label.isEmpty())
        return;
    painter.save();
    painter.setFont(layout.font);
    painter.setPen(QColor(Qt::black));
    const QFontMetrics metrics(layout.font);
    // Tested again for each label, because a centred layout can still hold labels that fitLabels()
    // passed over; those start at the corner and may run out of the disc.
    const bool centred = layout.centred && fitsCentred(cell, label, metrics);
    drawOpaqueText(painter, labelBox(cell, label, metrics, centred).topLeft(), label, disc);
    painter.restore();
}
