#include "game/game.h"

#include "card/card.h"
#include "card/cp932.h"
#include "check/drawcheck.h"
#include "game/patternstep.h"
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

QString verdictDescription(const QString &hits, const CardProgress &progress)
{
    const QString &closest = progress.outlinedText;
    if (closest.isEmpty())
        return hits;
    if (hits.isEmpty())
        return closest;
    return hits + QStringLiteral("。") + closest;
}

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
        if (auto *step =
                dynamic_cast<CardStep *>(const_cast<QUndoCommand *>(m_undoStack->command(i))))
            step->dropPartOf(card);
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

void Game::setPattern(const Pattern &pattern)
{
    if (pattern == m_pattern)
        return;
    // The push applies it, through the step's first redo.
    m_undoStack->push(
        new PatternStep(m_pattern, pattern, [this](const Pattern &shown) { applyPattern(shown); }));
}

void Game::startWithPattern(const Pattern &pattern)
{
    applyPattern(pattern);
}

void Game::applyPattern(const Pattern &pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    emit patternChanged();
}

void Game::check(PlayedCard &origin)
{
    const QString entry = m_entry;
    const std::string fields = toCp932(entry);
    const EntryState entryBefore{m_lastCheckedEntry, m_lastCheckedEntry};

    struct Verdict {
        PlayedCard *card;
        CardProgress progress;
        bool hadBingo; // the pattern was complete before this check
    };
    std::vector<CardStep::Part> parts;
    std::vector<Verdict> verdicts;
    QStringList numbers;
    std::vector<std::vector<std::string>> unreadable;
    for (PlayedCard *card : m_cards) {
        CardState before = card->state();
        const bool hadBingo = isPatternComplete(m_pattern, before.card);
        CheckOutcome outcome = runCheck(card->card(), fields);
        CardProgress progress = evaluateCard(m_pattern, card->card());
        card->showCheck(outcome, progress);
        for (const CheckHit &hit : outcome.hits)
            if (!isMarked(hit.before))
                numbers << fromCp932(trimmed(hit.before));
        if (outcome.cardChanged)
            parts.push_back({card, std::move(before), card->state()});
        verdicts.push_back({card, std::move(progress), hadBingo});
        unreadable.push_back(std::move(outcome.unreadableFields));
    }
    // Before the verdict, so that the marks outlive a kill while its box is open; after every
    // card has shown its hits, so that the journals' writers do not hold up the painting.
    for (const CardStep::Part &part : parts)
        part.card->journal();
    m_lastCheckedEntry = entry;
    if (!parts.empty())
        m_undoStack->push(new CardStep(
            QStringLiteral("調査"), std::move(parts), entryBefore, {entry, entry},
            [this](const EntryState &state) { applyEntry(state); }, CardStep::Shown::Already));
    emit checked();
    if (verdicts.empty())
        return;

    // A card alone celebrates every check while it has the pattern complete. Among several, a card
    // celebrates the check that completed it only, and the count is that of the best card still
    // without it, in that card's window: the window of origin where cards tie.
    const bool several = verdicts.size() > 1;
    const QString description = hitsDescription(numbers);
    // A field that is no number on any card is named: a typing slip, not a number missed.
    const QString notUnderstood = unreadableInputLine(unreadableOnEvery(unreadable));
    std::vector<const Verdict *> bingos;
    const Verdict *best = nullptr;
    for (const Verdict &verdict : verdicts) {
        if (verdict.progress.isComplete()) {
            if (!several || !verdict.hadBingo)
                bingos.push_back(&verdict);
            continue;
        }
        const int missing = verdict.progress.missing();
        if (!best || missing < best->progress.missing() ||
            (missing == best->progress.missing() && verdict.card == &origin))
            best = &verdict;
    }
    const auto congratulate = [&](PlayedCard *card, const CardProgress &progress) {
        card->prompts().message(Prompts::Box::Plain, QStringLiteral("おめでとうございます。"),
                                verdictDescription(description, progress), notUnderstood);
    };
    if (bingos.empty()) {
        if (best) {
            best->card->showVerdict(best->progress, description, notUnderstood);
            return;
        }
        // Every card had its bingo already: the congratulation once, without a celebration.
        const auto it = std::ranges::find(verdicts, &origin, &Verdict::card);
        const Verdict &shown = it != verdicts.end() ? *it : verdicts.front();
        congratulate(shown.card, shown.progress);
        return;
    }
    // Each card newly complete celebrates in its window, one after another; the last one
    // congratulates once for all. A window closed meanwhile has left the game: its
    // celebration is skipped, and where the window to congratulate closed, another one
    // congratulates.
    ++m_celebrations;
    const auto done = qScopeGuard([this] { --m_celebrations; });
    const auto inGame = [this](const Verdict *verdict) {
        return std::ranges::find(m_cards, verdict->card) != m_cards.end();
    };
    bool congratulated = false;
    for (auto it = bingos.begin(); it != bingos.end(); ++it) {
        const Verdict *verdict = *it;
        if (!inGame(verdict))
            continue;
        if (std::any_of(std::next(it), bingos.end(), inGame)) {
            verdict->card->celebrate([] {});
            continue;
        }
        verdict->card->celebrate([&, verdict] {
            // Closed during its own celebration, the window shuts this box by itself.
            congratulated = inGame(verdict);
            congratulate(verdict->card, verdict->progress);
        });
    }
    if (congratulated || m_cards.empty())
        return;
    PlayedCard *card =
        std::ranges::find(m_cards, &origin) != m_cards.end() ? &origin : m_cards.front();
    const auto it = std::ranges::find(verdicts, card, &Verdict::card);
    congratulate(card, it != verdicts.end() ? it->progress : CardProgress());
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
            dynamic_cast<const CardStep *>(m_undoStack->command(m_undoStack->index() - 1));
        const bool empty = step && step->isEmpty();
        m_undoStack->undo();
        if (!empty)
            return;
    }
}

void Game::redo()
{
    while (m_undoStack->canRedo()) {
        const auto *step =
            dynamic_cast<const CardStep *>(m_undoStack->command(m_undoStack->index()));
        const bool empty = step && step->isEmpty();
        m_undoStack->redo();
        if (!empty)
            return;
    }
}
