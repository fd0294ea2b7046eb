// Files that a user's machine can present as the card file or as the card text file: a FIFO, a
// socket, a link to a device without end, and files of every shape and size. A read that waited
// for ever would hang the program, so every test runs under an alarm that ends this program, and
// with it the test, instead.
#include "card/card.h"
#include "cardfile/cardfile.h"
#include "cardfile/cardfolder.h"
#include "cardtext/cardimport.h"
#include "durable/apperror.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "processmemory.h"
#include "session/cardsession.h"
#include "testfiles.h"

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using Answer = Prompts::Answer;

namespace
{

constexpr unsigned TestSeconds = 60;

const QString NotRegularMessage = QStringLiteral("通常のファイルではないため読み込めません");

enum class Special { Fifo, Socket, LinkToDevZero };

// A descriptor closed when the holder goes.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    void reset(int fd) { m_fd = fd; }
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

// Makes a file of that kind at path; a socket stays bound while socket lives.
void makeSpecial(Special kind, const QString &path, FileDescriptor &socket)
{
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Special::Fifo:
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        break;
    case Special::Socket: {
        socket.reset(::socket(AF_UNIX, SOCK_STREAM, 0));
        const int fd = socket.get();
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(std::size_t(name.size()) < sizeof address.sun_path);
        std::copy(name.begin(), name.end(), address.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        break;
    }
    case Special::LinkToDevZero:
        QVERIFY(QFile::link("/dev/zero", path));
        break;
    }
}

// What a path is, links not followed: the bits of st_mode that say the kind of file.
mode_t kindOf(const QString &path)
{
    struct stat info {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// The peak resident memory that work adds, in KiB, measured in a child process whose peak is
// reset just before it; -1 when it cannot be measured, -2 when work failed.
template <typename Work> long peakExtraKib(Work work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        long extra = -1;
        // Memory the parent freed but kept would be taken again without showing in the count.
        ::malloc_trim(0);
        if (std::ofstream("/proc/self/clear_refs") << "5") {
            const long before = statusKib("VmRSS:");
            extra = work() ? statusKib("VmHWM:") - before : -2;
        }
        [[maybe_unused]] const auto n = ::write(pipeFds[1], &extra, sizeof extra);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    long extra = -1;
    if (::read(pipeFds[0], &extra, sizeof extra) != sizeof extra)
        extra = -1;
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    return extra;
}

} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT

private slots:
    void init() { ::alarm(TestSeconds); }
    void cleanup() { ::alarm(0); }

    void cardFileThatIsNoRegularFile_data();
    void cardFileThatIsNoRegularFile();
    void cardTextFileThatIsNoRegularFile_data();
    void cardTextFileThatIsNoRegularFile();
    void cardFileMemoryStaysBounded_data();
    void cardFileMemoryStaysBounded();
    void importStopsAtTheNinthCardLine();
    void cancelledCardFileReadOffersTheImport();
    void cancelledImportLeavesTheCardEmpty();
    void deletedFolderIsNamedInTheSaveError();
};

void TestHostileFiles::cardFileThatIsNoRegularFile_data()
{
    QTest::addColumn<Special>("kind");
    QTest::newRow("FIFO") << Special::Fifo;
    QTest::newRow("socket") << Special::Socket;
    QTest::newRow("link to /dev/zero") << Special::LinkToDevZero;
}

void TestHostileFiles::cardFileThatIsNoRegularFile()
{
    QFETCH(Special, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorvel.ini");
    FileDescriptor socket;
    makeSpecial(kind, path, socket);
    const mode_t before = kindOf(path);

    // Read as a card file that cannot be read: the import is offered.
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    QCOMPARE(prompts.fileDialogs(), 1);
    QCOMPARE(prompts.dialogTexts(), QStringList{"INIFILEにビンゴデータがありません。"});

    // A save fails with the usual error and leaves the file what it was.
    prompts.setAnswers({Answer::Yes});
    try {
        closeCardFile(exampleCard(), prompts, dir.path(), QLocale("ja_JP"));
        QFAIL("the save succeeded");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), path + " に書き込めません");
    }
    QCOMPARE(kindOf(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"Quorvel.ini"});
}

void TestHostileFiles::cardTextFileThatIsNoRegularFile_data()
{
    cardFileThatIsNoRegularFile_data();
}

void TestHostileFiles::cardTextFileThatIsNoRegularFile()
{
    QFETCH(Special, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("card.txt");
    FileDescriptor socket;
    makeSpecial(kind, path, socket);

    FakePrompts prompts;
    prompts.chosenFile = path;
    Card card;
    try {
        loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
        QFAIL("the import succeeded");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), NotRegularMessage);
    }
    for (int i = 0; i < Card::CellCount; ++i)
        QVERIFY(card.cell(i).empty());
}

void TestHostileFiles::cardFileMemoryStaysBounded_data()
{
    QTest::addColumn<QByteArray>("unit"); // repeated up to the file's size, before the card
    QTest::newRow("one huge line") << QByteArray();
    QTest::newRow("millions of line ends") << QByteArray("\r\n");
    QTest::newRow("LF line ends") << QByteArray("\n");
    QTest::newRow("100,000 sections and more") << QByteArray("[s]\r\nk=v\r\n");
}

void TestHostileFiles::cardFileMemoryStaysBounded()
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator keeps freed blocks in quarantine and adds its shadow memory,
    // so peak memory says nothing of the program's own here; the plain build measures it.
    QSKIP("peak memory is measured in the build without sanitizers");
