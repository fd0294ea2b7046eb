#include "render/drawing.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

QFont fontWithLineHeight(QFont font, int lineHeight)
{
    // Faces differ in how far ascent + descent exceed the em size, so search downwards from the
    // line height itself; the em size is never larger than the line.
    for (int size = lineHeight; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= lineHeight)
            return font;
    }
    font.setPixelSize(1);
    return font;
}

void fillInscribedEllipse(QPainter &painter, const QRect &rect, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // An aliased ellipse with a 1 px pen covers one pixel more than its rectangle each way; the
    // pen in the fill colour gives the disc its full extent, edge included.
    painter.setPen(QPen(colour, 0));
    painter.setBrush(colour);
    painter.drawEllipse(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void drawOpaqueText(QPainter &painter, const QPoint &topLeft, const QString &text,
                    const QColor &background)
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    painter.fillRect(QRect(topLeft, QSize(metrics.horizontalAdvance(text), metrics.height())),
                     background);
    painter.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}
