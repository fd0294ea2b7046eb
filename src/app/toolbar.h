#pragma once

#include <QWidget>

class EntryField;
class QPushButton;

// The strip above the grid: the entry field for the drawn numbers and the check button "調査",
// with an etched line (lowered outside, raised inside) along its top and bottom edges. The strip
// and the button take no focus; the entry is the only control that Tab reaches.
class ToolBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Height = 29;

    explicit ToolBar(QWidget *parent = nullptr);

    EntryField *entry() const { return m_entry; }
    QPushButton *checkButton() const { return m_checkButton; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The button keeps its width at the right; the entry takes the rest.
    void resizeEvent(QResizeEvent *event) override;

private:
    EntryField *m_entry;
    QPushButton *m_checkButton;
};
