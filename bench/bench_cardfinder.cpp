// Benchmarks of the search for a card in a pasted or opened page, each on a page of 64 KB:
// - prose with a 9 x 9 card as a tab table halfway down, as a web page copies it;
// - chat lines of three numbers each, which hold no card and are read to the end by every search;
// - prose with a 5 x 5 card under B I N G O at its end, found only once every search for a 9 x 9
//   card has read the whole page.
// The prose is UTF-8 with Japanese in it, as the clipboard gives a page. After Google Benchmark's
// own table it prints each figure with its target and PASS or FAIL, and exits non-zero when a
// figure fails.
#include "cardtext/cardfinder.h"
#include "figures.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <QByteArray>
#include <QByteArrayList>
#include <random>
#include <string>

namespace
{

constexpr qsizetype PageSize = 64 * 1024;

// Lines of prose up to size bytes, in whole lines.
QByteArray prose(qsizetype size)
{
    static const QByteArrayList Lines{
        "今夜のビンゴ大会へようこそ！ カードは受付でお受け取りください。",
        "Doors open at 19:00 | Prizes for one line, two lines and the full house.",
        "番号は司会が読み上げます。聞き逃した番号はチャットでご確認ください。",
        "Please keep your card until the end of the evening; winners are checked at the stage.",
        "",
        "※ 景品の引き換えは 21:30 までです。詳しくは FAQ をご覧ください。"};
    QByteArray text;
    for (qsizetype i = 0; text.size() + Lines[i % Lines.size()].size() + 2 <= size; ++i)
        text += Lines[i % Lines.size()] + "\r\n";
    return text;
}

// A 9 x 9 card as a tab table: column c of row r holds 10 c + r + 1, the centre FREE.
QByteArray nineByNineTable()
{
    QByteArray table;
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column)
            table += (column > 0 ? "\t" : "") + (column == 4 && row == 4
                                                     ? QByteArray("FREE")
                                                     : QByteArray::number(10 * column + row + 1));
        table += "\r\n";
    }
    return table;
}

// A 75-ball card as a tab table under B I N G O: column c of row r holds 15 c + r + 1.
QByteArray bingoTable()
{
    QByteArray table = "B\tI\tN\tG\tO\r\n";
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column)
            table += (column > 0 ? "\t" : "") + (column == 2 && row == 2
                                                     ? QByteArray("FREE")
                                                     : QByteArray::number(15 * column + row + 1));
        table += "\r\n";
    }
    return table;
}

QByteArray proseWithTable()
{
    const QByteArray table = nineByNineTable();
    const QByteArray half = prose((PageSize - table.size()) / 2);
    return half + table + prose(PageSize - table.size() - half.size());
}

QByteArray chatOfNumbers()
{
    std::mt19937 random(42);
    std::uniform_int_distribution<int> number(1, 99);
    QByteArray text;
    for (;;) {
        const QByteArray line = QByteArray::number(number(random)) + ' ' +
                                QByteArray::number(number(random)) + ' ' +
                                QByteArray::number(number(random)) + "\r\n";
        if (text.size() + line.size() > PageSize)
            return text;
        text += line;
    }
}

QByteArray proseWithBingoCardAtTheEnd()
{
    const QByteArray card = bingoTable();
    return prose(PageSize - card.size()) + card;
}

void findCard(benchmark::State &state, QByteArray (*page)(), int rows)
{
    const QByteArray text = page();
    // What is measured finds what the page holds.
    if (findCardInText(text).text.cardLines != rows) {
        state.SkipWithError("the page's card is not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(findCardInText(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

struct Page {
    const char *name;
    QByteArray (*text)();
    int rows; // of the card found in it, 0 for none
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const Page pages[] = {{"prose with a 9 x 9 card table", proseWithTable, 9},
                          {"chat lines of three numbers", chatOfNumbers, 0},
                          {"prose with a 5 x 5 card at its end", proseWithBingoCardAtTheEnd, 5}};
    const auto name = [](const Page &page) { return std::string("find card/") + page.name; };
    for (const Page &page : pages)
        benchmark::RegisterBenchmark(name(page).c_str(), findCard, page.text, page.rows)
            ->Unit(benchmark::kMicrosecond);

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    Figures figures;
    std::printf("\n== Figures ==\n");
    for (const Page &page : pages) {
        const auto time = collector.times().find(name(page));
        if (time != collector.times().end())
            figures.atMost(std::string("card finder: 64 KB page, ") + page.name,
                           time->second.cpu * 1e3, 1.0, " ms");
    }
    std::printf("%d figure(s) failed\n", figures.failures());
    return figures.failures() == 0 ? 0 : 1;
}
