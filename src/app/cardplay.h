#pragma once

#include "game/playedcard.h"

#include <functional>
#include <QObject>
#include <QString>
#include <vector>

class CardGrid;
class CardIntake;
class CardJournal;
class EntryField;
class Game;
class Prompts;
class QAction;
class QLabel;
class QMenu;
class QWidget;
class StatusBar;

// The game on the card of one window, as the game reaches it (PlayedCard): the window's picture of
// the card, panels and outlines from what the game holds, its celebration, and the card's actions
// with their keys and the grid's context menu: marks by hand, undo and redo, a card read or
// pasted (through the window's intake), another card beside it and the pattern. While a
// celebration plays, every action but the check button is disabled here, in one place. Every
// handler runs inside the error boundary.
class CardPlay : public QObject, public PlayedCard
{
    Q_OBJECT

public:
    struct Widgets {
        QWidget *window;
        CardGrid *grid;
        StatusBar *statusBar;
        EntryField *entry;
        QLabel *verdictLine; // shown while the game's verdict boxes are off
    };
    // Plays the win celebration in the card's window and calls finished while its last frame
    // shows; returns at once.
    using Celebrate = std::function<void(std::function<void()> finished)>;

    // The card joins game, its first panel saying checkedPanel. Cards come into the window through
    // an intake of its own.
    CardPlay(Card &card, Widgets widgets, Prompts &prompts, CardJournal *journal, Game &game,
             Celebrate celebrate, const std::string &checkedPanel = {});
    ~CardPlay() override;

    Card &card() override { return m_card; }
    Prompts &prompts() override { return m_prompts; }
    Game &game() { return m_game; }
    CardIntake *intake() const { return m_intake; }

    // The menu's actions; their keys work whether the menu is open or not.
    QAction *markAction() const { return m_mark; }
    QAction *unmarkAction() const { return m_unmark; }
    QAction *openAction() const { return m_open; }
    QAction *pasteAction() const { return m_paste; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    QAction *openAnotherAction() const { return m_openAnother; }
    QAction *patternAction() const { return m_pattern; }
    // "毎回の結果を箱で知らせる": the game's verdict boxes on or off, for every window.
    QAction *verdictBoxesAction() const { return m_verdictBoxes; }
    // Enter in the entry field: the check, refused while a celebration plays.
    QAction *checkByEnterAction() const { return m_checkByEnter; }

    // The context menu for cell (column, row), its items set for that cell; made when first asked.
    QMenu *menuFor(int column, int row);

    // The card as the game reaches it.
    void journal() override;
    void show(const CardView &view, const CellMask &changed) override;
    void celebrate(bool raise, std::function<void()> finished) override;

public slots:
    // The check button; it may run while a celebration plays, and its check may celebrate inside
    // it.
    void check();

signals:
    // "別のカードを開く…": the user wants another card folder opened beside this one.
    void anotherCardWanted();
    // "役…": the user wants to choose the pattern the game is played for.
    void patternWanted();
    // A pasted card took the place of the card; a screen reader has been told.
    void cardPasted();

protected:
    // The grid's context menu, from the mouse or the keyboard.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool guarded(const std::function<void()> &body);
    // The actions a user may take now: none but the check button while a celebration plays.
    void updateActions();
    void markCurrentCell();
    void unmarkCurrentCell();
    void showMenuAtCell(int column, int row);
    // The verdict line follows the game's boxes: shown, and said once through a notification for
    // a screen reader, while they are off.
    void showVerdictLine();
    // Says text to a screen reader at once, wherever the focus is.
    void notify(const QString &text);

    Card &m_card;
    Widgets m_widgets;
    Prompts &m_prompts;
    CardJournal *m_journal;
    Game &m_game;
    CardIntake *m_intake;
    Celebrate m_celebrate;
    QAction *m_mark;
    QAction *m_unmark;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_open;
    QAction *m_openAnother;
    QAction *m_paste;
    QAction *m_pattern;
    QAction *m_verdictBoxes;
    QAction *m_checkByEnter;
    QMenu *m_menu = nullptr; // made on first use
    bool m_menuAllowed = true;
    int m_verdictCount = 0; // of the verdict the line shows
    int m_saidCount = 0;    // of the verdict last said to a screen reader
    QString m_verdictSaid;
    QWidget *m_notice = nullptr; // the notification for a screen reader: verdicts, pastes
};
