#pragma once

#include "game/cardstep.h"

#include <functional>
#include <QObject>
#include <QString>

class Card;
class CardGrid;
class CardJournal;
class Game;
class Prompts;
class QAction;
class QLineEdit;
class QMenu;
class QWidget;
class StatusBar;
struct CardText;
struct CheckOutcome;
struct LineEvaluation;

// The game on the card of one window, as a part of the game: its hits and panels after a check,
// marks by hand, a new card, and the grid's context menu with its keys. Every change to the card
// is a step on the game's undo stack and is journaled after it is made, undone or redone. Every
// handler runs inside the error boundary.
class CardPlay : public QObject, public PlayedCard
{
    Q_OBJECT

public:
    struct Widgets {
        QWidget *window;
        CardGrid *grid;
        StatusBar *statusBar;
        QLineEdit *entry;
    };
    // Plays the win celebration in the card's window and calls congratulate while its last frame
    // shows.
    using Celebrate = std::function<void(const std::function<void()> &congratulate)>;

    CardPlay(Card &card, Widgets widgets, Prompts &prompts, CardJournal *journal, Game &game,
             Celebrate celebrate);
    ~CardPlay() override;

    Card &card() override { return m_card; }
    Prompts &prompts() override { return m_prompts; }
    Game &game() { return m_game; }

    // The menu's actions; their keys work whether the menu is open or not.
    QAction *markAction() const { return m_mark; }
    QAction *unmarkAction() const { return m_unmark; }
    QAction *openAction() const { return m_open; }
    QAction *pasteAction() const { return m_paste; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    QAction *openAnotherAction() const { return m_openAnother; }

    // The context menu for cell (column, row), its items set for that cell; made when first asked.
    QMenu *menuFor(int column, int row);

    bool isCelebrating() const;

    // The card as the game and its steps reach it.
    CardState state() const override;
    void apply(const CardState &state) override;
    void showCheck(const CheckOutcome &outcome) override;
    void celebrate(const std::function<void()> &congratulate) override;
    void showVerdict(const LineEvaluation &lines, const QString &description,
                     const QString &informativeText = {}) override;

public slots:
    // The check button; it may run while a celebration plays, and its check may celebrate inside
    // it. Enter in the entry field checks too, but not during a celebration, so that a held or
    // repeated key cannot stack celebrations.
    void check();
    // A card text file dropped on the window.
    void openDroppedFile(const QString &path);

signals:
    // "別のカードを開く…": the user wants another card folder opened beside this one.
    void anotherCardWanted();

protected:
    // The grid's context menu, from the mouse or the keyboard; the card's undo keys and a pasted
    // card in the entry.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool guarded(const std::function<void()> &body);
    // Pushes the step of this card just made (shown) or about to be made, from before.
    void pushStep(const QString &text, const CardState &before, const EntryState &entryBefore,
                  CardStep::Shown shown, const CardState &after);

    void markCurrentCell();
    void unmarkCurrentCell();
    void chooseCardTextFile();
    void pasteCard();
    // text, pasted or dropped into the entry field, taken as a new card when it is one; whether
    // it was.
    bool pasteCardIntoEntry(const QString &text);
    // The entry field's events: the card's undo keys, and a card pasted into it.
    bool entryEvent(QEvent *event);
    // Puts the card read in play as one step, after the user's yes where marks would be lost.
    void replaceCard(const CardText &text);
    void showMenuAtCell(int column, int row);
    // A card text file dragged onto the window and dropped there.
    bool filterDrop(QEvent *event);

    Card &m_card;
    Widgets m_widgets;
    Prompts &m_prompts;
    CardJournal *m_journal;
    Game &m_game;
    Celebrate m_celebrate;
    QAction *m_mark;
    QAction *m_unmark;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_open;
    QAction *m_openAnother;
    QAction *m_paste;
    QMenu *m_menu = nullptr; // made on first use
};