#endif
    QFETCH(QByteArray, unit);
    constexpr qsizetype ForeignSize = 16 * 1024 * 1024;
    QByteArray foreign;
    if (unit.isEmpty()) {
        foreign = QByteArray(ForeignSize - 2, 'x') + "\r\n";
    } else {
        foreign = unit.repeated(ForeignSize / unit.size());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("QUORVEL.ini");
    writeAll(path, foreign + exampleCardFileText());
    const qint64 fileSize = QFileInfo(path).size();

    // The start-up load, then a save, which reads the file again and keeps every foreign line.
    const long extraKib = peakExtraKib([&] {
        FakePrompts prompts;
        Card card;
        loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
        if (prompts.fileDialogs() != 0 || rowsOf(card) != rowsOf(exampleCard()))
            return false;
        prompts.setAnswers({Answer::Yes});
        closeCardFile(card, prompts, dir.path(), QLocale("ja_JP"));
        return true;
    });
    QVERIFY2(extraKib >= 0, "the load or the save failed, or memory could not be measured");
    qInfo("%s: %ld KiB above the start for a file of %lld KiB", QTest::currentDataTag(), extraKib,
          fileSize / 1024);
    const double limitKib = 1.25 * double(fileSize) / 1024 + 16 * 1024;
    QVERIFY2(
        double(extraKib) <= limitKib,
        qPrintable(
            QString("%1 KiB above the start, limit %2 KiB").arg(extraKib).arg(qint64(limitKib))));

    // Every foreign line is still there, in its order, with CR LF line ends.
    const QByteArray saved = readAll(path);
    QVERIFY(saved.startsWith(unit == "\n" ? QByteArray(foreign).replace("\n", "\r\n") : foreign));
}

void TestHostileFiles::importStopsAtTheNinthCardLine()
{
    // Nine card lines after two read blocks of other lines, then far more of the file.
    QTemporaryDir dir;
    const QString path = dir.filePath("card.txt");
    QByteArray text(128 * 1024, 'x');
    text += "\r\n" + exampleCardTextFileText() + "|   1|   2|\r\n" + QByteArray(16 << 20, 'y');
    writeAll(path, text);

    FakePrompts prompts;
    prompts.chosenFile = path;
    Card card;
    runCardImport(card, prompts);
    QCOMPARE(rowsOf(card), rowsOf(exampleCard()));
    QVERIFY(!prompts.progressSteps().empty());
    const auto [done, total] = prompts.progressSteps().back();
    QCOMPARE(total, qint64(text.size()));
    QVERIFY2(done < 1024 * 1024, qPrintable(QString("read %1 bytes").arg(done)));
}

void TestHostileFiles::cancelledCardFileReadOffersTheImport()
{
    // A card file of several read blocks; the user cancels after the first.
    QTemporaryDir dir;
    writeAll(dir.filePath("QUORVEL.ini"),
             "[Notes]\r\nn=" + QByteArray(3 << 20, 'n') + "\r\n" + exampleCardFileText());
    FakePrompts prompts;
    prompts.setCancelAtCall(1);
    Card card;
    const std::string savedDate = loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    QCOMPARE(prompts.progressTexts(),
             QStringList{dir.filePath("QUORVEL.ini") + " を読み込んでいます…"});
    QCOMPARE(prompts.progressSteps().size(), std::size_t(1));
    QCOMPARE(prompts.fileDialogs(), 1);
    QCOMPARE(savedDate, std::string());
    for (int i = 0; i < Card::CellCount; ++i)
        QVERIFY(card.cell(i).empty());

    // Not cancelled, the same file loads.
    FakePrompts patient;
    loadCardAtStartup(card, patient, dir.path(), QLocale("ja_JP"));
    QCOMPARE(patient.fileDialogs(), 0);
    QCOMPARE(rowsOf(card), rowsOf(exampleCard()));
}

void TestHostileFiles::cancelledImportLeavesTheCardEmpty()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("card.txt");
    writeAll(path, QByteArray(1 << 20, 'x') + "\r\n" + exampleCardTextFileText());
    FakePrompts prompts;
    prompts.chosenFile = path;
    prompts.setCancelAtCall(2);
    Card card;
    loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    // The card file's report first, then the import's.
    QCOMPARE(prompts.progressTexts().size(), 2);
    QCOMPARE(prompts.progressTexts().back(), path + " を読み込んでいます…");
    QCOMPARE(prompts.progressSteps().size(), std::size_t(2));
    for (int i = 0; i < Card::CellCount; ++i)
        QVERIFY(card.cell(i).empty());
}

void TestHostileFiles::deletedFolderIsNamedInTheSaveError()
{
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath() + "/cards";
    QVERIFY(QDir().mkdir(folder));
    const QString home = QDir::currentPath();
    const auto goHome = qScopeGuard([&] { QDir::setCurrent(home); });
    QVERIFY(QDir::setCurrent(folder));

    CardFolder current;
    QCOMPARE(current.path(), folder);
    QVERIFY(QDir().rmdir(folder));
    // The folder is asked for again, and its old path stands in for the one the system lacks.
    QCOMPARE(current.path(), folder);

    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    try {
        closeCardFile(exampleCard(), prompts, current.path(), QLocale("ja_JP"));
        QFAIL("the save succeeded");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), folder + "/QUORVEL.ini に書き込めません（フォルダー " + folder +
                                      " はもうありません）");
    }

    // Back in a folder that exists, that one is used.
    QVERIFY(QDir::setCurrent(dir.path()));
    QCOMPARE(current.path(), QFileInfo(dir.path()).canonicalFilePath());
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
