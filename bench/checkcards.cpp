// Click to verdict with several cards: the real main windows of one game, shown under whichever
// platform QT_QPA_PLATFORM names (run.sh uses offscreen), each with its own folder, card file and
// journal; an entry of 75 numbers that completes no line on any card; the check button clicked in
// the first window, timed to the verdict's box. Median of RUNS clicks with 1 card and with CARDS
// cards, judged: CARDS cards at most TARGET times 1 card.
//   checkcards [RUNS CARDS TARGET]   (default 15 8 3)
#include "app/cardplay.h"
#include "app/mainwindow.h"
#include "card/card.h"
#include "fakeprompts.h"
#include "game/game.h"
#include "journal/cardjournal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The median seconds from the click to the verdict over runs clicks with cards cards; negative
// when a click gave no verdict or not the expected one.
double clickToVerdict(int cards, int runs, const QString &journals)
{
    Game game;
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < cards; ++i) {
        auto player = std::make_unique<Player>();
        QFile file(player->folder.filePath(QStringLiteral("QUORVEL.ini")));
        if (!file.open(QIODevice::WriteOnly) || file.write(cardFile()) < 0)
            return -1;
        file.close();
        player->journal = std::make_unique<CardJournal>(journals);
        player->window =
            std::make_unique<MainWindow>(player->card, player->prompts, player->journal.get(),
                                         MainWindow::WaitFunction(), &game, player->folder.path());
        player->window->show();
        if (!QTest::qWaitForWindowExposed(player->window.get()))
            return -1;
        players.push_back(std::move(player));
    }
    QTest::qWait(200);

    QElapsedTimer clock;
    qint64 verdictAt = -1;
    QString verdict;
    players.front()->prompts.onMessage = [&](const QString &text) {
        verdictAt = clock.nsecsElapsed();
        verdict = text;
    };
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        game.setEntryText(entry());
        verdictAt = -1;
        clock.start();
        players.front()->window->checkButton()->click();
        if (verdictAt < 0 || !verdict.startsWith(QStringLiteral("最低あと"))) {
            std::fprintf(stderr, "checkcards: the verdict was \"%s\"\n", qPrintable(verdict));
            return -1;
        }
        seconds.push_back(double(verdictAt) / 1e9);
        // The next click finds the cards as the first did.
        game.undo();
        QTest::qWait(20);
    }
    for (const auto &player : players)
        for (const QString &shown : player->prompts.shown)
            if (shown.startsWith(QStringLiteral("error: ")))
                std::fprintf(stderr, "checkcards: %s\n", qPrintable(shown));
    return median(seconds);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const int cards = argc > 2 ? std::atoi(argv[2]) : 8;
    const double target = argc > 3 ? std::atof(argv[3]) : 3;
    QTemporaryDir journals;

    // One round first, unmeasured: fonts, caches and the first paints.
    clickToVerdict(1, 3, journals.path());
    const double one = clickToVerdict(1, runs, journals.path());
    const double several = clickToVerdict(cards, runs, journals.path());
    if (one <= 0 || several <= 0) {
        std::printf("%-66s %s\n", "click to verdict: 75 numbers", "FAIL (no verdict)");
        return 1;
    }
    const double ratio = several / one;
    const bool pass = ratio <= target;
    std::printf("%-66s %10.2f ms (median of %d)\n", "click to verdict: 75 numbers, 1 card",
                one * 1e3, runs);
    std::printf("%-66s %10.2f ms (median of %d)\n",
                qPrintable(QStringLiteral("click to verdict: 75 numbers, %1 cards").arg(cards)),
                several * 1e3, runs);
    std::printf("%-66s %10.3fx  target <= %gx  %s\n",
                qPrintable(QStringLiteral("click to verdict: %1 cards / 1 card").arg(cards)), ratio,
                target, pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
