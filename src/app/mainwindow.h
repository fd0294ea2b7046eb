#pragma once

#include "app/entryfield.h"
#include "app/statusbar.h"
#include "cardfile/cardfolder.h"
#include "render/celebration.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QWidget>

class Card;
class CardGrid;
class CardIntake;
class CardPlay;
class CardWindowLayout;
class Game;
class CardJournal;
class Prompts;
class QLabel;
class QPushButton;
class ToolBar;

// The main window: the entry field and check button in the tool bar, the card grid and the status
// bar with its two panels, on a fixed 301 x 349 client area for a 9 x 9 card
// (other shapes and sizes: CardWindowLayout). It follows the card it is given,
// asks the user through the prompts and runs every handler inside the error boundary.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    using Panel = StatusBar::Panel;
    // The window's title, the program's name on the desktop aside.
    static inline const QString Title = QStringLiteral("Tallyfen for Zennaby");

    // Builds the window and loads the card from the card file in folder (by default the current
    // folder), or imports one; the window is left hidden. With a journal, the card in play is
    // journaled and an interrupted game is offered back. Each letter of a celebration stands for
    // frameTime. The card joins game, played with the other cards in it; without one it is played
    // alone.
    MainWindow(Card &card, Prompts &prompts, CardJournal *journal = nullptr,
               std::chrono::milliseconds frameTime = std::chrono::seconds(1), Game *game = nullptr,
               const QString &folder = {});
    ~MainWindow() override;

    EntryField *entry() const;
    QPushButton *checkButton() const;
    CardGrid *grid() const { return m_grid; }
    ToolBar *toolBar() const { return m_toolBar; }
    StatusBar *statusBar() const { return m_statusBar; }
    // The verdict of each check, under the status bar, while the verdict boxes are off.
    QLabel *verdictLine() const { return m_verdictLine; }
    QLabel *statusPanel(Panel panel) const;
    // The game on the card: its actions, undo stack and menu.
    CardPlay *play() const { return m_play; }
    // What takes cards into the window: pastes, drops and "カードを読み込む…".
    CardIntake *intake() const;
    // The size of the window's cells and whether the user may resize it.
    CardWindowLayout *cardLayout() const { return m_layout; }

    // Starts the win celebration and returns; calls finished while its last frame shows. The
    // grid comes back once every celebration of the window is over.
    void playCelebration(std::function<void()> finished);
    const Celebration &celebration() const { return m_celebration; }
    // The folder of the card file.
    QString folder() { return m_folder.path(); }

signals:
    // The user's choice at close is done and the window is going: no box of this window may show
    // from now on.
    void closing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Sizes the first status panel, clears the entry and loads the card; the card is not shown
    // until the window first paints, also after a failure. The date the card was last saved, as
    // the first panel shows it (code page 932 bytes), or nothing.
    std::string loadCard();
    void onEntryDoubleClicked();
    void onBareAreaDoubleClicked();
    void onCelebrationEnded();
    // F6: the focus between the entry field and the grid's current cell.
    void onFocusSwitched();
    // Runs a handler's body; an exception ends in the error box. Whether the body ran to its end.
    bool guarded(const std::function<void()> &body);

    Card &m_card;
    Prompts &m_prompts;
    CardJournal *m_journal = nullptr;
    StatusBar *m_statusBar = nullptr;
    QLabel *m_verdictLine = nullptr;
    ToolBar *m_toolBar = nullptr;
    CardGrid *m_grid = nullptr;
    CardWindowLayout *m_layout = nullptr;
    std::unique_ptr<Game> m_ownGame; // the game of a card played alone
    CardPlay *m_play = nullptr;
    Celebration m_celebration;
    // Where the card file is read and written; it names the folder it had after a deletion.
    CardFolder m_folder;
};
