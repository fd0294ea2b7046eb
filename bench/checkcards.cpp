// Click to verdict with several cards: the real main windows of one game, shown under whichever
// platform QT_QPA_PLATFORM names (run.sh uses offscreen), each with its own folder, card file and
// journal; an entry of 75 numbers that completes no line on any card; the check button clicked in
// the first window, timed to the verdict's box. Median of RUNS clicks with 1 card and with CARDS
// cards, the two games on the screen together and clicked in turn, each click undone and its
// journals on the disk before the next; judged: CARDS cards at most TARGET times 1 card. The GUI
// thread's CPU time for the same clicks is shown beside it: unlike the wall-clock time it hardly
// changes with other work on the machine.
//   checkcards [RUNS CARDS TARGET]   (default 15 8 2.5)
#include "app/cardplay.h"
#include "app/mainwindow.h"
#include "card/card.h"
#include "fakeprompts.h"
#include "game/game.h"
#include "journal/cardjournal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <set>
#include <vector>

namespace
{

// The number of the card's cell at column, row: column c holds c * 10 + 1 to c * 10 + 9, the
// centre is the free square.
int numberAt(int column, int row)
{
    return column * 10 + row + 1;
}

bool isFreeSquare(int column, int row)
{
    return column == 4 && row == 4;
}

// The cells left out of the entry so that no line completes: one in every row and every column,
// and one on each diagonal.
std::set<int> blockedNumbers()
{
    std::set<int> blocked;
    for (int row = 0; row < 9; ++row)
        blocked.insert(numberAt((row + 1) % 9, row));
    blocked.insert(numberAt(0, 0));
    blocked.insert(numberAt(8, 0));
    return blocked;
}

QByteArray cardFile()
{
    QByteArray text = "[RowData]\r\n";
    for (int row = 0; row < 9; ++row) {
        text += QByteArray::number(row) + "=|";
        for (int column = 0; column < 9; ++column)
            text += isFreeSquare(column, row)
                        ? QByteArray(" ** |")
                        : QByteArray::number(numberAt(column, row)).rightJustified(4) + '|';
        text += "\r\n";
    }
    return text + "[RegStatus]\r\nregistered=1\r\n";
}

// 75 numbers of 1 to 99, none of the blocked ones.
QString entry()
{
    const std::set<int> blocked = blockedNumbers();
    QStringList numbers;
    for (int n = 1; n <= 99 && numbers.size() < 75; ++n)
        if (!blocked.contains(n))
            numbers << QString::number(n);
    return numbers.join(u',');
}

// The CPU time of the calling thread, in nanoseconds.
qint64 threadCpuTime()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Player {
    QTemporaryDir folder;
    Card card;
    FakePrompts prompts;
    std::unique_ptr<CardJournal> journal;
    std::unique_ptr<MainWindow> window;
};

struct Timing {
    double seconds = -1;    // wall clock
    double cpuSeconds = -1; // the GUI thread's CPU time
};

// One game on the screen: its cards' windows, the first of which is clicked.
struct Table {
    Game game;
    std::vector<std::unique_ptr<Player>> players;
    QElapsedTimer clock;
    qint64 verdictAt = -1;
    qint64 cpuAtVerdict = 0;
    QString verdict;
    std::vector<double> seconds;    // wall clock, a click each
    std::vector<double> cpuSeconds; // the GUI thread's CPU time
};

// A game of cards cards, each window shown; null when a window could not be.
std::unique_ptr<Table> setTable(int cards, const QString &journals)
{
    auto table = std::make_unique<Table>();
    for (int i = 0; i < cards; ++i) {
        auto player = std::make_unique<Player>();
        QFile file(player->folder.filePath(QStringLiteral("QUORVEL.ini")));
        if (!file.open(QIODevice::WriteOnly) || file.write(cardFile()) < 0)
            return {};
        file.close();
        player->journal = std::make_unique<CardJournal>(journals);
        player->window = std::make_unique<MainWindow>(
            player->card, player->prompts, player->journal.get(), std::chrono::seconds(1),
            &table->game, player->folder.path());
        player->window->show();
        if (!QTest::qWaitForWindowExposed(player->window.get()))
            return {};
        table->players.push_back(std::move(player));
    }
    Table &set = *table;
    set.players.front()->prompts.onMessage = [&set](const QString &text) {
        set.verdictAt = set.clock.nsecsElapsed();
        set.cpuAtVerdict = threadCpuTime();
        set.verdict = text;
    };
    return table;
}

// One click to the verdict, timed, then undone; false when it gave no verdict or not the
// expected one.
bool clickToVerdict(Table &table)
{
    // The numbers are typed before the click, and every window's entry field shows them then.
    table.game.setEntryText(entry());
    QTest::qWait(20);
    table.verdictAt = -1;
    table.clock.start();
    const qint64 cpuStart = threadCpuTime();
    table.players.front()->window->checkButton()->click();
    if (table.verdictAt < 0 || !table.verdict.startsWith(QStringLiteral("最低あと"))) {
        std::fprintf(stderr, "checkcards: the verdict was \"%s\"\n", qPrintable(table.verdict));
        return false;
    }
    table.seconds.push_back(double(table.verdictAt) / 1e9);
    table.cpuSeconds.push_back(double(table.cpuAtVerdict - cpuStart) / 1e9);
    // The next click finds the cards as the first did, and the machine quiet: the journals the
    // click and the undo wrote are on the disk.
    table.game.undo();
    for (const auto &player : table.players)
        player->journal->flush();
    QTest::qWait(20);
    for (const auto &player : table.players)
        for (const QString &shown : player->prompts.shown)
            if (shown.startsWith(QStringLiteral("error: ")))
                std::fprintf(stderr, "checkcards: %s\n", qPrintable(shown));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const int cards = argc > 2 ? std::atoi(argv[2]) : 8;
    const double target = argc > 3 ? std::atof(argv[3]) : 2.5;
    QTemporaryDir journals;

    // Both games are on the screen together and clicked in turn, so that whatever else the
    // machine does slows both alike.
    const std::unique_ptr<Table> one = setTable(1, journals.path());
    const std::unique_ptr<Table> several = setTable(cards, journals.path());
    bool verdicts = one && several;
    // One round first, unmeasured: fonts, caches and the first paints.
    for (int run = 0; verdicts && run < 3; ++run)
        verdicts = clickToVerdict(*one) && clickToVerdict(*several);
    for (Table *table : {one.get(), several.get()})
        if (table) {
            table->seconds.clear();
            table->cpuSeconds.clear();
        }
    for (int run = 0; verdicts && run < runs; ++run)
        verdicts = clickToVerdict(*one) && clickToVerdict(*several);
    if (!verdicts) {
        std::printf("%-66s %s\n", "click to verdict: 75 numbers", "FAIL (no verdict)");
        return 1;
    }
    const Timing timeOne{median(one->seconds), median(one->cpuSeconds)};
    const Timing timeSeveral{median(several->seconds), median(several->cpuSeconds)};
    const double ratio = timeSeveral.seconds / timeOne.seconds;
    const bool pass = ratio <= target;
    const QString severalCards = QStringLiteral("%1 cards").arg(cards);
    std::printf("%-66s %10.2f ms (median of %d)\n", "click to verdict: 75 numbers, 1 card",
                timeOne.seconds * 1e3, runs);
    std::printf("%-66s %10.2f ms (median of %d)\n",
                qPrintable(QStringLiteral("click to verdict: 75 numbers, ") + severalCards),
                timeSeveral.seconds * 1e3, runs);
    std::printf("%-66s %10.2f ms, %.2f ms: %.3fx\n",
                qPrintable(QStringLiteral("  GUI thread CPU time, 1 card and ") + severalCards),
                timeOne.cpuSeconds * 1e3, timeSeveral.cpuSeconds * 1e3,
                timeSeveral.cpuSeconds / timeOne.cpuSeconds);
    std::printf("%-66s %10.3fx  target <= %gx  %s\n",
                qPrintable(QStringLiteral("click to verdict: %1 / 1 card").arg(severalCards)),
                ratio, target, pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
