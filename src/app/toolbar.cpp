#include "app/toolbar.h"

#include <qdrawutil.h>
#include <QPainter>

ToolBar::ToolBar(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true); // opaque over a celebration's field
}

void ToolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int right = width() - 1;
    // A sunken shade line is two pixels: dark above, light below.
    qDrawShadeLine(&painter, 0, 0, right, 0, palette(), true, 1, 0);
    qDrawShadeLine(&painter, 0, height() - 2, right, height() - 2, palette(), true, 1, 0);
}
