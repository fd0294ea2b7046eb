#include "app/statusbar.h"

namespace
{

// The bar's own font, not the window's: a face that the package installs, at a size that shows
// the whole "Last Check Date " and date in the first panel, half the window wide, for the short
// date forms of ja_JP, en_US and C alike ("Last Check Date 10 May 2026" is the widest).
QFont statusFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    return font;
}

} // namespace

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setAutoFillBackground(true); // opaque over a celebration's field
    setFont(statusFont());
    for (StatusPanel *&panel : m_panels) {
        panel = new StatusPanel(this);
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

void StatusBar::setPanelText(Panel panel, const QString &text)
{
    m_panels[int(panel)]->setText(text);
    m_panels[int(panel)]->setToolTip(text);
}
