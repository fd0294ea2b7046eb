#pragma once

#include <QImage>
#include <QRect>

// Pixels inside rect dark enough to be glyph ink, antialiased edges included.
inline int countDark(const QImage &image, const QRect &rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    return count;
}
