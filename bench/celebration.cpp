// CPU time (user + system) of the whole five-second celebration on the real main window, under
// whichever platform QT_QPA_PLATFORM names (run.sh uses offscreen). The closing message is
// answered at once, so the figure is the celebration's own.
#include "app/dialogs.h"
#include "app/tform1.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>

namespace
{

class AnsweringDialogs : public Dialogs
{
public:
    WindowInterface::Answer messageDialog(WindowInterface::DialogKind, const QString &,
                                          WindowInterface::Buttons) override
    {
        return WindowInterface::Answer::Ok;
    }
    void showMessage(const QString &) override {}
    std::optional<QString> chooseCardTextFile() override { return std::nullopt; }
    void showError(const QString &text) override
    {
        std::fprintf(stderr, "celebration: error box: %s\n", qPrintable(text));
    }
};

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

    AnsweringDialogs dialogs;
    TForm1 form(dialogs);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;
    QTest::qWait(200);

    QElapsedTimer wall;
    wall.start();
    const double before = cpuSeconds();
    form.playCelebration();
    const double cpu = cpuSeconds() - before;
    const double seconds = double(wall.nsecsElapsed()) / 1e9;

    const bool pass = cpu <= 0.1;
    std::printf("%-60s %10.1f s\n", "celebration: wall time", seconds);
    std::printf("%-60s %10.3f s  target <= 0.1 s  %s\n", "celebration: CPU time (user + sys)", cpu,
                pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
