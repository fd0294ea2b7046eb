#include "app/statusbar.h"

#include <QLabel>

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setAutoFillBackground(true); // opaque over a celebration's field
    setFont(QFont());            // the desktop's own status bar font, not the window's
    for (QLabel *&panel : m_panels) {
        panel = new QLabel(this);
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(50);
    }
    addWidget(m_panels[0]);
    addWidget(m_panels[1], 1); // the last panel runs to the bar's right end
    m_panels[1]->setMinimumWidth(0);
    m_panels[1]->setMaximumWidth(QWIDGETSIZE_MAX);
}

void StatusBar::setFirstPanelWidth(int width)
{
    m_panels[0]->setFixedWidth(width);
}

void StatusBar::setPanelText(WindowInterface::Panel panel, const QString &text)
{
    m_panels[int(panel)]->setText(text);
    m_panels[int(panel)]->setToolTip(text);
}
