// Benchmarks of the check of an entry, side by side in one run so that the figures are ratios of
// times measured on the same machine at the same moment:
// - a 75-number entry on a full card, and entries of 10,000 to 1,000,000 fields: the time per
//   field stays flat;
// - the same entries against the comma-only check the program had before fields were folded and
//   split at more separators, kept here as it was;
// - the 1,000,000 fields typed with an input method: full-width digits and "、";
// - where the folding is done: on the code page's bytes, as the check does, or at the window's
//   edge on the QString before it becomes bytes.
// After Google Benchmark's own table it prints each figure with its target and PASS or FAIL, and
// exits non-zero when a figure fails.
#include "card/card.h"
#include "card/cp932.h"
#include "card/widthfold.h"
#include "check/drawcheck.h"
#include "examplecard.h"
#include "figures.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <QString>
#include <random>
#include <string>

namespace
{

// count numbers drawn from 1 to 99, comma-separated; or typed full-width and separated by "、".
QString entryOf(std::size_t count, bool fullWidth = false)
{
    if (count == 75) {
        QString entry;
        for (int n = 1; n <= 75; ++n)
            entry += (n > 1 ? QStringLiteral(",") : QString()) + QString::number(n);
        return entry;
    }
    std::mt19937 random(42);
    std::uniform_int_distribution<int> number(1, 99);
    QString entry;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            entry += fullWidth ? u'、' : u',';
        for (const QChar digit : QString::number(number(random)))
            entry += fullWidth ? QChar(digit.unicode() - u'0' + u'０') : digit;
    }
    return entry;
}

// The check as it was before: fields between commas only, compared trimmed, byte for byte.
CheckOutcome commaCheckBefore(Card &card, std::string_view entry)
{
    CheckOutcome outcome;
    std::array<std::string_view, Card::CellCount> cells;
    for (int i = 0; i < Card::CellCount; ++i)
        cells[i] = trimmed(card.cell(i));
    const std::string_view markerTrimmed = trimmed(HitMarker);
    outcome.checkedText = "checked ";
    outcome.hitsText = "hit     ";
    outcome.checkedText.reserve(outcome.checkedText.size() + entry.size() * 2 + 1);
    for (std::string_view text = entry;;) {
        const auto comma = text.find(',');
        const std::string_view field = text.substr(0, comma);
        outcome.checkedText += ' ';
        outcome.checkedText += field;
        const std::string_view wanted = trimmed(field);
        for (int i = 0; i < Card::CellCount; ++i) {
            if (cells[i] != wanted)
                continue;
            outcome.hits.push_back({i / Card::Size, i % Card::Size, card.cell(i)});
            outcome.cardChanged = outcome.cardChanged || card.cell(i) != HitMarker;
            card.setCell(i, std::string(HitMarker));
            cells[i] = markerTrimmed;
            outcome.hitsText += ' ';
            outcome.hitsText += field;
        }
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    outcome.lines = evaluateLines(card);
    return outcome;
}

using Check = CheckOutcome (*)(Card &, std::string_view);

void checkEntry(benchmark::State &state, Check check, std::size_t fields, bool fullWidth)
{
    const Card card = numberedCard();
    const std::string entry = toCp932(entryOf(fields, fullWidth));
    for (auto _ : state) {
        // Each check starts from the unmarked card; copying 81 short texts is a few hundred
        // nanoseconds beside the check's own time.
        Card copy = card;
        benchmark::DoNotOptimize(check(copy, entry));
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(fields));
    state.counters["fields"] = double(fields);
}

// Folding at the edge: the entry's full-width ASCII and ideographic spaces made plain on the
// QString, which then becomes bytes. Half-width katakana are left out, as this entry holds none,
// so its time is the least the edge would take.
QString foldedAtTheEdge(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        out += u >= 0xFF01 && u <= 0xFF5E ? QChar(u - 0xFEE0) : u == 0x3000 ? QChar(u' ') : c;
    }
    return out;
}

void foldOnBytes(benchmark::State &state, std::size_t fields)
{
    const QString entry = entryOf(fields, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(foldedWidth(toCp932(entry)));
}

void foldAtTheEdge(benchmark::State &state, std::size_t fields)
{
    const QString entry = entryOf(fields, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(toCp932(foldedAtTheEdge(entry)));
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);

    const std::vector<std::size_t> entrySizes = {75, 10000, 100000, 1000000};
    const auto name = [](const char *what, std::size_t fields) {
        return std::string(what) + "/fields:" + std::to_string(fields);
    };
    for (const auto fields : entrySizes) {
        const auto unit = fields == 75 ? benchmark::kMicrosecond : benchmark::kMillisecond;
        benchmark::RegisterBenchmark(name("check", fields).c_str(), checkEntry, &runCheck, fields,
                                     false)
            ->Unit(unit);
        benchmark::RegisterBenchmark(name("check before", fields).c_str(), checkEntry,
                                     &commaCheckBefore, fields, false)
            ->Unit(unit);
    }
    constexpr std::size_t Million = 1000000;
    benchmark::RegisterBenchmark(name("check full-width", Million).c_str(), checkEntry, &runCheck,
                                 Million, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name("fold on bytes", Million).c_str(), foldOnBytes, Million)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name("fold at the edge", Million).c_str(), foldAtTheEdge, Million)
        ->Unit(benchmark::kMillisecond);

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto &t = collector.times();
    const auto has = [&](const std::string &run) { return t.count(run) != 0; };
    const auto cpu = [&](const char *what, std::size_t fields) {
        return t.at(name(what, fields)).cpu;
    };
    Figures figures;
    std::printf("\n== Figures ==\n");
    for (const auto fields : entrySizes)
        if (has(name("check", fields)))
            std::printf("%-60s %10.1f ns\n",
                        ("check: per field, " + std::to_string(fields) + " fields").c_str(),
                        cpu("check", fields) / double(fields) * 1e9);
    if (has(name("check", 10000)) && has(name("check", Million)))
        figures.atMost("check: per-field time, 1,000,000 / 10,000 fields",
                       cpu("check", Million) / double(Million) / (cpu("check", 10000) / 10000.0),
                       1.3, "x");
    for (const auto fields : {std::size_t(75), Million})
        if (has(name("check", fields)) && has(name("check before", fields)))
            figures.atMost("check: ASCII entry against the check before, " +
                               std::to_string(fields) + " fields",
                           cpu("check", fields) / cpu("check before", fields), 1.2, "x");
    if (has(name("check full-width", Million)) && has(name("check", Million)))
        figures.atMost("check: full-width digits and 、 against ASCII, 1,000,000 fields",
                       cpu("check full-width", Million) / cpu("check", Million), 1.5, "x");
    if (has(name("fold on bytes", Million)) && has(name("fold at the edge", Million)))
        std::printf("%-60s %10.3f ms on bytes, %.3f ms at the edge (not judged)\n",
                    "fold: 1,000,000 full-width fields to bytes",
                    cpu("fold on bytes", Million) * 1e3, cpu("fold at the edge", Million) * 1e3);
    std::printf("%d figure(s) failed\n", figures.failures());
    return figures.failures() == 0 ? 0 : 1;
}
