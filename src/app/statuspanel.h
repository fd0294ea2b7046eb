#pragma once

#include <QLabel>

// One sunken panel of the status bar. Its text stays whole (text(), the tool tip, what a screen
// reader reads); what does not fit in the panel is shown cut with "…" at its end, so a narrow
// panel never asks for more room than the bar gives it.
class StatusPanel : public QLabel
{
    Q_OBJECT

public:
    explicit StatusPanel(QWidget *parent = nullptr);

    // The text as the panel shows it now: the whole text, or its start and "…".
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the text goes: inside the frame and the margin, indented as a label indents.
    QRect textRoom() const;
};
