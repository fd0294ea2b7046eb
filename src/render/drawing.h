#pragma once

#include <QFont>
#include <QPalette>

class QColor;
class QPainter;
class QPoint;
class QRect;
class QString;

// Drawing steps shared by the cell look and the celebration, in the painter's device pixels,
// without antialiasing.

// The program's own font: "ＭＳ Ｐゴシック", or IPAPGothic where it is not installed, at 12 px.
QFont windowFont();

// font at the largest pixel size whose full line height (ascent + descent) is at most lineHeight;
// a face's metrics can step by more than a pixel, so the line may come out a pixel or two short.
QFont fontWithLineHeight(QFont font, int lineHeight);

// The ellipse inscribed in rect, its right and bottom edges excluded, edge and inside in colour.
void fillInscribedEllipse(QPainter &painter, const QRect &rect, const QColor &colour);

// text with its line's top-left corner at topLeft, in the painter's font and pen, over its
// character cells filled with background. Not clipped to anything but the painter's clip.
void drawOpaqueText(QPainter &painter, const QPoint &topLeft, const QString &text,
                    const QColor &background);

// palette with its inactive colours made the active ones. A widget whose palette differs between
// the two repaints all of itself, children included, whenever its window is activated or
// deactivated; the window keeps the same look either way.
QPalette sameWhenInactive(QPalette palette);
