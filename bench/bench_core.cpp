// Benchmarks of the card and check core, side by side in one run so that the figures are ratios
// of times measured on the same machine at the same moment:
// - (the check of an entry has its own program, bench_check);
// - bestLineCount alone;
// - the card text import against a plain read of the same 200 MB files, and its peak memory;
// - the import of a 2 GB card text file whose card lines come last: its time and peak memory;
// - the card file's load and save beside 2,500 to 40,000 foreign keys;
// - the card journal: a check that writes it, and the durable write itself (fdatasync, rename and
//   the folder's fsync), which runs off the GUI thread;
// - a save at close as the user waits for it: the card file durable, its folder flushed, then the
//   journal removed.
// After Google Benchmark's own table it prints each figure with its target and PASS or FAIL, and
// exits non-zero when a figure fails.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardtext/cardimport.h"
#include "check/drawcheck.h"
#include "check/pattern.h"
#include "durable/durablefile.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "figures.h"
#include "journal/cardjournal.h"
#include "journal/journalformat.h"
#include "processmemory.h"
#include "session/cardsession.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

// A check that marks cells and so writes the journal, as the GUI thread sees it: the window queues
// the card for the journal's writer, which puts it on disk meanwhile.
void checkWithJournal(benchmark::State &state)
{
    QTemporaryDir stateDir;
    CardJournal journal(stateDir.filePath("kivrel"));
    if (!journal.open(stateDir.filePath("QUORVEL.ini")))
        std::abort();
    const Card card = numberedCard();
    for (auto _ : state) {
        Card copy = card;
        if (runCheck(copy, "3,15,22,31,47").cardChanged)
            journal.write(copy);
        benchmark::DoNotOptimize(copy);
    }
    journal.flush();
}

// The same check without a journal, for comparison.
void checkWithoutJournal(benchmark::State &state)
{
    const Card card = numberedCard();
    for (auto _ : state) {
        Card copy = card;
        benchmark::DoNotOptimize(runCheck(copy, "3,15,22,31,47"));
        benchmark::DoNotOptimize(copy);
    }
}

// What the journal's writer does for each card: a temporary file, fdatasync, rename, fsync of the
// folder.
// Done on the GUI thread, this would be the check's delay.
void durableJournalWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray bytes = encodeJournal(dir.filePath("QUORVEL.ini"), numberedCard());
    const QString path = dir.filePath("card.journal");
    QString error;
    for (auto _ : state)
        if (!writeFileDurably(path, bytes, systemFileSystem(), &error))
            state.SkipWithError(qPrintable(error));
    state.counters["bytes"] = double(bytes.size());
}

// What the start-up adds on the GUI thread: take the lock (open its file and flock it) and read the
// journal left by an earlier run.
void openJournal(benchmark::State &state)
{
    QTemporaryDir stateDir;
    const QString cardFile = stateDir.filePath("QUORVEL.ini");
    {
        CardJournal earlier(stateDir.filePath("kivrel"));
        if (!earlier.open(cardFile))
            std::abort();
        earlier.write(numberedCard());
    }
    for (auto _ : state) {
        CardJournal journal(stateDir.filePath("kivrel"));
        if (!journal.open(cardFile) || !journal.read())
            std::abort();
    }
}

void bestLineCount(benchmark::State &state)
{
    Card card = numberedCard();
    for (int row = 0; row < 8; ++row)
        card.setCell(row, row, std::string(HitMarker));
    for (auto _ : state)
        benchmark::DoNotOptimize(bestLineCount(card));
}

// A check on eight cards as the game makes it: each card's pattern judged before the check (a
// bingo is new only where it was not complete), the card marked by a 75-number entry, then counted
// for the pattern in play with what its window outlines.
void checkEightCards(benchmark::State &state, const char *patternName)
{
    const Pattern *pattern = findBuiltInPattern(QString::fromUtf8(patternName));
    if (!pattern)
        std::abort();
    // Each card numbered from a different start, so that the entry leaves each its own marks.
    std::vector<Card> cards;
    for (int card = 0; card < 8; ++card)
        cards.push_back(numberedCard(1 + 9 * card));
    // 75 numbers drawn from 1 to 99.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> number(1, 99);
    std::string entry;
    for (int i = 0; i < 75; ++i)
        entry += (i > 0 ? "," : "") + std::to_string(number(random));
    for (auto _ : state) {
        for (const Card &card : cards) {
            Card copy = card;
            benchmark::DoNotOptimize(isPatternComplete(*pattern, copy));
            benchmark::DoNotOptimize(runCheck(copy, entry));
            benchmark::DoNotOptimize(evaluateCard(*pattern, copy));
        }
    }
}

