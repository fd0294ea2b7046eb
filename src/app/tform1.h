#pragma once

#include "card/windowinterface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <QColor>
#include <QFont>
#include <QWidget>

class CardGrid;
class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class ToolBar;

// The main window: the entry field and check button in the tool bar, the card grid and the status
// bar with its two panels, on a fixed 301 x 349 client area. It follows the global card
// CardCells, asks for every modal box through Dialogs and runs every handler inside the error
// boundary.
class TForm1 : public QWidget, public WindowInterface
{
    Q_OBJECT

public:
    // How the celebration waits between its frames: waitSeconds, or a stand-in in tests.
    using WaitFunction = std::function<void(std::uint16_t seconds, std::uint16_t milliseconds)>;

    // Builds the window and its controls and runs FormCreate; the window is left hidden.
    explicit TForm1(Dialogs &dialogs, WaitFunction wait = {}, QWidget *parent = nullptr);

    QStatusBar *StatusBar1;
    ToolBar *ToolBar1;
    CardGrid *DrawGrid1;
    QLineEdit *Edit1;
    QPushButton *SpeedButton4;

    // Sizes the status panels, clears the entry and loads the card from the card file in the
    // current directory, or imports one; the painting gate is cleared last, also after a failure.
    void FormCreate();
    // Offers to save the card, else to initialise the card file, else says it stays unchanged.
    // Throws when the card file cannot be written; the window then stays open.
    void FormClose();
    void SpeedButton4Click();
    void DrawGrid1DrawCell(int column, int row);
    void FormPaint();
    void Edit1DblClick();
    void FormDblClick();

    // Paints cell (column, row) from its text in CardCells: black disc for a marked cell, else a
    // white disc with the trimmed text.
    void RepaintCardCell(int column, int row);
    // The disc of the given radius about (x, y), edge and inside in colour.
    void DrawDisc(int x, int y, int radius, const QColor &colour, QPainter &canvas);

    // The window's side of the card and check core.
    std::string entryText() const override;
    void setPanelText(Panel panel, const std::string &text) override;
    void paintCellNow(int column, int row, Rgb fill, Rgb disc, const std::string &label) override;
    void playCelebration() override;
    void showMessage(const QString &text) override;
    Answer messageDialog(DialogKind kind, const QString &text, Buttons buttons) override;
    std::optional<QString> chooseCardTextFile() override;

    QLabel *statusPanel(Panel panel) const { return m_panels[int(panel)]; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Draws one cell inside the grid's repaint; painter and text colour come from the grid.
    void drawGridCell(QPainter &painter, int column, int row, const QColor &textColour);
    bool guarded(const std::function<void()> &body);

    // A cell picture asked for outside a repaint; the grid draws it in the synchronous repaint
    // that paintCellNow starts, once, in place of what the card says.
    struct PendingCell {
        int column;
        int row;
        Rgb fill;
        Rgb disc;
        std::string label;
    };

    // What a celebration shows on the window while the grid is hidden.
    struct CelebrationFrame {
        QSize outer;
        QColor field;
        QColor disc;
        QString letter;
    };

    Dialogs &m_dialogs;
    WaitFunction m_wait;
    std::array<QLabel *, 2> m_panels{};
    QFont m_labelFont;
    QFont m_letterFont;

    QPainter *m_canvas = nullptr;
    QColor m_canvasTextColour;
    std::optional<PendingCell> m_pendingCell;
    std::optional<CelebrationFrame> m_frame;
};
