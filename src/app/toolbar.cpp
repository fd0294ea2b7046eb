#include "app/toolbar.h"

#include "app/entryfield.h"

#include <algorithm>
#include <qdrawutil.h>
#include <QPainter>
#include <QPushButton>

ToolBar::ToolBar(QWidget *parent)
    : QWidget(parent), m_entry(new EntryField(this)),
      m_checkButton(new QPushButton(QStringLiteral("調査"), this))
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true); // opaque over a celebration's field

    // 265 and 35 wide in the normal 301 px window (resizeEvent).
    m_entry->setGeometry(0, 2, 265, 20);
    m_checkButton->setGeometry(265, 2, 35, 20);
    // The button takes no focus, so Tab always goes to the entry; Enter there checks as well.
    m_checkButton->setFocusPolicy(Qt::NoFocus);
    m_checkButton->setAutoDefault(false);
}

void ToolBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int right = width() - 1;
    // A sunken shade line is two pixels: dark above, light below.
    qDrawShadeLine(&painter, 0, 0, right, 0, palette(), true, 1, 0);
    qDrawShadeLine(&painter, 0, height() - 2, right, height() - 2, palette(), true, 1, 0);
}

void ToolBar::resizeEvent(QResizeEvent *)
{
    constexpr int ButtonWidth = 35;
    constexpr int RightGap = 1;
    const int entryWidth = std::max(0, width() - ButtonWidth - RightGap);
    m_entry->setGeometry(0, 2, entryWidth, 20);
    m_checkButton->setGeometry(entryWidth, 2, ButtonWidth, 20);
}
