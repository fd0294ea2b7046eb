// A save killed at any moment leaves the card file whole: the old file or the new one, byte for
// byte, and nothing that a later start-up would take for the card file.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardshapes.h"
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

// A card by its shape: "9 x 9" numbered from first on, "3 x 9" the 90-ball card with its blanks
// and a mark whose number is kept.
Card cardOfShape(const QString &shape, int first)
{
    if (shape == "3 x 9") {
        Card card = ninetyBallCard();
        card.setCell(0, 0, std::string(HitMarker));
        return card;
    }
    return numberedCard(first);
}

// An old card file big enough that writing it takes a while, so that the kills fall all over
// the save; it holds card, and its shape where that is not 9 x 9.
QByteArray oldCardFile(const Card &card)
{
    QByteArray text = "; kept by another program\r\n[Notes]\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "note" + QByteArray::number(i) + "=some text that is not the card's\r\n";
    text += "[RowData]\r\n";
    for (int row = 0; row < Card::Size; ++row)
        text +=
            QByteArray::number(row) + "=" + QByteArray::fromStdString(rowText(card, row)) + "\r\n";
    text += "[RegStatus]\r\nregistered=1\r\n";
    if (!card.shape().isFull())
        text += "[CardShape]\r\nRows=" + QByteArray::number(card.shape().rows) +
                "\r\nColumns=" + QByteArray::number(card.shape().columns) + "\r\n";
    return text + "[DateStatus]\r\nLastUpDate=2024/03/09\r\n";
}

void save(const QString &dir, const Card &card)
{
    FakePrompts prompts;
    prompts.setAnswers({Prompts::Answer::Yes});
    closeCardFile(card, prompts, dir, QLocale("ja_JP"));
}

// Starts the save of card in a child process and kills it delay microseconds after the child said
// it was about to begin.
void killSaveAfter(const QString &dir, const Card &card, int delayMicroseconds)
{
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        const char go = 'g';
        if (::write(ready[1], &go, 1) == 1)
            save(dir, card);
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
    QTest::addColumn<QString>("oldShape"); // of the card the old card file holds; empty for none
    QTest::addColumn<QString>("savedShape");
    QTest::addColumn<int>("kills"); // spread from the start of the save to well past its end
    QTest::newRow("over an old card file") << "9 x 9"
                                           << "9 x 9" << 240;
    QTest::newRow("first save, no card file yet") << ""
                                                  << "9 x 9" << 80;
    // The save adds the shape section, or drops it: a kill never leaves the rows of one card with
    // the shape of the other. Fewer kills: each over the old file takes a while, and the rows
    // above already try the save's every step.
    QTest::newRow("3 x 9 over an old 9 x 9 card file") << "9 x 9"
                                                       << "3 x 9" << 120;
    QTest::newRow("9 x 9 over an old 3 x 9 card file") << "3 x 9"
                                                       << "9 x 9" << 120;
}

void TestCardFileCrash::killedSaveLeavesOldOrNewFile()
{
    QFETCH(QString, oldShape);
    QFETCH(QString, savedShape);
    QFETCH(int, kills);
    const bool oldFileExists = !oldShape.isEmpty();
    const Card oldCard = cardOfShape(oldShape, 100);
    const Card card = cardOfShape(savedShape, 1);
    const QByteArray before = oldFileExists ? oldCardFile(oldCard) : QByteArray();
    if (oldFileExists)
        QCOMPARE(CardFile::fromText(before.toStdString()).card(), oldCard);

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
            save(reference.path(), card);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        longest = std::max(longest, timer.nsecsElapsed() / 1000);
    }
    // The new file holds the card's rows, blank outside its shape, and the shape section only
    // where the card is not 9 x 9; a start-up reads the card back from it, shape and all.
    const QByteArray after = readAll(reference.filePath("QUORVEL.ini"));
    QVERIFY(after.contains("0=" + QByteArray::fromStdString(rowText(card, 0)) + "\r\n"));
    QVERIFY(after.contains("8=" + QByteArray::fromStdString(rowText(card, 8)) + "\r\n"));
    QCOMPARE(after.contains("[CardShape]"), !card.shape().isFull());
    const CardFile saved = CardFile::fromText(after.toStdString());
    QVERIFY(saved.holdsCard());
    QCOMPARE(saved.card(), card);
    QCOMPARE(saved.card().knownNumber(0, 0), card.knownNumber(0, 0));

    int keptOld = 0, gotNew = 0, leftBehind = 0;
    QTemporaryDir dir;
    for (int i = 0; i < kills; ++i) {
        const QString path = dir.filePath("QUORVEL.ini");
        if (oldFileExists)
            writeAll(path, before);
        else
            QFile::remove(path);
        const int delay = int(longest * 3 / 2 * i / kills);
        killSaveAfter(dir.path(), card, delay);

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
