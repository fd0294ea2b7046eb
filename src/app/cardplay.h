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
struct FoundCard;
struct CheckOutcome;
struct CardProgress;

// What the box says when a paste, a drop or an opened file holds no card.
inline const QString NoCardFoundText = QStringLiteral(
    "カードが見つかりません。\n9 行の「|  12|  34|…|」、またはタブ区切りの 9 行 9 列の"
    "表を貼り付けてください。");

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
    QAction *patternAction() const { return m_pattern; }

    // The context menu for cell (column, row), its items set for that cell; made when first asked.
    QMenu *menuFor(int column, int row);

    bool isCelebrating() const;

    // Where the card-reading dialog opens until a card text has been read: the card's folder
    // (without one, the current folder).
    void setCardFolder(std::function<QString()> folder) { m_cardFolder = std::move(folder); }

    // The card as the game and its steps reach it.
    CardState state() const override;
    void apply(const CardState &state) override;
    void showCheck(const CheckOutcome &outcome, const CardProgress &progress) override;
    void journal() override;
    void celebrate(const std::function<void()> &congratulate) override;
    void showVerdict(const CardProgress &progress, const QString &description,
                     const QString &informativeText = {}) override;

public slots:
    // The check button; it may run while a celebration plays, and its check may celebrate inside
    // it. Enter in the entry field checks too, but not during a celebration, so that a held or
    // repeated key cannot stack celebrations.
    void check();
    // A text pasted as a card (the clipboard's, wherever it was pasted): the card found in it
    // becomes the card, as with Ctrl+V on the grid; see holdsCard() for whether it has one.
    void readCardFromText(const QString &text);
    // A file dropped on the window: a card text is read as a new card; a card file asks for its
    // folder's card beside this one.
    void openDroppedFile(const QString &path);

signals:
    // "別のカードを開く…": the user wants another card folder opened beside this one.
    void anotherCardWanted();
    // A card file was chosen or dropped: the user wants the card of its folder (absolute) open.
    void cardFolderWanted(const QString &folder);
    // "役…": the user wants to choose the pattern the game is played for.
    void patternWanted();

protected:
    // The grid's context menu, from the mouse or the keyboard; the card's undo keys and a pasted
    // card in the entry.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool guarded(const std::function<void()> &body);
    // Pushes the step of this card just made (shown) or about to be made, from before.
    void pushStep(const QString &text, const CardState &before, const EntryState &entryBefore,
                  CardStep::Shown shown, const CardState &after);

    // Outlines the cells of the card that progress names as nearly or wholly complete.
    void showOutlines(const CardProgress &progress);
    void congratulate(const QString &description, const QString &informativeText = {});

    void markCurrentCell();
    void unmarkCurrentCell();
    void chooseCardTextFile();
    void pasteCard();
    // text, pasted or dropped into the entry field, taken as a new card when it holds one;
    // whether it did.
    bool pasteCardIntoEntry(const QString &text);
    // The entry field's events: the card's undo keys, and a card pasted into it.
    bool entryEvent(QEvent *event);
    // Puts the card found in play as one step, after the user's yes where its shape is in doubt
    // and where marks would be lost.
    void replaceCard(const FoundCard &found);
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
    QAction *m_pattern;
    QMenu *m_menu = nullptr; // made on first use
    std::function<QString()> m_cardFolder;
    QString m_lastTextFolder; // of the last card text read, empty before
};
