// The game's check on eight cards, as a click of the check button runs it without the windows:
// every card checked as one step, its verdict decided and shown, the step then undone. Eight
// cards of mixed shapes (9 x 9, 5 x 5 with its free centre, the 90-ball 3 x 9 with its blanks,
// 4 x 4) against eight 9 x 9 cards, side by side in one run; judged: mixed at most 1.05 times
// 9 x 9. The entry is the same 30 numbers for both and completes no card, so no celebration
// waits on a window.
// After Google Benchmark's own table it prints the figure with its target and PASS or FAIL, and
// exits non-zero when it fails.
#include "card/card.h"
#include "cardshapes.h"
#include "check/pattern.h"
#include "durable/progressreport.h"
#include "examplecard.h"
#include "figures.h"
#include "game/game.h"
#include "session/prompts.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <QStringList>
#include <QUndoStack>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Every box shown is let go, every question answered with its default.
class SilentPrompts : public Prompts
{
public:
    void message(Box, const QString &, const QString &, const QString &) override {}
    Answer question(const QString &, Answer defaultAnswer) override { return defaultAnswer; }
    std::optional<QString> chooseCardTextFile() override { return std::nullopt; }
    std::unique_ptr<ProgressReport> startProgress(const QString &) override { return {}; }
};

// A card in play without a window.
class BenchCard : public PlayedCard
{
public:
    explicit BenchCard(Card card) : m_card(std::move(card)) {}

    Card &card() override { return m_card; }
    Prompts &prompts() override { return m_prompts; }
    void journal() override {}
    void show(const CardView &view, const CellMask &) override { shown = view; }
    void celebrate(bool, std::function<void()>) override { std::abort(); }

    CardView shown;

private:
    Card m_card;
    SilentPrompts m_prompts;
};

Card fourByFourCard()
{
    return shapedCard({4, 4}, {
                                  "|   3|  18|  31|  47|",
                                  "|   7|  22|  36|  52|",
                                  "|  11|  25|  40|  57|",
                                  "|  15|  29|  44|  61|",
                              });
}

std::vector<Card> nineByNineCards()
{
    return std::vector<Card>(8, numberedCard());
}

std::vector<Card> mixedShapeCards()
{
    return {numberedCard(), seventyFiveBallCard(), ninetyBallCard(), fourByFourCard(),
            numberedCard(), seventyFiveBallCard(), ninetyBallCard(), fourByFourCard()};
}

// The even numbers from 2 to 60.
QString entry()
{
    QStringList numbers;
    for (int n = 2; n <= 60; n += 2)
        numbers << QString::number(n);
    return numbers.join(u',');
}

void checkEightCards(benchmark::State &state, std::vector<Card> (*cardsOf)())
{
    std::vector<std::unique_ptr<BenchCard>> cards;
    Game game;
    for (Card &card : cardsOf()) {
        cards.push_back(std::make_unique<BenchCard>(std::move(card)));
        game.addCard(cards.back().get());
    }
    const QString numbers = entry();
    for (auto _ : state) {
        // The undo gives back the entry as it was before the check.
        game.setEntryText(numbers);
        game.check(*cards.front());
        game.undoStack().undo();
    }
    // The check hits every card and completes none.
    game.setEntryText(numbers);
    game.check(*cards.front());
    for (const auto &card : cards)
        if (!card->shown.freshHits.any() || card->shown.titleCount.contains(u"ビンゴ"))
            std::abort();
}

// The least CPU time per iteration of each benchmark over its rounds, the one least disturbed by
// other work on the machine; a round's name ends in "/round:N".
class LeastTimes : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> cpu;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double time = run.cpu_accumulated_time / double(run.iterations);
                const std::string name = run.run_name.function_name.substr(
                    0, run.run_name.function_name.find("/round:"));
                const auto [at, added] = cpu.emplace(name, time);
                if (!added)
                    at->second = std::min(at->second, time);
            }
        ConsoleReporter::ReportRuns(runs);
    }
};

constexpr const char *NineByNine = "game check, 8 cards 9x9";
constexpr const char *MixedShapes = "game check, 8 cards of mixed shapes";
constexpr int Rounds = 7;

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    // The two take turns, round by round, so that a burst of other work falls on both alike.
    for (int round = 1; round <= Rounds; ++round)
        for (const auto &[name, cards] :
             {std::pair{NineByNine, &nineByNineCards}, std::pair{MixedShapes, &mixedShapeCards}})
            benchmark::RegisterBenchmark(
                (std::string(name) + "/round:" + std::to_string(round)).c_str(), checkEightCards,
                cards)
                ->Unit(benchmark::kMicrosecond);

    LeastTimes times;
    benchmark::RunSpecifiedBenchmarks(&times);
    benchmark::Shutdown();

    Figures figures;
    std::printf("\n== Figures ==\n");
    if (times.cpu.count(NineByNine) && times.cpu.count(MixedShapes)) {
        std::printf("%-60s %10.1f us 9 x 9, %.1f us mixed (least of %d rounds)\n",
                    "game check: 8 cards", times.cpu.at(NineByNine) * 1e6,
                    times.cpu.at(MixedShapes) * 1e6, Rounds);
        figures.atMost("game check: 8 cards of mixed shapes against 8 9 x 9",
                       times.cpu.at(MixedShapes) / times.cpu.at(NineByNine), 1.05, "x");
    }
    std::printf("%d figure(s) failed\n", figures.failures());
    return figures.failures() == 0 ? 0 : 1;
}
