// CPU time (user + system) of the whole five-second celebration on the real main window, under
// whichever platform QT_QPA_PLATFORM names (run.sh uses offscreen). The closing message is
// answered at once, so the figure is the celebration's own.
#include "app/mainwindow.h"
#include "card/card.h"
#include "fakeprompts.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

namespace
{

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir dir; // no card file: the import is offered and cancelled
    QDir::setCurrent(dir.path());

    Card card;
    FakePrompts dialogs; // cancels the import that a folder without a card file offers
    MainWindow form(card, dialogs);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;
    QTest::qWait(200);

    QElapsedTimer wall;
    wall.start();
    const double before = cpuSeconds();
    QEventLoop played;
    form.playCelebration([&dialogs, &played] {
        dialogs.message(Prompts::Box::Plain, QStringLiteral("おめでとうございます。"));
        played.quit();
    });
    played.exec();
    const double cpu = cpuSeconds() - before;
    const double seconds = double(wall.nsecsElapsed()) / 1e9;

    for (const QString &shown : dialogs.shown)
        if (shown.startsWith(QStringLiteral("error: ")))
            std::fprintf(stderr, "celebration: %s\n", qPrintable(shown));

    const bool pass = cpu <= 0.1;
    std::printf("%-60s %10.1f s\n", "celebration: wall time", seconds);
    std::printf("%-60s %10.3f s  target <= 0.1 s  %s\n", "celebration: CPU time (user + sys)", cpu,
                pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
