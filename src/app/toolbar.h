#pragma once

#include <QWidget>

// The strip above the grid that holds the entry field and the check button, with an etched line
// (lowered outside, raised inside) along its top and bottom edges. It takes no focus.
class ToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit ToolBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
