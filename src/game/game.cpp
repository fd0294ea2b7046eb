#include "game/game.h"

#include "card/card.h"
#include "card/cp932.h"
#include "check/drawcheck.h"
#include "session/prompts.h"

#include <algorithm>
#include <QScopeGuard>
#include <QUndoStack>

namespace
{

// What a screen reader says after the verdict: the numbers that hit, or that none did.
QString hitsDescription(const QStringList &numbers)
{
    if (numbers.isEmpty())
        return QStringLiteral("当たった番号はありません");
    return QStringLiteral("当たった番号: ") + numbers.join(u' ');
}

} // namespace

Game::Game(QObject *parent) : QObject(parent), m_undoStack(std::make_unique<QUndoStack>()) {}

Game::~Game() = default;

void Game::addCard(PlayedCard *card)
{
    m_cards.push_back(card);
    emit cardsChanged();
}

void Game::removeCard(PlayedCard *card)
{
    if (std::erase(m_cards, card) == 0)
        return;
    for (int i = 0; i < m_undoStack->count(); ++i)
        // The stack hands its steps out as const only; they are ours, made in this class.
        static_cast<CardStep *>(const_cast<QUndoCommand *>(m_undoStack->command(i)))
            ->dropPartOf(card);
    emit cardsChanged();
}

void Game::setEntryText(const QString &text)
{
    if (text == m_entry)
        return;
    m_entry = text;
    emit entryTextChanged(text);
}

void Game::takeOutOfEntry(const std::function<QString(const QString &)> &without)
{
    m_lastCheckedEntry = without(m_lastCheckedEntry);
    setEntryText(without(m_entry));
}

void Game::applyEntry(const EntryState &state)
{
    setEntryText(state.entry);
    m_lastCheckedEntry = state.lastCheckedEntry;
}

void Game::check(PlayedCard &origin)
{
    const QString entry = m_entry;
    const std::string fields = toCp932(entry);
    const EntryState entryBefore{m_lastCheckedEntry, m_lastCheckedEntry};

    std::vector<CardStep::Part> parts;
    std::vector<std::pair<PlayedCard *, LineEvaluation>> verdicts;
    QStringList numbers;
    std::vector<std::vector<std::string>> unreadable;
    for (PlayedCard *card : m_cards) {
        CardState before = card->state();
        CheckOutcome outcome = runCheck(card->card(), fields);
        card->showCheck(outcome);
        for (const CheckHit &hit : outcome.hits)
            if (!isMarked(hit.before))
                numbers << fromCp932(trimmed(hit.before));
        if (outcome.cardChanged)
            parts.push_back({card, std::move(before), card->state()});
        verdicts.emplace_back(card, outcome.lines);
        unreadable.push_back(std::move(outcome.unreadableFields));
    }
    m_lastCheckedEntry = entry;
    if (!parts.empty())
        m_undoStack->push(new CardStep(
            QStringLiteral("調査"), std::move(parts), entryBefore, {entry, entry},
            [this](const EntryState &state) { applyEntry(state); }, CardStep::Shown::Already));
    emit checked();

    const QString description = hitsDescription(numbers);
    // A field that is no number on any card is named: a typing slip, not a number missed.
    const QString notUnderstood = unreadableInputLine(unreadableOnEvery(unreadable));
    std::vector<PlayedCard *> bingos;
    const LineEvaluation *best = nullptr;
    for (const auto &[card, lines] : verdicts) {
        if (lines.isComplete())
            bingos.push_back(card);
        if (!best || lines.bestCount > best->bestCount)
            best = &lines;
    }
    if (bingos.empty()) {
        if (best)
            origin.showVerdict(*best, description, notUnderstood);
        return;
    }
    // Each card with a complete line celebrates in its window, one after another; the last one
    // congratulates once for all. A window closed meanwhile has left the game: its celebration
    // is skipped, and where the window to congratulate closed, another one congratulates.
    ++m_celebrations;
    const auto done = qScopeGuard([this] { --m_celebrations; });
    const auto inGame = [this](PlayedCard *card) {
        return std::ranges::find(m_cards, card) != m_cards.end();
    };
    bool congratulated = false;
    const auto congratulate = [&](PlayedCard *card) {
        card->prompts().message(Prompts::Box::Plain, QStringLiteral("おめでとうございます。"),
                                description, notUnderstood);
    };
    for (auto it = bingos.begin(); it != bingos.end(); ++it) {
        PlayedCard *card = *it;
        if (!inGame(card))
            continue;
        if (std::any_of(std::next(it), bingos.end(), inGame)) {
            card->celebrate([] {});
            continue;
        }
        card->celebrate([&, card] {
            // Closed during its own celebration, the window shuts this box by itself.
            congratulated = inGame(card);
            congratulate(card);
        });
    }
    if (!congratulated && !m_cards.empty())
        congratulate(inGame(&origin) ? &origin : m_cards.front());
}

void Game::pushCardStep(const QString &text, CardStep::Part part, const EntryState &entryBefore,
                        CardStep::Shown shown)
{
    m_undoStack->push(new CardStep(
        text, {std::move(part)}, entryBefore, entryState(),
        [this](const EntryState &state) { applyEntry(state); }, shown));
}

void Game::undo()
{
    // A step whose cards have all closed changes nothing: it goes, and the one before it is undone.
    while (m_undoStack->canUndo()) {
        const auto *step =
            static_cast<const CardStep *>(m_undoStack->command(m_undoStack->index() - 1));
        const bool empty = step->isEmpty();
        m_undoStack->undo();
        if (!empty)
            return;
    }
}

void Game::redo()
{
    while (m_undoStack->canRedo()) {
        const auto *step =
            static_cast<const CardStep *>(m_undoStack->command(m_undoStack->index()));
        const bool empty = step->isEmpty();
        m_undoStack->redo();
        if (!empty)
            return;
    }
}
