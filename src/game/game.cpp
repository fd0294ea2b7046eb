#include "game/game.h"

#include "card/card.h"
#include "card/cp932.h"
#include "check/drawcheck.h"
#include "check/entrybytes.h"
#include "check/entryfields.h"
#include "game/patternstep.h"
#include "session/prompts.h"

#include <algorithm>
#include <QStringList>
#include <QUndoStack>

// A verdict whose celebrations play one after another, each window calling back when its own is
// over, and whose box follows the last.
struct Game::VerdictRun {
    std::vector<PlayedCard *> cards; // the game's cards when the verdict was decided
    const PlayedCard *origin;
    Verdict verdict;
    std::size_t next = 0;            // the next of verdict.celebrating to play
    PlayedCard *waitingOn = nullptr; // the card whose celebration plays now
};

namespace
{

// The cells whose bytes differ between two cards.
CellMask cellsThatDiffer(const Card &a, const Card &b)
{
    CellMask differ;
    for (int i = 0; i < Card::CellCount; ++i)
        if (a.cell(i) != b.cell(i))
            differ.set(std::size_t(i));
    return differ;
}

// The cells of outcome's hits.
CellMask hitsOf(const CheckOutcome &outcome)
{
    CellMask hits;
    for (const CheckHit &hit : outcome.hits)
        hits.set(std::size_t(Card::index(hit.column, hit.row)));
    return hits;
}

// The numbers outcome newly hit, as a screen reader says them.
QStringList hitNumbers(const CheckOutcome &outcome)
{
    QStringList numbers;
    for (const CheckHit &hit : outcome.hits)
        if (!isMarked(hit.before))
            numbers << fromCp932(trimmed(hit.before));
    return numbers;
}

} // namespace

Game::Game(QObject *parent) : QObject(parent), m_undoStack(std::make_unique<QUndoStack>()) {}

Game::~Game() = default;

Game::Player *Game::player(const PlayedCard *card)
{
    const auto found = std::ranges::find(m_players, card, &Player::card);
    return found == m_players.end() ? nullptr : &*found;
}

const CardView &Game::view(const PlayedCard *card) const
{
    return std::ranges::find(m_players, card, &Player::card)->view;
}

void Game::addCard(PlayedCard *card, const std::string &checkedPanel)
{
    m_cards.push_back(card);
    Player joined{card, {}, {}, {}};
    joined.view.checkedPanel = checkedPanel;
    joined.changed.set();
    // A card that joins while numbers have been called catches up at once: it is checked against
    // them, with no step of its own to join.
    std::optional<CheckOutcome> caughtUp;
    if (hasCalledNumbers()) {
        caughtUp = runCheck(card->card(), calledBytes());
        joined.view.checkedPanel = caughtUp->checkedText;
        joined.view.hitsPanel = caughtUp->hitsText;
        joined.view.freshHits = hitsOf(*caughtUp);
    }
    joined.progress = evaluateCard(m_pattern, card->card());
    m_players.push_back(std::move(joined));
    if (caughtUp && caughtUp->cardChanged)
        card->journal();
    finishStep(StepKind::Quiet, nullptr);
    emit cardsChanged();
    if (!caughtUp)
        return;
    // Its verdict once its window is on the screen, after the window's own start.
    std::vector<bool> completeBefore(m_players.size());
    QMetaObject::invokeMethod(
        this,
        [this, card, completeBefore, said = hitsDescription(hitNumbers(*caughtUp)),
         unread = unreadableInputLine(caughtUp->unreadableFields)] {
            if (player(card))
                finishStep(StepKind::OneCard, card, completeBefore, said, unread);
        },
        Qt::QueuedConnection);
}

bool Game::hasCalledNumbers() const
{
    const std::string bytes = calledBytes();
    bool called = false;
    forEachEntryField(bytes, WholeCellTexts(), [&](EntryField field) {
        called =
            called ||
            !trimmed(std::string_view(bytes).substr(field.begin, field.end - field.begin)).empty();
    });
    return called;
}

std::string Game::calledBytes() const
{
    return entryBytes(m_lastCheckedEntry);
}

