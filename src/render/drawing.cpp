#include "render/drawing.h"

#include <charconv>
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPixmapCache>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTransform>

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

namespace
{

void drawInscribedEllipse(QPainter &painter, const QRect &rect, const QColor &colour)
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

} // namespace

bool copiesExactly(const QPainter &painter)
{
    const QTransform &transform = painter.transform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 0.0;
    return transform.type() <= QTransform::TxTranslate &&
           transform.dx() == qRound(transform.dx()) && transform.dy() == qRound(transform.dy()) &&
           painter.opacity() == 1.0 && ratio >= 1 && ratio == qRound(ratio);
}

void fillInscribedEllipse(QPainter &painter, const QRect &rect, const QColor &colour)
{
    // Rasterising an ellipse costs several times more than copying a picture of it, and a check
    // repaints dozens of the same discs on every card: the picture, made by the same drawing, is
    // kept in Qt's pixmap cache. Only for a cell's small disc (the celebration's large one changes
    // colour every frame), and only where the painter just moves whole pixels, so that the copy is
    // the same pixels; else the disc is drawn.
    constexpr int LargestCached = 64;
    if (!copiesExactly(painter) || rect.isEmpty() || rect.width() > LargestCached ||
        rect.height() > LargestCached) {
        drawInscribedEllipse(painter, rect, colour);
        return;
    }
    const qreal ratio = painter.device()->devicePixelRatio();
    // A pixel of room around the rectangle, for whatever the outline might reach past it.
    const QRect around(QPoint(0, 0), rect.size() + QSize(2, 2));
    // One number for size, colour and pixel ratio, written in one go: the key is made for every
    // disc painted.
    const quint64 look = (quint64(rect.width() & 0xfff) << 52) |
                         (quint64(rect.height() & 0xfff) << 40) |
                         (quint64(qRound(ratio * 16) & 0xff) << 32) | colour.rgba();
    char name[32] = "kivrel-disc-";
    constexpr int Prefix = sizeof("kivrel-disc-") - 1;
    const auto end = std::to_chars(name + Prefix, name + sizeof(name), look, 36).ptr;
    const QString key = QString::fromLatin1(name, end - name);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        QImage image(around.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter imagePainter(&image);
            drawInscribedEllipse(imagePainter, rect.translated(-rect.topLeft() + QPoint(1, 1)),
                                 colour);
        }
        picture = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, picture);
    }
    painter.drawPixmap(rect.topLeft() - QPoint(1, 1), picture);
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
