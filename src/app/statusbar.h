#pragma once

#include "app/statuspanel.h"

#include <array>
#include <QStatusBar>

// The status bar at the window's foot: two sunken text panels, the fields checked and the hits
// (or, before the first check, the last-saved date). The second panel runs to the bar's right
// end. No size grip; a font of its own, not the window's, small enough for the date's panel.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int Height = 19;
    enum class Panel { Checked = 0, Hits = 1 };

    explicit StatusBar(QWidget *parent = nullptr);

    StatusPanel *panel(Panel panel) const { return m_panels[int(panel)]; }
    void setFirstPanelWidth(int width);
    // The panels are narrow and a long list of numbers is cut with "…" at their end; the tool tip
    // shows the whole text.
    void setPanelText(Panel panel, const QString &text);

private:
    std::array<StatusPanel *, 2> m_panels{};
};
