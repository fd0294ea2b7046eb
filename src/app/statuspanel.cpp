#include "app/statuspanel.h"

#include <QPainter>
#include <QStyle>

StatusPanel::StatusPanel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

QRect StatusPanel::textRoom() const
{
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // As a label indents its text: half an "x" in from a frame on the side it is aligned to.
    const int indented = indent() >= 0      ? indent()
                         : frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2
                                            : 0;
    const auto side = QStyle::visualAlignment(layoutDirection(), alignment());
    if (side & Qt::AlignLeft)
        room.setLeft(room.left() + indented);
    else if (side & Qt::AlignRight)
        room.setRight(room.right() - indented);
    return room;
}

QString StatusPanel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, textRoom().width()));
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
    const QRect room = textRoom();
    style()->drawItemText(&painter, room,
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}