void Game::removeCard(PlayedCard *card)
{
    if (std::erase(m_cards, card) == 0)
        return;
    std::erase_if(m_players, [card](const Player &player) { return player.card == card; });
    for (int i = 0; i < m_undoStack->count(); ++i)
        // The stack hands its steps out as const only; they are ours, made in this class.
        if (auto *step =
                dynamic_cast<CardStep *>(const_cast<QUndoCommand *>(m_undoStack->command(i))))
            step->dropPartOf(card);
    // A verdict waiting for the celebration of a card whose window has closed goes on without it.
    for (const std::shared_ptr<VerdictRun> &run : m_runs) {
        if (run->waitingOn != card)
            continue;
        run->waitingOn = nullptr;
        QMetaObject::invokeMethod(
            this, [this, run] { play(run); }, Qt::QueuedConnection);
    }
    finishStep(StepKind::Quiet, nullptr);
    emit cardsChanged();
}

void Game::setEntryText(const QString &text)
{
    if (text == m_entry)
        return;
    m_entry = text;
    emit entryTextChanged(text);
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

void Game::setVerdictBoxes(bool boxes)
{
    if (boxes == m_verdictBoxes)
        return;
    m_verdictBoxes = boxes;
    emit verdictBoxesChanged(boxes);
}

void Game::applyPattern(const Pattern &pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    for (Player &player : m_players)
        player.progress = evaluateCard(m_pattern, player.card->card());
    finishStep(StepKind::Quiet, nullptr);
    emit patternChanged();
}

void Game::forgetFreshHits()
{
    for (Player &player : m_players) {
        player.changed |= player.view.freshHits;
        player.view.freshHits.reset();
    }
}

void Game::applyStep(const std::vector<CardStep::Part> &parts, CardStep::Direction direction,
                     const EntryState &entry)
{
    const bool redo = direction == CardStep::Direction::Redo;
    for (const CardStep::Part &part : parts) {
        Player *shown = player(part.card);
        if (!shown)
            continue;
        const CardState &to = redo ? part.after : part.before;
        const CardState &from = redo ? part.before : part.after;
        Card &card = part.card->card();
        const CellMask changed = cellsThatDiffer(card, to.card);
        card = to.card;
        shown->view.checkedPanel = to.checkedPanel;
        shown->view.hitsPanel = to.hitsPanel;
        // Undone, a step's hits are the marks it gives back.
        shown->view.freshHits = redo ? part.hits : markedCells(to.card) & ~markedCells(from.card);
        shown->changed |= changed | shown->view.freshHits;
        shown->progress = evaluateCard(m_pattern, card);
        part.card->journal();
    }
    applyEntry(entry);
}

void Game::pushStep(const QString &text, std::vector<CardStep::Part> parts, EntryState before,
                    std::optional<EntryState> after)
{
    // The push makes the step, through its first redo.
    if (!after)
        after = EntryState{m_entry, m_lastCheckedEntry};
    m_undoStack->push(
        new CardStep(text, std::move(parts), std::move(before), *after,
                     [this](const auto &stepParts, auto direction, const auto &entry) {
                         applyStep(stepParts, direction, entry);
                     }));
}

void Game::check(PlayedCard &origin)
{
    const QString entry = m_entry;
    // The entry meets the cards' bytes here, converted as card texts are.
    const std::string fields = entryBytes(entry);
    const EntryState entryBefore{m_lastCheckedEntry, m_lastCheckedEntry};

    forgetFreshHits();
    std::vector<CardStep::Part> parts;
    std::vector<bool> completeBefore;
    QStringList numbers;
    std::vector<std::vector<std::string>> unreadable;
    for (Player &player : m_players) {
        const Card &card = player.card->card();
        completeBefore.push_back(isPatternComplete(m_pattern, card));
        Card checked = card;
        CheckOutcome outcome = runCheck(checked, fields);
        const CellMask hits = hitsOf(outcome);
        numbers << hitNumbers(outcome);
        CardState after{std::move(checked), std::move(outcome.checkedText),
                        std::move(outcome.hitsText)};
        if (outcome.cardChanged) {
            parts.push_back({player.card,
                             {card, player.view.checkedPanel, player.view.hitsPanel},
                             std::move(after),
                             hits});
        } else {
            // A check that changed no cell of the card is no step of it: its panels and hits show
            // all the same.
            player.view.checkedPanel = std::move(after.checkedPanel);
            player.view.hitsPanel = std::move(after.hitsPanel);
            player.view.freshHits = hits;
            player.changed |= hits;
        }
        unreadable.push_back(std::move(outcome.unreadableFields));
    }
    m_lastCheckedEntry = entry;
    m_checkedBefore = true;
    if (!parts.empty())
        pushStep(QStringLiteral("調査"), std::move(parts), entryBefore);
    // A field that is no number on any card is named: a typing slip, not a number missed.
    finishStep(StepKind::Check, &origin, completeBefore, hitsDescription(numbers),
               unreadableInputLine(unreadableOnEvery(unreadable)));
}

void Game::markByHand(PlayedCard &card, int column, int row)
{
    const Player *marked = player(&card);
    const Card &before = card.card();
    if (!marked || isMarked(before.cell(column, row)))
        return;
    std::vector<bool> completeBefore(m_players.size());
    completeBefore[std::size_t(marked - m_players.data())] = isPatternComplete(m_pattern, before);
    CardState after{before, marked->view.checkedPanel, marked->view.hitsPanel};
    after.card.setCell(column, row, std::string(HitMarker));
    CellMask hit;
    hit.set(std::size_t(Card::index(column, row)));
    forgetFreshHits();
    pushStep(QStringLiteral("マーク"),
             {{&card, {before, after.checkedPanel, after.hitsPanel}, std::move(after), hit}},
             {m_entry, m_lastCheckedEntry});
    finishStep(StepKind::OneCard, &card, completeBefore);
}

void Game::unmarkByHand(PlayedCard &card, int column, int row)
{
    const Player *unmarked = player(&card);
    const Card &before = card.card();
    const auto number = before.knownNumber(column, row);
    if (!unmarked || !number)
        return;
    const std::string text(*number);
    CardState after{before, unmarked->view.checkedPanel, unmarked->view.hitsPanel};
    after.card.setCell(column, row, text);
    // The number leaves the entry too, and the text the last check ran on, so that undoing a
    // later check gives back the entry as it was after this, and the next check leaves the
    // number alone.
    const EntryState entryAfter{entryWithoutNumber(m_entry, text, after.card),
                                entryWithoutNumber(m_lastCheckedEntry, text, after.card)};
    forgetFreshHits();
    pushStep(QStringLiteral("マークを外す"),
             {{&card, {before, after.checkedPanel, after.hitsPanel}, std::move(after), {}}},
             {m_entry, m_lastCheckedEntry}, entryAfter);
    finishStep(StepKind::Quiet, &card);
}

void Game::replaceCard(PlayedCard &card, const Card &newCard)
{
    const Player *replaced = player(&card);
    if (!replaced)
        return;
    // As after the start-up import: the new card with both panels empty; where numbers have been
    // called, it catches up with them in the same step.
    CardState after{newCard, {}, {}};
    std::optional<CheckOutcome> caughtUp;
    if (hasCalledNumbers()) {
        caughtUp = runCheck(after.card, calledBytes());
        after.checkedPanel = caughtUp->checkedText;
        after.hitsPanel = caughtUp->hitsText;
    }
    const CellMask hits = caughtUp ? hitsOf(*caughtUp) : CellMask();
    forgetFreshHits();
    pushStep(QStringLiteral("新しいカード"),
             {{&card,
               {card.card(), replaced->view.checkedPanel, replaced->view.hitsPanel},
               std::move(after),
               hits}},
             {m_entry, m_lastCheckedEntry});
    if (!caughtUp) {
        finishStep(StepKind::Quiet, &card);
        return;
    }
    finishStep(StepKind::OneCard, &card, std::vector<bool>(m_players.size()),
               hitsDescription(hitNumbers(*caughtUp)),
               unreadableInputLine(caughtUp->unreadableFields));
}

void Game::finishStep(StepKind step, const PlayedCard *origin,
                      const std::vector<bool> &completeBefore, const QString &hitsSaid,
                      const QString &unreadLine)
{
    VerdictInput input{step, &m_pattern, {}, 0, m_checkedBefore, hitsSaid, unreadLine};
    input.boxes = m_verdictBoxes;
    input.cards.reserve(m_players.size());
    for (std::size_t i = 0; i < m_players.size(); ++i) {
        input.cards.push_back({i < completeBefore.size() && completeBefore[i],
                               m_players[i].progress, m_players[i].view.verdictCount > 0});
        if (m_players[i].card == origin)
            input.origin = i;
    }
    Verdict verdict = decideVerdict(input);

    bool titlesChanged = false;
    for (std::size_t i = 0; i < m_players.size(); ++i) {
        Player &shown = m_players[i];
        CardShown &verdictShown = verdict.shown[i];
        if (shown.view.titleCount != verdictShown.titleCount) {
            shown.view.titleCount = std::move(verdictShown.titleCount);
            titlesChanged = true;
        }
        shown.view.outlined = std::move(verdictShown.outlined);
        // A quiet step's line is said again only where it changed.
        if (verdictShown.verdictLine &&
            (step != StepKind::Quiet || *verdictShown.verdictLine != shown.view.verdictLine)) {
            shown.view.verdictLine = std::move(*verdictShown.verdictLine);
            shown.view.verdictSaid = std::move(verdictShown.verdictSaid);
            ++shown.view.verdictCount;
        }
    }
    // Shown in turn: a card shown may close its window, which leaves the game.
    for (PlayedCard *card : std::vector<PlayedCard *>(m_cards))
        if (Player *shown = player(card))
            card->show(shown->view, std::exchange(shown->changed, {}));
    if (titlesChanged)
        emit this->titlesChanged();

    if (verdict.celebrating.empty() && !verdict.box)
        return;
    auto run = std::make_shared<VerdictRun>();
    run->cards = m_cards;
    run->origin = origin;
    run->verdict = std::move(verdict);
    play(run);
}

void Game::play(const std::shared_ptr<VerdictRun> &run)
{
    const std::vector<std::size_t> &celebrating = run->verdict.celebrating;
    while (run->next < celebrating.size()) {
        PlayedCard *card = run->cards[celebrating[run->next++]];
        Player *shown = player(card);
        if (!shown) // its window has closed
            continue;
        if (std::ranges::find(m_runs, run) == m_runs.end()) {
            m_runs.push_back(run);
            if (m_runs.size() == 1)
                emit celebratingChanged(true);
        }
        // The celebration takes the card away; it comes back with its hits as earlier marks.
        forgetFreshHits();
        card->show(shown->view, std::exchange(shown->changed, {}));
        run->waitingOn = card;
        const std::size_t turn = run->next;
        card->celebrate(run->verdict.raiseFirst, [this, run, card, turn] {
            if (run->waitingOn != card || run->next != turn)
                return; // the verdict went on without it when its window closed
            run->waitingOn = nullptr;
            play(run);
        });
        return;
    }
    if (const std::optional<VerdictBox> &box = run->verdict.box) {
        PlayedCard *owner = run->cards[box->owner];
        // The window to congratulate in has closed during the celebrations: another one does.
        if (!player(owner)) {
            const auto origin = std::ranges::find(m_cards, run->origin);
            owner = origin != m_cards.end() ? *origin : m_cards.empty() ? nullptr : m_cards.front();
        }
        if (owner)
            owner->prompts().message(Prompts::Box::Plain, box->text, box->description,
                                     box->informativeText);
    }
    endRun(run);
}

void Game::endRun(const std::shared_ptr<VerdictRun> &run)
{
    if (std::erase(m_runs, run) > 0 && m_runs.empty())
        emit celebratingChanged(false);
}

void Game::undo()
{
    forgetFreshHits();
    // A step whose cards have all closed changes nothing: it goes, and the one before it is undone.
    while (m_undoStack->canUndo()) {
        const auto *step =
            dynamic_cast<const CardStep *>(m_undoStack->command(m_undoStack->index() - 1));
        const bool empty = step && step->isEmpty();
        m_undoStack->undo();
        if (!empty)
            break;
    }
    finishStep(StepKind::Quiet, nullptr);
}

void Game::redo()
{
    forgetFreshHits();
    while (m_undoStack->canRedo()) {
        const auto *step =
            dynamic_cast<const CardStep *>(m_undoStack->command(m_undoStack->index()));
        const bool empty = step && step->isEmpty();
        m_undoStack->redo();
        if (!empty)
            break;
    }
    finishStep(StepKind::Quiet, nullptr);
}
