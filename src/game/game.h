#pragma once

#include "check/pattern.h"
#include "game/cardstep.h"

#include <functional>
#include <memory>
#include <QObject>
#include <QString>
#include <vector>

class QUndoStack;
struct CardProgress;

// What a screen reader says after a verdict: hits, the numbers that hit, then the outlined lines.
QString verdictDescription(const QString &hits, const CardProgress &progress);

// The cards played together in one process, one window each: every entry field holds the same
// text, a check runs on every card and gives one verdict, and one undo history holds the steps of
// every card. With one card it is the game on that card alone.
class Game : public QObject
{
    Q_OBJECT

public:
    explicit Game(QObject *parent = nullptr);
    ~Game() override;

    // A card joins when its window is made and leaves when its window closes; the steps then
    // forget its part, and a step left with no part goes.
    void addCard(PlayedCard *card);
    void removeCard(PlayedCard *card);
    const std::vector<PlayedCard *> &cards() const { return m_cards; }

    // The entry's text, shown in every window's entry field.
    QString entryText() const { return m_entry; }
    void setEntryText(const QString &text);

    // The pattern every card is played for; "1 列" until another is chosen.
    const Pattern &pattern() const { return m_pattern; }
    // Another pattern in play, as a step that undo takes back. It celebrates nothing.
    void setPattern(const Pattern &pattern);
    // The pattern a game starts with, kept from an earlier run: no step.
    void startWithPattern(const Pattern &pattern);

    // The check, started in the window of origin: every card is checked, its window paints its
    // hits and fills its panels, every journal is written, and then the verdict comes once for the
    // pattern in play. With several cards, each card that the check brought to the pattern
    // complete celebrates in its window, one after another, and the congratulation follows once;
    // else the window of the best card without it says what it still needs (the window of origin
    // where cards tie), or, when every card had it complete, the window of origin congratulates
    // once. A card alone celebrates every check while it has the pattern complete.
    void check(PlayedCard &origin);

    // A step of one card (a mark by hand, a new card), made or to be made.
    void pushCardStep(const QString &text, CardStep::Part part, const EntryState &entryBefore,
                      CardStep::Shown shown);
    EntryState entryState() const { return {m_entry, m_lastCheckedEntry}; }
    // Takes a number out of the entry, as a mark undone by hand does: without gives a text
    // without it. The text the last check ran on loses it too, so that undoing a later check
    // gives back the entry as it was after this, and the next check leaves the number alone.
    void takeOutOfEntry(const std::function<QString(const QString &)> &without);
    void undo();
    void redo();
    QUndoStack &undoStack() { return *m_undoStack; }

    // While a celebration plays, undo, redo, new cards and menus do nothing.
    bool isCelebrating() const { return m_celebrations > 0; }

signals:
    // The entry's text changed; every window's entry field follows.
    void entryTextChanged(const QString &text);
    // A card came or went.
    void cardsChanged();
    // A check has shown its hits on every card, before its verdict.
    void checked();
    // Another pattern is in play: chosen, undone or redone.
    void patternChanged();

private:
    void applyEntry(const EntryState &state);
    void applyPattern(const Pattern &pattern);

    std::vector<PlayedCard *> m_cards;
    std::unique_ptr<QUndoStack> m_undoStack;
    QString m_entry;
    QString m_lastCheckedEntry;
    Pattern m_pattern = oneLinePattern();
    int m_celebrations = 0;
};
