#pragma once

#include "game/game.h"

#include <memory>
#include <optional>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class HandoverServer;
class MainWindow;
class PatternStore;
class QTimer;
struct WindowPlacement;

// The cards of one run, a window each, all in one game: opened for the folders given, or for the
// current folder; set side by side on the screen's free area, shrunk together where they do not
// fit, and resizable while there are several; titled with their folder while several are open, and
// with what each still needs after a check, or always while the pattern is not "1 列"; closed one
// by one, the program ending with the last.
class CardWindows : public QObject
{
    Q_OBJECT

public:
    // The journals of the cards are kept in journalFolder (none where it is empty), and beside
    // them each card's pattern; the game starts with the pattern patterns keep for its first card,
    // keeps there every pattern put in play for each card in the game, and the player's own shapes
    // (without patterns it starts with "1 列" and keeps nothing).
    explicit CardWindows(QString journalFolder, PatternStore *patterns = nullptr,
                         QObject *parent = nullptr);
    ~CardWindows() override;

    // Whether the titles name each card's folder: the run was started with several folders.
    void setFolderNamesShown(bool shown);

    // Opens the card of each folder, absolute (none: the current folder's), in a window of its
    // own. The first window shows at once; the others follow where they go once the window system
    // has framed it, its frame being theirs too.
    void openAll(const QStringList &folders);

    // Opens the card of folder, absolute (empty: the current folder), in a window of its own and
    // shows it at the next free place; a folder already open has its window raised instead.
    void open(const QString &folder);

    // From now on each card opened with a journal answers a second start on its folder, on a
    // socket in runtimeFolder: the windows of the folders asked for are raised. The windows' frames
    // are told to a new game on display alone (empty: on any).
    void answerSecondStarts(const QString &runtimeFolder, const QString &display = {});
    // Raises the windows of folders (absolute, canonical); false, raising none, where one of them
    // is not open here.
    bool raiseFolders(const QStringList &folders);
    // The outer rectangles of the windows shown.
    std::vector<QRect> shownFrames() const;
    // The windows of other Kivrels, by their outer rectangles: those of them on the screen that
    // openAll() places its windows on, its windows go beside, as one more window goes beside the
    // others of a run; none found, they go where a run alone places them.
    void setOtherWindows(std::vector<QRect> frames) { m_otherWindows = std::move(frames); }

    int openCount() const;
    Game &game() { return m_game; }

protected:
    // The first window's exposure, when its frame is known.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct OpenCard;

    // The window of folder's card, loaded, not yet shown; nothing when folder is open already.
    OpenCard *make(const QString &folder);
    // Shows the first window of openAll() at once, where it goes without a frame among count
    // windows, while the others load; its frame then places them all.
    void showFirst(OpenCard &first, int count);
    // The first window of the run is on the screen: its frame is the frame of every window.
    void onFirstFramed();
    // Places and shows the windows of openAll(), the first one included, once all are loaded and
    // the frame is known.
    void placeWaiting();
    // Where the windows of placement go: its own frames, or beside the other Kivrels' windows
    // found in available.
    std::vector<QRect> besideOtherWindows(const WindowPlacement &placement, const QRect &available,
                                          const QMargins &frame) const;
    // Lets the user resize the windows once there are several.
    void updateResizable();
    void onClosing(OpenCard &card);
    void chooseAnotherFolder(OpenCard &from);
    void choosePattern(OpenCard &from);
    // Opens the card of folder beside the others, or raises its window where it is open.
    void openBeside(const QString &folder);
    void updateTitles();
    // Keeps the game's pattern as card's own, where it is not already what card starts with.
    void keepGamePattern(const OpenCard &card);
    // Moves and sizes card's window to frame, its outer rectangle, with cells of cellSize, and
    // keeps where the program put it.
    static void moveTo(OpenCard &card, const QRect &frame, int cellSize);
    // Places the open windows again as a start would, the verdict line's height as it is now, where
    // every one of them is still where the program put it.
    void placeAgain();
    bool placesWindows() const;
    // The height each window's verdict line adds: none while the verdict boxes are on.
    int verdictLineHeight() const;

    QString m_journalFolder;
    PatternStore *m_patterns; // none: nothing kept between runs
    Game m_game;
    // A closed window goes once its close is over.
    std::vector<std::unique_ptr<OpenCard>> m_cards;
    bool m_folderNamesShown = false;
    // The window system's frame round a window, as the first window shown has it.
    std::optional<QMargins> m_frame;
    std::vector<OpenCard *> m_waiting;    // windows of openAll() yet to place, the first one shown
    bool m_opening = false;               // openAll() is loading its cards
    int m_cellSize;                       // of the windows placed last
    QTimer *m_frameWait;                  // gives up on the first window's frame
    HandoverServer *m_handover = nullptr; // none: a second start is not answered
    std::vector<QRect> m_otherWindows;    // of other Kivrels, as they were at start
};
