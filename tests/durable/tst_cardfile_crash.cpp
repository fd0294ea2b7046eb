// A save killed at any moment leaves the card file whole: the old file or the new one, byte for
// byte, and nothing that a later start-up would take for the card file.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "session/cardsession.h"
#include "testfiles.h"

#include <algorithm>
#include <csignal>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// An old card file big enough that writing it takes a while, so that the kills fall all over
// the save.
QByteArray oldCardFile()
{
    QByteArray text = "; kept by another program\r\n[Notes]\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "note" + QByteArray::number(i) + "=some text that is not the card's\r\n";
    text += "[RowData]\r\n";
    const Card card = numberedCard(100);
    for (int row = 0; row < Card::Size; ++row)
        text +=
            QByteArray::number(row) + "=" + QByteArray::fromStdString(rowText(card, row)) + "\r\n";
    return text + "[RegStatus]\r\nregistered=1\r\n[DateStatus]\r\nLastUpDate=2024/03/09\r\n";
}

void save(const QString &dir)
{
    FakePrompts prompts;
    prompts.setAnswers({Prompts::Answer::Yes});
    closeCardFile(numberedCard(1), prompts, dir, QLocale("ja_JP"));
}

// Starts the save in a child process and kills it delay microseconds after the child said it
// was about to begin.
void killSaveAfter(const QString &dir, int delayMicroseconds)
{
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        const char go = 'g';
        if (::write(ready[1], &go, 1) == 1)
            save(dir);
        ::_exit(0);
    }
    ::close(ready[1]);
    char got = 0;
    QCOMPARE(::read(ready[0], &got, 1), ssize_t(1));
    ::close(ready[0]);
    if (delayMicroseconds > 0)
        ::usleep(useconds_t(delayMicroseconds));
    ::kill(child, SIGKILL);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
}

// The files that are neither the card file nor anything a start-up would read.
QStringList strays(const QString &dir)
{
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll("QUORVEL.ini");
    return names;
}

} // namespace

class TestCardFileCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedSaveLeavesOldOrNewFile_data();
    void killedSaveLeavesOldOrNewFile();
};

void TestCardFileCrash::killedSaveLeavesOldOrNewFile_data()
{
    QTest::addColumn<bool>("oldFileExists");
    QTest::newRow("over an old card file") << true;
    QTest::newRow("first save, no card file yet") << false;
}

void TestCardFileCrash::killedSaveLeavesOldOrNewFile()
{
    QFETCH(bool, oldFileExists);
    const QByteArray before = oldFileExists ? oldCardFile() : QByteArray();

    // The new file, from a save that runs to its end in a child process, and how long such a
    // save takes there.
    QTemporaryDir reference;
    qint64 longest = 0;
    for (int i = 0; i < 3; ++i) {
        if (oldFileExists)
            writeAll(reference.filePath("QUORVEL.ini"), before);
        else
            QFile::remove(reference.filePath("QUORVEL.ini"));
        QElapsedTimer timer;
        timer.start();
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            save(reference.path());
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        longest = std::max(longest, timer.nsecsElapsed() / 1000);
    }
    const QByteArray after = readAll(reference.filePath("QUORVEL.ini"));
    QVERIFY(after.contains("0=|   1|  10|  19|"));

    // Kills spread from the start of the save to well past its end.
    const int kills = oldFileExists ? 240 : 80;
    int keptOld = 0, gotNew = 0, leftBehind = 0;
    QTemporaryDir dir;
    for (int i = 0; i < kills; ++i) {
        const QString path = dir.filePath("QUORVEL.ini");
        if (oldFileExists)
            writeAll(path, before);
        else
            QFile::remove(path);
        const int delay = int(longest * 3 / 2 * i / kills);
        killSaveAfter(dir.path(), delay);

        const QByteArray now = readAll(path);
        if (oldFileExists || QFile::exists(path)) {
            QVERIFY2(now == before || now == after,
                     qPrintable(QString("kill %1 after %2 us left %3 bytes")
                                    .arg(i)
                                    .arg(delay)
                                    .arg(now.size())));
        }
        (now == after ? gotNew : keptOld) += 1;

        // A later start-up finds the card file itself, whatever else the kill left behind.
        QCOMPARE(resolveCardFile(dir.path(), CardFileReadName),
                 QFile::exists(path) ? path : dir.filePath(CardFileReadName));
        QCOMPARE(resolveCardFile(dir.path(), CardFileWriteName), path);
        for (const QString &name : strays(dir.path())) {
            QVERIFY2(name.compare("quorvel.ini", Qt::CaseInsensitive) != 0, qPrintable(name));
            QFile::remove(dir.filePath(name));
            qInfo("kill %d after %d us left %s", i, delay, qPrintable(name));
            ++leftBehind;
        }
    }
    qInfo("%d kills: %d left the old file, %d the new one, %d other files", kills, keptOld, gotNew,
          leftBehind);
    // Kills fell both before and after the save's last step.
    QVERIFY(keptOld > 0);
    QVERIFY(gotNew > 0);
}

QTEST_GUILESS_MAIN(TestCardFileCrash)
#include "tst_cardfile_crash.moc"
