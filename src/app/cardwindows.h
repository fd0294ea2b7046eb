#pragma once

#include "game/game.h"

#include <memory>
#include <QObject>
#include <QString>
#include <vector>

class MainWindow;

// The cards of one run, a window each, all in one game: opened for the folders given, or for the
// current folder; set side by side; titled with their folder while several are open, and with
// what each still needs after a check; closed one by one, the program ending with the last.
class CardWindows : public QObject
{
    Q_OBJECT

public:
    // The journals of the cards are kept in journalFolder (none where it is empty).
    explicit CardWindows(QString journalFolder, QObject *parent = nullptr);
    ~CardWindows() override;

    // Whether the titles name each card's folder: the run was started with several folders.
    void setFolderNamesShown(bool shown);

    // Opens the card of folder, absolute (empty: the current folder), in a window of its own and
    // shows it; a folder already open has its window raised instead.
    void open(const QString &folder);

    int openCount() const;
    Game &game() { return m_game; }

private:
    struct OpenCard;

    void onClosing(OpenCard &card);
    void chooseAnotherFolder(OpenCard &from);
    // Opens the card of folder beside the others, or raises its window where it is open.
    void openBeside(const QString &folder);
    void updateTitles();
    // Sets window number index of the run beside the ones before it, without overlapping them as
    // far as the screen allows.
    void place(MainWindow &window, int index);

    QString m_journalFolder;
    Game m_game;
    // Closed windows stay until the run ends: a celebration may still be returning through one.
    std::vector<std::unique_ptr<OpenCard>> m_cards;
    bool m_folderNamesShown = false;
    bool m_checked = false; // a check has been made: titles show what each card still needs
};
