/*
 * Decides what every card window shows and says after a step, and which single box follows.
 * decideVerdict first fills one shown entry per card with its title count and outlines, then its
 * verdict lines, and last picks the celebrating cards and the box. A quiet step leaves before that
 * last part. The outcome depends on the input alone, as nothing is kept between calls, so the
 * caller must supply what held before the step, such as completeBefore and hasLine.
 */
#include "game/verdict.h"

#include "check/lines.h"

#include <QStringList>

// Either part may be empty and then the other stands alone, so the "。" between them appears only
// when there are two parts to separate.
QString verdictDescription(const QString &hitsSaid, const CardProgress &progress)
{
    const QString &closest = progress.outlinedText;
    if (closest.isEmpty())
        return hitsSaid;
    if (hitsSaid.isEmpty())
        return closest;
    return hitsSaid + QStringLiteral("。") + closest;
}

QString hitsDescription(const QStringList &numbers)
{
    if (numbers.isEmpty())
        return QStringLiteral("当たった番号はありません");
    return QStringLiteral("当たった番号: ") + numbers.join(u' ');
}

namespace
{

// Completion is tested first, so a finished card reads "（ビンゴ）" under any pattern. With 2 missing,
// "1 列" gives "（あと 2）" and a pattern named 四隅 gives "（四隅 あと 2）".
QString titleCount(const Pattern &pattern, const PatternProgress &progress)
{
    if (progress.isComplete())
        return QStringLiteral("（ビンゴ）");
    const QString count = QStringLiteral("あと ") + QString::number(progress.missing);
    if (pattern == oneLinePattern())
        return QStringLiteral("（%1）").arg(count);
    return QStringLiteral("（%1 %2）").arg(pattern.name, count);
}

} // namespace

Verdict decideVerdict(const VerdictInput &input)
{
    Verdict verdict;
    const std::vector<CardChange> &cards = input.cards;
    const bool several = cards.size() > 1;

    // Under "1 列" the count shows once a check has been made with several cards; under another
    // pattern always, named.
    const bool counted = (several && input.checkedBefore) || *input.pattern != oneLinePattern();
    verdict.shown.reserve(cards.size());
    // One entry is pushed per card in input order, so shown[card] and cards[card] mean the same
    // card below. The line and what is said with it start empty.
    for (const CardChange &card : cards)
        verdict.shown.push_back(
            {counted ? titleCount(*input.pattern, card.after.pattern) : QString(),
             card.after.outlined,
             {},
             {}});

    if (input.step == StepKind::Quiet) {
        for (std::size_t card = 0; card < cards.size(); ++card) {
            // A window that has had no line yet stays without one; a quiet step only renews lines.
            if (!cards[card].hasLine)
                continue;
            const CardProgress &progress = cards[card].after;
            verdict.shown[card].verdictLine =
                progress.isComplete() ? CongratulationText : stillNeededMessage(progress.missing());
            verdict.shown[card].verdictSaid = verdictDescription({}, progress);
        }
        return verdict;
    }
    // Everything below indexes cards by origin. With no card, or an origin out of range, the
    // titles and outlines already filled in are returned without line or box.
    if (cards.empty() || input.origin >= cards.size())
        return verdict;

    // Under the box's text: the shape played for, unless it is "1 列", then the input that was no
    // number.
    QStringList under;
    if (*input.pattern != oneLinePattern())
        under << QStringLiteral("役: ") + input.pattern->name;
    if (!input.unreadLine.isEmpty())
        under << input.unreadLine;
    const QString informative = under.join(u'\n');
    const auto lineOf = [&](std::size_t card) {
        const CardProgress &progress = cards[card].after;
        QString line =
            progress.isComplete() ? CongratulationText : stillNeededMessage(progress.missing());
        // The unread input goes on a second line here, whereas a box carries it in its informative
        // text.
        if (!input.unreadLine.isEmpty())
            line += u'\n' + input.unreadLine;
        return line;
    };
    for (std::size_t card = 0; card < cards.size(); ++card) {
        // For a step of one card the other cards keep an unset verdictLine, which differs from an
        // empty one: no verdict was given there.
        if (input.step == StepKind::OneCard && card != input.origin)
            continue;
        verdict.shown[card].verdictLine = lineOf(card);
        verdict.shown[card].verdictSaid = verdictDescription(input.hitsSaid, cards[card].after);
    }

    const auto congratulate = [&](std::size_t card) {
        return VerdictBox{CongratulationText, verdictDescription(input.hitsSaid, cards[card].after),
                          informative, card};
    };
    const auto stillNeeded = [&](std::size_t card) {
        return VerdictBox{stillNeededMessage(cards[card].after.missing()),
                          verdictDescription(input.hitsSaid, cards[card].after), informative, card};
    };
    verdict.raiseFirst = several;

    if (!input.boxes) {
        // Only a new completion celebrates; its congratulation is the only box.
        const auto completedNow = [&](std::size_t card) {
            // A card that was complete before the step fails this test, so repeating a check does
            // not celebrate it again.
            return cards[card].after.isComplete() && !cards[card].completeBefore;
        };
        if (input.step == StepKind::OneCard) {
            if (completedNow(input.origin))
                verdict.celebrating.push_back(input.origin);
        } else {
            for (std::size_t card = 0; card < cards.size(); ++card)
                if (completedNow(card))
                    verdict.celebrating.push_back(card);
        }
        // Cards are pushed in game order, so the last entry is the last to celebrate, and its
        // window owns the box.
        if (!verdict.celebrating.empty())
            verdict.box = congratulate(verdict.celebrating.back());
        return verdict;
    }

    if (input.step == StepKind::OneCard) {
        const CardChange &marked = cards[input.origin];
        // Three outcomes: incomplete says what is needed; already complete among several cards
        // congratulates without celebrating; otherwise the card celebrates too, which for a card
        // alone happens at each mark while it is complete.
        if (!marked.after.isComplete())
            verdict.box = stillNeeded(input.origin);
        else if (several && marked.completeBefore)
            verdict.box = congratulate(input.origin);
        else {
            verdict.celebrating.push_back(input.origin);
            verdict.box = congratulate(input.origin);
        }
        return verdict;
    }

    // A card alone celebrates every check while it is complete; among several, a card celebrates
    // the check that completed it only, and the count is that of the best card still without it.
    std::optional<std::size_t> best;
    for (std::size_t card = 0; card < cards.size(); ++card) {
        const CardProgress &progress = cards[card].after;
        if (progress.isComplete()) {
            if (!several || !cards[card].completeBefore)
                verdict.celebrating.push_back(card);
            continue;
        }
        const int missing = progress.missing();
        // Fewer missing wins, and a tie moves only to the origin. With 2, 1 and 1 missing, card 1
        // replaces card 0; card 2 then replaces card 1 only if it is the origin, else the earlier
        // card stays.
        if (!best || missing < cards[*best].after.missing() ||
            (missing == cards[*best].after.missing() && card == input.origin))
            best = card;
    }
    // A celebration outranks the count: if one card was just completed while another lacks 1, the
    // box congratulates and the other's need shows only in its own line and title.
    if (!verdict.celebrating.empty())
        verdict.box = congratulate(verdict.celebrating.back());
    else if (best)
        verdict.box = stillNeeded(*best);
    else // every card had it complete already: one congratulation, no celebration
        verdict.box = congratulate(input.origin);
    return verdict;
}
