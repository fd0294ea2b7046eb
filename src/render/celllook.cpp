#include "render/celllook.h"

#include "card/cp932.h"
#include "render/drawing.h"

#include <QColor>
#include <QFont>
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
    if (trimmedText.size() == 1)
        return fromCp932(std::string(" ") + trimmedText.front());
    return fromCp932(trimmedText);
}

void paintCellLook(QPainter &painter, const QRect &cell, const QColor &fill, const QColor &disc,
                   const QString &label, const QFont &labelFont)
{
    painter.save();
    painter.fillRect(cell, fill);
    fillInscribedEllipse(painter, QRect(cell.topLeft() + QPoint(2, 2), QSize(28, 28)), disc);
    painter.restore();
    paintCellLabel(painter, cell, disc, label, labelFont);
}

void paintCellLabel(QPainter &painter, const QRect &cell, const QColor &disc, const QString &label,
                    const QFont &labelFont)
{
    painter.save();
    painter.setFont(labelFont);
    painter.setPen(QColor(Qt::black));
    drawOpaqueText(painter, cell.topLeft() + QPoint(8, 8), label, disc);
    painter.restore();
}
