#pragma once

#include "check/pattern.h"
#include "game/cardstep.h"
#include "game/verdict.h"

#include <memory>
#include <optional>
#include <QObject>
#include <QString>
#include <vector>

class QUndoStack;

// The cards played together in one process, one window each: every entry field holds the same
// text, a check runs on every card and gives one verdict, and one undo history holds the steps of
// every card. The game holds what each window shows of its card besides the card (its panels, the
// hits of the last step, its outlines and title count) and hands it over through PlayedCard::show.
// With one card it is the game on that card alone.
class Game : public QObject
{
    Q_OBJECT

public:
    explicit Game(QObject *parent = nullptr);
    ~Game() override;

    // A card joins when its window is made, its first panel saying checkedPanel (code page 932
    // bytes), and leaves when its window closes; the steps then forget its part, and a step left
    // with no part goes. A card that joins while numbers have been called is checked against them
    // at once, and its verdict follows once the event loop runs.
    void addCard(PlayedCard *card, const std::string &checkedPanel = {});
    void removeCard(PlayedCard *card);
    const std::vector<PlayedCard *> &cards() const { return m_cards; }
    // What card's window shows besides the card; card is in the game.
    const CardView &view(const PlayedCard *card) const;

    // The entry's text, shown in every window's entry field.
    QString entryText() const { return m_entry; }
    void setEntryText(const QString &text);

    // The pattern every card is played for; "1 列" until another is chosen.
    const Pattern &pattern() const { return m_pattern; }
    // Another pattern in play, as a step that undo takes back. It celebrates nothing.
    void setPattern(const Pattern &pattern);
    // The pattern a game starts with, kept from an earlier run: no step.
    void startWithPattern(const Pattern &pattern);

    // Whether a box tells the verdict of every check and hand mark (by default); without, each
    // window says it in its verdict line and only a new completion celebrates.
    bool verdictBoxes() const { return m_verdictBoxes; }
    void setVerdictBoxes(bool boxes);

    // The check, started in the window of origin: every card is checked as one step, every
    // journal is written, and then the verdict comes once (decideVerdict): the celebrations play
    // one after another, each on a timer, and the box follows the last of them.
    void check(PlayedCard &origin);
    // Marks cell (column, row) of card by hand, as a step with a verdict of its own; nothing
    // where it is marked already or is in none of the card's lines (see numberedCells()).
    void markByHand(PlayedCard &card, int column, int row);
    // Takes the mark of cell (column, row) of card back to its number, and the number out of the
    // entry, as a step; nothing where the number is not known.
    void unmarkByHand(PlayedCard &card, int column, int row);
    // newCard in place of card's, with both panels empty, as a step; where numbers have been
    // called, checked against them in that step, with the verdict of a check on that card.
    void replaceCard(PlayedCard &card, const Card &newCard);

    void undo();
    void redo();
    QUndoStack &undoStack() { return *m_undoStack; }

    // A celebration plays, or its congratulation shows: the steps a user makes wait until it
    // is over.
    bool isCelebrating() const { return !m_runs.empty(); }

signals:
    // The entry's text changed; every window's entry field follows.
    void entryTextChanged(const QString &text);
    // A card came or went.
    void cardsChanged();
    // Another pattern is in play: chosen, undone or redone.
    void patternChanged();
    // What some window's title counts changed (CardView::titleCount).
    void titlesChanged();
    // A celebration began, or the last one ended.
    void celebratingChanged(bool celebrating);
    // The verdict box was turned on or off.
    void verdictBoxesChanged(bool boxes);

private:
    struct Player {
        PlayedCard *card;
        CardView view;
        CardProgress progress;
        CellMask changed; // cells whose picture changed since the card was last shown
    };
    struct VerdictRun;

    Player *player(const PlayedCard *card);
    // The numbers called: the fields of the entry as the last check read them, less the numbers
    // unmarked by hand since; whether one is not empty, and their bytes.
    bool hasCalledNumbers() const;
    std::string calledBytes() const;
    void applyEntry(const EntryState &state);
    void applyPattern(const Pattern &pattern);
    // Makes the states of parts, the ones before or after, the cards' own, and the step's hits
    // the cards' hits of the moment.
    void applyStep(const std::vector<CardStep::Part> &parts, CardStep::Direction direction,
                   const EntryState &entry);
    // Pushes a step of parts, the entry going from before to after (by default as it is now).
    void pushStep(const QString &text, std::vector<CardStep::Part> parts, EntryState before,
                  std::optional<EntryState> after = {});
    // Every card's hits of the moment are hits no more.
    void forgetFreshHits();
    // Decides the verdict of a step, shows every card with it, and plays it.
    void finishStep(StepKind step, const PlayedCard *origin,
                    const std::vector<bool> &completeBefore = {}, const QString &hitsSaid = {},
                    const QString &unreadLine = {});
    void play(const std::shared_ptr<VerdictRun> &run);
    void endRun(const std::shared_ptr<VerdictRun> &run);

    std::vector<PlayedCard *> m_cards;
    std::vector<Player> m_players; // in the order of m_cards
    std::unique_ptr<QUndoStack> m_undoStack;
    QString m_entry;
    QString m_lastCheckedEntry;
    Pattern m_pattern = oneLinePattern();
    bool m_checkedBefore = false; // a check has been made in this game
    bool m_verdictBoxes = true;
    // Verdicts whose celebrations play, each until its box is closed.
    std::vector<std::shared_ptr<VerdictRun>> m_runs;
};
