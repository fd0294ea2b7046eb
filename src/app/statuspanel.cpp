#include "app/statuspanel.h"

#include <QPainter>
#include <QStyle>

StatusPanel::StatusPanel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

QString StatusPanel::shownText() const
{
    const int room = contentsRect().width() - 2 * std::max(0, margin());
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, room));
}

QSize StatusPanel::minimumSizeHint() const
{
    // As narrow as its frame and "…": the text's own width is the label's, which would push the
    // next panel over this one's end.
    const QMargins frame = contentsMargins();
    return {frame.left() + frame.right() + fontMetrics().horizontalAdvance(u'…'),
            QLabel::minimumSizeHint().height()};
}

void StatusPanel::paintEvent(QPaintEvent *)
{
    // A label has no eliding of its own; the frame and the text are drawn here as it draws them.
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room,
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}