// The plain read the import is measured against: the same file in the same block size.
void plainRead(benchmark::State &state, const QString &path)
{
    std::vector<char> block(64 * 1024);
    std::int64_t total = 0;
    for (auto _ : state) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ssize_t got;
        while ((got = ::read(fd, block.data(), block.size())) > 0) {
            benchmark::DoNotOptimize(block.data());
            total += got;
        }
        ::close(fd);
    }
    state.SetBytesProcessed(total);
}

void importText(benchmark::State &state, const QString &path)
{
    const std::int64_t size = QFile(path).size();
    Card card;
    for (auto _ : state) {
        importCardText(card, path);
        benchmark::DoNotOptimize(card);
    }
    state.SetBytesProcessed(state.iterations() * size);
}

constexpr std::int64_t BigFileSize = 200 * 1000 * 1000;
constexpr std::int64_t HugeFileSize = 2000LL * 1000 * 1000;

// The shapes of a big card text file: lines of 100,000 bytes and one line without a line end,
// each with its only bar at the very end so that the whole file is looked through; card lines of
// 46 bytes throughout; and, harder still, short lines without a bar up to a card line at the end.
std::map<std::string, QString> writeBigFiles(const QTemporaryDir &dir)
{
    std::map<std::string, QString> files;
    const auto write = [&](const std::string &name, const std::string &unit) {
        const QString path = dir.filePath(QString::fromStdString(name) + ".txt");
        std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary);
        std::string chunk;
        while (chunk.size() < 4 * 1024 * 1024)
            chunk += unit;
        std::int64_t written = 0;
        while (written + std::int64_t(chunk.size()) <= BigFileSize) {
            out.write(chunk.data(), std::streamsize(chunk.size()));
            written += std::int64_t(chunk.size());
        }
        out.write(chunk.data(), std::streamsize(BigFileSize - written));
        files[name] = path;
    };
    write("long-lines", std::string(100000 - 2, '7') + "\r\n");
    write("card-lines", exampleCardRows()[0] + "\r\n");
    write("short-lines", "    3    15    22    31    47    52    68    74    89 \r\n");
    write("single-line", std::string(1 << 20, 'x'));
    const auto endWith = [&](const std::string &name, const std::string &tail) {
        std::ofstream out(QFile::encodeName(files[name]).constData(),
                          std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(std::streamoff(BigFileSize - std::int64_t(tail.size())));
        out.write(tail.data(), std::streamsize(tail.size()));
    };
    const std::string cardLine = "\r\n" + exampleCardRows()[0];
    endWith("long-lines", cardLine);
    endWith("short-lines", cardLine);
    endWith("single-line", "|");
    return files;
}

