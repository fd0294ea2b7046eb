#pragma once

#include <QFont>

class QColor;
class QPainter;
class QPoint;
class QRect;
class QString;

// Drawing steps shared by the cell look and the celebration, in the painter's device pixels,
// without antialiasing.

// font at the largest pixel size whose full line height (ascent + descent) is at most lineHeight;
// a face's metrics can step by more than a pixel, so the line may come out a pixel or two short.
QFont fontWithLineHeight(QFont font, int lineHeight);

// Whether a picture drawn once and copied by painter gives the pixels that drawing it there would:
// the painter moves whole logical pixels, at full opacity, onto a device of a whole number of
// pixels to a logical one (at 1.5 a picture may start half-way into a pixel and round otherwise).
bool copiesExactly(const QPainter &painter);

// The ellipse inscribed in rect, its right and bottom edges excluded, edge and inside in colour.
void fillInscribedEllipse(QPainter &painter, const QRect &rect, const QColor &colour);

// text with its line's top-left corner at topLeft, in the painter's font and pen, over its
// character cells filled with background. Not clipped to anything but the painter's clip.
void drawOpaqueText(QPainter &painter, const QPoint &topLeft, const QString &text,
                    const QColor &background);
