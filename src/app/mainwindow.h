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
class QFontMetrics;
class QPushButton;
class QTimer;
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
    // How long a notice stands in the title in place of the count.
    static constexpr std::chrono::milliseconds TitleNoticeTime{2000};

    // The title of a window whose client area is width wide, measured in metrics: count, then
    // folderName and the program's name, as far as they fit in titleRoom(width). The program's
    // name goes first; where the count and the whole folder name still do not fit, the folder
    // name is cut in its middle with "…". Without a folder name: count and the program's name.
    static QString fittedTitle(const QString &count, const QString &folderName,
                               const QFontMetrics &metrics, int width);
    // What of a title bar over a client area width wide the title's text may take: the rest is
    // the window system's icon and buttons.
    static int titleRoom(int width);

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

    // The title: what the card still needs (as the game's view counts it; may be empty) and the
    // name of its folder (empty: not named), fitted to the window's width at the window's font
    // whenever either or the width changes.
    void setTitleParts(const QString &count, const QString &folderName);
    // Shows notice in the title in place of the count for TitleNoticeTime.
    void showTitleNotice(const QString &notice);
    // The folder of the card file.
    QString folder() { return m_folder.path(); }

signals:
    // The user's choice at close is done and the window is going: no box of this window may show
    // from now on.
    void closing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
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
    void updateTitle();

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
    QString m_titleCount;
    QString m_titleFolderName;
    QString m_titleNotice;
    QTimer *m_titleNoticeTimer;
};