// The card file of a saved card with foreign keys written before the card's own sections.
void writeCardFile(const QString &dir, int foreignKeys)
{
    std::string text = "[Notes]\r\n";
    for (int i = 0; i < foreignKeys; ++i)
        text += "note" + std::to_string(i) + "=a value that some other program keeps here\r\n";
    text += "[RowData]\r\n";
    const Card card = numberedCard();
    for (int row = 0; row < Card::Size; ++row)
        text += std::to_string(row) + "=" + rowText(card, row) + "\r\n";
    text += "[RegStatus]\r\nregistered=1\r\n[DateStatus]\r\nLastUpDate=2024/03/09\r\n";
    QFile file(QDir(dir).filePath(CardFileWriteName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(text.data(), qint64(text.size()));
}

void benchmarkCardFileLoad(benchmark::State &state, int foreignKeys)
{
    QTemporaryDir dir;
    writeCardFile(dir.path(), foreignKeys);
    FakePrompts prompts;
    Card card;
    for (auto _ : state) {
        loadCardAtStartup(card, prompts, dir.path());
        benchmark::DoNotOptimize(card);
    }
    state.counters["foreign keys"] = foreignKeys;
}

void benchmarkCardFileSave(benchmark::State &state, int foreignKeys)
{
    QTemporaryDir dir;
    writeCardFile(dir.path(), foreignKeys);
    FakePrompts prompts;
    const Card card = numberedCard();
    for (auto _ : state) {
        prompts.setAnswers({Prompts::Answer::Yes});
        closeCardFile(card, prompts, dir.path());
        prompts.clearShown();
    }
    state.counters["foreign keys"] = foreignKeys;
}

// A save at close with a journal, as the user waits for it: the card file written to a temporary
// file, flushed, renamed and its folder flushed; then the card file flushed once more and the
// journal removed, and the journal's folder flushed.
void saveAtClose(benchmark::State &state)
{
    QTemporaryDir dir;
    writeCardFile(dir.path(), 0);
    FakePrompts prompts;
    const Card card = numberedCard();
    for (auto _ : state) {
        state.PauseTiming();
        CardJournal journal(dir.filePath("kivrel"));
        if (!journal.open(journaledCardFile(dir.path())))
            std::abort();
        journal.write(card);
        journal.flush();
        prompts.setAnswers({Prompts::Answer::Yes});
        state.ResumeTiming();
        closeCardFile(card, prompts, dir.path(), QLocale::system(), &journal);
        prompts.clearShown();
    }
}

struct ImportRun {
    double seconds = -1;
    long peakKib = -1; // the peak resident memory the import adds
};

// One import, timed and with the peak resident memory it adds, measured in a child process whose
// peak is reset just before the import, so that nothing else the benchmark did counts.
ImportRun importInChild(const QString &path)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ImportRun run;
        if (std::ofstream("/proc/self/clear_refs") << "5") {
            const long before = statusKib("VmRSS:");
            const auto start = std::chrono::steady_clock::now();
            Card card;
            importCardText(card, path);
            run.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.peakKib = statusKib("VmHWM:") - before;
        }
        [[maybe_unused]] const auto n = ::write(pipeFds[1], &run, sizeof run);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ImportRun run;
    if (::read(pipeFds[0], &run, sizeof run) != sizeof run)
        run = {};
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);

    QTemporaryDir scratch; // removed with everything in it when main returns
    std::printf("Writing four card text files of %lld MB each to %s ...\n",
                static_cast<long long>(BigFileSize / 1000000), qPrintable(scratch.path()));
    std::fflush(stdout);
    const auto bigFiles = writeBigFiles(scratch);

    benchmark::RegisterBenchmark("bestLineCount", bestLineCount);
    benchmark::RegisterBenchmark("check/8 cards, 1 列", checkEightCards, "1 列")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("check/8 cards, 3 列", checkEightCards, "3 列")
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("journal/check with journal write", checkWithJournal)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("journal/check without journal", checkWithoutJournal)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("journal/open at start-up", openJournal)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("journal/durable write", durableJournalWrite)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("card file/save at close", saveAtClose)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    for (const auto &[name, path] : bigFiles) {
        benchmark::RegisterBenchmark(("plain read/" + name).c_str(), plainRead, path)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark(("import/" + name).c_str(), importText, path)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    const std::vector<int> foreignKeys = {2500, 10000, 40000};
    for (const int keys : foreignKeys) {
        benchmark::RegisterBenchmark(
            ("card file load/foreign keys:" + std::to_string(keys)).c_str(), benchmarkCardFileLoad,
            keys)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(
            ("card file save/foreign keys:" + std::to_string(keys)).c_str(), benchmarkCardFileSave,
            keys)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }

    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    std::map<std::string, long> peaks;
    for (const auto &[name, path] : bigFiles)
        peaks[name] = importInChild(path).peakKib;

    // A card text file of 2 GB whose card lines come last: the whole file is read.
    std::printf("Writing a card text file of 2 GB ...\n");
    std::fflush(stdout);
    const QString hugeFile = scratch.filePath("huge.txt");
    {
        std::ofstream out(QFile::encodeName(hugeFile).constData(), std::ios::binary);
        std::string chunk;
        while (chunk.size() < 4 * 1024 * 1024)
            chunk += "    3    15    22    31    47    52    68    74    89 \r\n";
        for (std::int64_t written = 0; written < HugeFileSize;
             written += std::int64_t(chunk.size()))
            out.write(chunk.data(), std::streamsize(chunk.size()));
        for (const std::string &row : exampleCardRows())
            out << row << "\r\n";
    }
    const ImportRun huge = importInChild(hugeFile);
    QFile::remove(hugeFile);

    const auto &t = collector.times();
    const auto has = [&](const std::string &name) { return t.count(name) != 0; };
    Figures figures;
    std::printf("\n== Figures ==\n");
    if (has("bestLineCount"))
        std::printf("%-60s %10.1f ns\n", "bestLineCount", t.at("bestLineCount").cpu * 1e9);
    if (has("check/8 cards, 1 列") && has("check/8 cards, 3 列")) {
        std::printf("%-60s %10.3f us\n", "check: 8 cards, 1 列",
                    t.at("check/8 cards, 1 列").cpu * 1e6);
        figures.atMost("check: 8 cards, 3 列 / 1 列",
                       t.at("check/8 cards, 3 列").cpu / t.at("check/8 cards, 1 列").cpu, 1.2, "x");
    }
    if (has("journal/check with journal write") && has("journal/check without journal")) {
        std::printf("%-60s %10.3f us\n", "journal: check without journal",
                    t.at("journal/check without journal").real * 1e6);
        figures.atMost("journal: check with journal write (GUI thread)",
                       t.at("journal/check with journal write").real * 1e3, 1.0, " ms");
    }
    // Off the GUI thread, so not judged against the check's millisecond: how long after a check
    // its marks are on disk.
    if (has("journal/open at start-up"))
        std::printf("%-60s %10.3f ms  (once, at start-up; not judged)\n",
                    "journal: open and read at start-up",
                    t.at("journal/open at start-up").real * 1e3);
    if (has("journal/durable write"))
        std::printf("%-60s %10.3f ms  (off the GUI thread, not judged)\n",
                    "journal: durable write (fdatasync, rename, folder fsync)",
                    t.at("journal/durable write").real * 1e3);
    // The user waits for it once, as the window closes.
    if (has("card file/save at close"))
        std::printf("%-60s %10.3f ms  (once, at close; not judged)\n",
                    "card file: save at close (folder fsync, journal removed)",
                    t.at("card file/save at close").real * 1e3);
    for (const auto &[name, path] : bigFiles) {
        if (!has("import/" + name) || !has("plain read/" + name))
            continue;
        const double mb = double(BigFileSize) / 1e6;
        const double importRate = mb / t.at("import/" + name).real;
        const double readRate = mb / t.at("plain read/" + name).real;
        std::printf("%-60s %10.0f MB/s (plain read %.0f MB/s)\n", ("import: " + name).c_str(),
                    importRate, readRate);
        figures.atLeast("import: throughput / plain read, " + name, importRate / readRate, 0.5,
                        "x");
    }
    for (const auto &[name, kib] : peaks)
        figures.atMost("import: peak extra memory, " + name, double(kib) / 1024.0, 8.0, " MiB");
    std::printf("%-60s %10.2f s (%.0f MB/s)\n", "import: 2 GB file, card lines last", huge.seconds,
                double(HugeFileSize) / 1e6 / huge.seconds);
    figures.atMost("import: peak extra memory, 2 GB file", double(huge.peakKib) / 1024.0, 8.0,
                   " MiB");
    const auto fileTime = [&](const char *what, int keys) {
        return t.at(std::string("card file ") + what + "/foreign keys:" + std::to_string(keys))
            .real;
    };
    if (has("card file save/foreign keys:40000") && has("card file load/foreign keys:40000")) {
        for (const int keys : foreignKeys)
            std::printf("%-60s %10.3f ms load, %.3f ms save\n",
                        ("card file, " + std::to_string(keys) + " foreign keys").c_str(),
                        fileTime("load", keys) * 1e3, fileTime("save", keys) * 1e3);
        // Linear growth: four times the keys take at most four times as long, with 30 % for noise
        // on the save and 12.5 % on the load.
        figures.atMost("card file: save time, 40,000 / 10,000 foreign keys",
                       fileTime("save", 40000) / fileTime("save", 10000), 4 * 1.3, "x");
        figures.atMost("card file: load time, 40,000 / 10,000 foreign keys",
                       fileTime("load", 40000) / fileTime("load", 10000), 4.5, "x");
    }
    std::printf("%d figure(s) failed\n", figures.failures());
    return figures.failures() == 0 ? 0 : 1;
}
