// Start-up of a program up to its window mapped and painted, under an X server, against a
// baseline program:
//   startup [--windows=N] [--base-windows=M] LABEL RUNS TARGET DIR PROGRAM BASE_DIR BASELINE
//           [FILE_BYTES]
// Runs both RUNS times each, alternating (and swapping which goes first every round), each in its
// folder, from exec to the first drawing into the last of its N (for the baseline M, both 1 by
// default) mapped top-level windows, seen through the DAMAGE extension on the root window.
// PROGRAM and BASELINE are split at spaces into the program and its arguments. Peak resident memory
// comes from wait4 once the program is ended, a moment after it painted. Prints both medians and
// their ratios, judged against TARGET where it is above 0. With FILE_BYTES, also the memory PROGRAM
// takes above BASELINE per byte of that file, judged against 1.25 (plus 16 MiB). With
// STARTUP_STATE_DIR set, the files under that folder are removed before every start: the bench ends
// each program with SIGTERM, which leaves what a program keeps for a run that was killed (kivrel's
// card journal and its lock), where a normal close leaves nothing; so every start is measured as
// the start after a normal close.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <X11/extensions/Xdamage.h>
#include <X11/Xlib.h>

namespace
{

using Clock = std::chrono::steady_clock;

struct Sample {
    double seconds = -1;
    long maxRssKib = -1;
};

bool overlaps(const XRectangle &a, int x, int y, int width, int height)
{
    return a.x < x + width && x < a.x + a.width && a.y < y + height && y < a.y + a.height;
}

// Removes the files under dir and keeps its folders; nothing when dir is null.
void removeFilesUnder(const char *dir)
{
    if (!dir)
        return;
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error))
        if (!it->is_directory())
            files.push_back(it->path());
    for (const fs::path &file : files)
        fs::remove(file, error);
}

struct Command {
    std::vector<std::string> words; // the program, then its arguments
    int windows = 1;                // the top-level windows it paints at start
};

Command command(const char *line, int windows)
{
    Command result;
    std::istringstream words(line);
    for (std::string word; words >> word;)
        result.words.push_back(word);
    result.windows = windows;
    return result;
}

Sample measure(Display *display, int damageEvent, const char *cardDir, const Command &program)
{
    removeFilesUnder(std::getenv("STARTUP_STATE_DIR"));
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const Damage damage = XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, True);

    Sample sample;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(cardDir) != 0)
            _exit(127);
        std::vector<char *> argv;
        for (const std::string &word : program.words)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }

    struct Mapped {
        int x = 0, y = 0, width = 0, height = 0;
        bool painted = false;
    };
    std::map<Window, Mapped> mapped;
    int painted = 0;
    const auto deadline = start + std::chrono::seconds(20);
    while (sample.seconds < 0 && Clock::now() < deadline) {
        if (!XPending(display)) {
            usleep(200);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect &&
            !mapped.contains(event.xmap.window)) {
            XWindowAttributes attributes;
            XGetWindowAttributes(display, event.xmap.window, &attributes);
            mapped[event.xmap.window] = {attributes.x, attributes.y, attributes.width,
                                         attributes.height};
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
            for (auto &[window, place] : mapped)
                if (!place.painted &&
                    overlaps(notify.area, place.x, place.y, place.width, place.height)) {
                    place.painted = true;
                    ++painted;
                }
            if (painted >= program.windows)
                sample.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
    }

    // A moment to settle, then the end; the peak resident memory is the kernel's account.
    usleep(300 * 1000);
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    sample.maxRssKib = usage.ru_maxrss;
    XDamageDestroy(display, damage);
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    int windows[2] = {1, 1};
    while (argc > 1 && std::string(argv[1]).starts_with("--")) {
        const std::string option = argv[1];
        if (option.starts_with("--windows="))
            windows[0] = std::atoi(option.c_str() + 10);
        else if (option.starts_with("--base-windows="))
            windows[1] = std::atoi(option.c_str() + 15);
        else
            argc = 0; // an unknown option: the usage
        ++argv;
        --argc;
    }
    if (argc != 8 && argc != 9) {
        std::fprintf(
            stderr, "usage: startup [--windows=N] [--base-windows=M] LABEL RUNS TARGET DIR PROGRAM "
                    "BASE_DIR BASELINE [FILE_BYTES]\n");
        return 2;
    }
    const std::string label = argv[1];
    const int runs = std::atoi(argv[2]);
    const double target = std::atof(argv[3]);
    const char *dirs[2] = {argv[4], argv[6]};
    const Command programs[2] = {command(argv[5], windows[0]), command(argv[7], windows[1])};
    const double fileBytes = argc == 9 ? std::atof(argv[8]) : 0;
    Display *display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "startup: no X display with the DAMAGE extension\n");
        return 2;
    }

    std::vector<double> programTimes, baselineTimes, programRss, baselineRss;
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool program = (run + turn) % 2 == 0;
            const int which = program ? 0 : 1;
            const Sample sample = measure(display, damageEvent, dirs[which], programs[which]);
            if (sample.seconds < 0) {
                std::fprintf(stderr, "startup: %s never painted %d mapped window(s)\n",
                             programs[which].words.front().c_str(), programs[which].windows);
                return 1;
            }
            (program ? programTimes : baselineTimes).push_back(sample.seconds);
            (program ? programRss : baselineRss).push_back(double(sample.maxRssKib));
        }
    }

    const double time = median(programTimes), baseTime = median(baselineTimes);
    const double rss = median(programRss), baseRss = median(baselineRss);
    const auto line = [&](const std::string &what) { return label + ": " + what; };
    std::printf("%-66s %10.1f ms (baseline %.1f ms, %d runs each)\n",
                line("exec to painted").c_str(), time * 1e3, baseTime * 1e3, runs);
    std::printf("%-66s %10.1f MiB (baseline %.1f MiB)\n", line("peak resident memory").c_str(),
                rss / 1024, baseRss / 1024);
    bool pass = true;
    const auto judge = [&](const std::string &what, double value, double limit, const char *unit) {
        if (limit <= 0) {
            std::printf("%-66s %10.3f%s  (not judged)\n", line(what).c_str(), value, unit);
            return;
        }
        std::printf("%-66s %10.3f%s  target <= %g%s  %s\n", line(what).c_str(), value, unit, limit,
                    unit, value <= limit ? "PASS" : "FAIL");
        pass = pass && value <= limit;
    };
    judge("time / baseline", time / baseTime, target, "x");
    judge("peak memory / baseline", rss / baseRss, target, "x");
    if (fileBytes > 0) {
        const double extraBytes = (rss - baseRss) * 1024;
        std::printf("%-66s %10.1f MiB for a file of %.1f MiB\n",
                    line("memory above baseline").c_str(), extraBytes / (1 << 20),
                    fileBytes / (1 << 20));
        judge("(memory above baseline - 16 MiB) / file size",
              (extraBytes - 16.0 * (1 << 20)) / fileBytes, 1.25, "x");
    }
    XCloseDisplay(display);
    return pass ? 0 : 1;
}
