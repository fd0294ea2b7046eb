// Bad and hostile input to the card file and the card text import: each loads, and a save gives
// back what was loaded. Also a full disk at every point of the save, and line ends that fall on
// the import's read-block boundary.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardtext/cardimport.h"
#include "durable/apperror.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "filesizelimit.h"
#include "session/cardsession.h"
#include "testfiles.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Answer = Prompts::Answer;

namespace
{

// The import reads in blocks of this size; line ends on either side of a block's end matter.
constexpr int ReadBlock = 64 * 1024;

// A string literal with every byte in it, NUL bytes included.
template <std::size_t N> QByteArray bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

// A row as rowsOf shows it, with every byte of its cells, NUL bytes included.
QByteArray rowBytes(const Card &card, int row)
{
    QByteArray text = "|";
    for (int column = 0; column < Card::Size; ++column)
        text += QByteArray::fromStdString(card.cell(column, row)) + "|";
    return text;
}

void saveCard(const Card &card, const QString &dir)
{
    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    closeCardFile(card, prompts, dir, QLocale("ja_JP"));
}

Card loadCard(const QString &dir)
{
    Card card;
    FakePrompts prompts;
    loadCardAtStartup(card, prompts, dir, QLocale("ja_JP"));
    return card;
}

// The lines of an INI text as the reader splits them.
QByteArrayList iniLines(const QByteArray &text)
{
    QByteArrayList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines << text.mid(start, end - start);
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start;
    }
    return lines;
}

} // namespace

class TestCardRobustness : public QObject
{
    Q_OBJECT

private slots:
    void badCardFileLoadsAndSavesBack_data();
    void badCardFileLoadsAndSavesBack();
    void badCardTextImportsAndSavesBack_data();
    void badCardTextImportsAndSavesBack();
    void lineEndsAtTheReadBlockBoundary_data();
    void lineEndsAtTheReadBlockBoundary();
    void fullDiskAtEveryPointOfTheSave_data();
    void fullDiskAtEveryPointOfTheSave();
};

void TestCardRobustness::badCardFileLoadsAndSavesBack_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray flag = "[RegStatus]\r\nregistered=1\r\n";
    QTest::newRow("NUL bytes") << flag + exampleRowSection(5) +
                                      bytes("5=|\0\0\0\0|  1\0|\r\n[No\0tes]\r\nk\0=v\0\r\n");
    QTest::newRow("invalid code page 932")
        << flag + exampleRowSection(5) +
               "5=|\xff\xfe\x80\xa0|\x81\x20\x81\x7f|\xfd\xfc\xef\xef|\r\n" +
               "[DateStatus]\r\nLastUpDate=\x82\xff\x81/\x80\r\n";
    QTest::newRow("lone lead bytes at the end of fields")
        << flag + exampleRowSection(5) + "5=|  1\x82|  2\x81|   \x9f|\r\n6=|  \x83\r\n";
    QTest::newRow("values over 2047 bytes")
        << flag + "[RowData]\r\n0=|   1|" + QByteArray(3000, '7') +
               "\r\n[Notes]\r\nlong=" + QByteArray(5000, 'n') + "\r\n";
    QByteArray manySections = "; many sections\r\n";
    for (int i = 0; i < 100000; ++i)
        manySections += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    QTest::newRow("100,000 sections") << manySections + flag + exampleRowSection(5);
    QTest::newRow("CR only")
        << QByteArray(flag + exampleRowSection(5) + "[Notes]\r\nk=v\r\n").replace("\r\n", "\r");
    QTest::newRow("LF only")
        << QByteArray(flag + exampleRowSection(5) + "[Notes]\r\nk=v\r\n").replace("\r\n", "\n");
    QTest::newRow("Ctrl-Z in the middle") << flag +
                                                 "[RowData]\r\n0=|  \x1a"
                                                 "1|   2|\r\n\x1a\r\n" +
                                                 exampleRowSection(5).mid(11) +
                                                 "[Notes]\r\nk=v\r\n";
}

void TestCardRobustness::badCardFileLoadsAndSavesBack()
{
    QFETCH(QByteArray, file);

    QTemporaryDir dir;
    writeAll(dir.filePath("QUORVEL.ini"), file);
    const Card loaded = loadCard(dir.path());
    saveCard(loaded, dir.path());
    const QByteArray saved = readAll(dir.filePath("QUORVEL.ini"));

    // The saved card is the loaded one.
    const Card reloaded = loadCard(dir.path());
    for (int i = 0; i < Card::CellCount; ++i)
        QCOMPARE(reloaded.cell(i), paddedField(loaded.cell(i)));

    // Every line that is not one of the card's own keys is still there, in its order.
    const QByteArrayList after = iniLines(saved);
    qsizetype next = 0;
    for (const QByteArray &line : iniLines(file)) {
        const QByteArray key = line.left(line.indexOf('=')).trimmed().toLower();
        if (line.contains('=') && (key.size() == 1 || key == "registered" || key == "lastupdate"))
            continue;
        while (next < after.size() && after[next] != line)
            ++next;
        QVERIFY2(next < after.size(), line.left(80).constData());
        ++next;
    }
}

void TestCardRobustness::badCardTextImportsAndSavesBack_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("row0"); // the first row as rowsOf shows it

    QTest::newRow("NUL bytes") << bytes("|\0\0\0\0|  1\0|\r\n") << bytes("|\0\0\0\0|  1\0||||||||");
    QTest::newRow("invalid code page 932")
        << QByteArray("|\xff\xfe\x80\xa0|\x81\x20\x81\x7f|\r\n")
        << QByteArray("|\xff\xfe\x80\xa0|\x81\x20\x81\x7f||||||||");
    QTest::newRow("lone lead byte at the end of a line")
        << QByteArray("|   1|  2\x82\r\n") << QByteArray("|   1|  2\x82||||||||");
    QTest::newRow("line over 2047 bytes")
        << "|   1|" + QByteArray(5000, '7') + "\r\n"
        << QByteArray("|   1|7777|7777|7777|7777|7777|7777|7777|7777|");
    QTest::newRow("CR only") << QByteArray("title\r|   1|  2\r|   3|\r")
                             << QByteArray("|   1|  2||||||||");
    QTest::newRow("Ctrl-Z in the middle") << QByteArray("|   1|  \x1a"
                                                        "2|\r\n|   3|\r\n")
                                          << QByteArray("|   1|  ||||||||");
    QTest::newRow("LF only") << QByteArray("title\n|   1|  2\n|   3|\n")
                             << QByteArray("|   1|  2||||||||");
}

void TestCardRobustness::badCardTextImportsAndSavesBack()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, row0);

    QTemporaryDir dir;
    writeAll(dir.filePath("card.txt"), text);
    Card imported;
    importCardText(imported, dir.filePath("card.txt"));
    QCOMPARE(rowBytes(imported, 0), row0);

    saveCard(imported, dir.path());
    const Card reloaded = loadCard(dir.path());
    // Line ends inside a cell come back as blanks; every other byte as it was.
    for (int i = 0; i < Card::CellCount; ++i) {
        std::string expected = paddedField(imported.cell(i));
        std::replace_if(
            expected.begin(), expected.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        QCOMPARE(reloaded.cell(i), expected);
    }
}

void TestCardRobustness::lineEndsAtTheReadBlockBoundary_data()
{
    QTest::addColumn<int>("padding"); // bytes of a first line without a bar, before the rest
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("CR last in the block, LF first in the next")
        << ReadBlock - 1 << QByteArray("\r\n|   1|\r\n") << QStringList{"|   1|||||||||"};
    QTest::newRow("CR LF first in the next block")
        << ReadBlock << QByteArray("\r\n|   1|\r\n") << QStringList{"|   1|||||||||"};
    QTest::newRow("CR last in the block, card line next")
        << ReadBlock - 1 << QByteArray("\r|   1|") << QStringList{"|   1|||||||||"};
    QTest::newRow("LF last in the block, card line next")
        << ReadBlock - 1 << QByteArray("\n|   1|") << QStringList{"|   1|||||||||"};
    QTest::newRow("LF first in the next block") << ReadBlock << QByteArray("\n|   1|\n|   2|")
                                                << QStringList{"|   1|||||||||", "|   2|||||||||"};
    QTest::newRow("bar first in the next block")
        << ReadBlock << QByteArray("|\r\n")
        << QStringList{"|xxxx|xxxx|xxxx|xxxx|xxxx|xxxx|xxxx|xxxx|xxxx|"};
    QTest::newRow("line begun after a line end, its bar first in the next block")
        << ReadBlock - 7 << QByteArray("\r\nx  12|  34|\r\n") << QStringList{"|  12|  34||||||||"};
    QTest::newRow("line begun after a line end, no bar in it")
        << ReadBlock - 7 << QByteArray("\r\nx  12\r\n|  34|\r\n") << QStringList{"|  34|||||||||"};
    QTest::newRow("line begun after a line end, its bar 100 bytes on")
        << ReadBlock - 300 << QByteArray("\r\nx  12") + QByteArray(100, 'y') + "|\r\n"
        << QStringList{"|  12|yyyy|yyyy|yyyy|yyyy|yyyy|yyyy|yyyy|yyyy|"};
    QTest::newRow("Ctrl-Z first in the next block")
        << ReadBlock - 2 << QByteArray("\r\n\x1a|   1|\r\n") << QStringList{};
    QTest::newRow("card line across the boundary")
        << ReadBlock - 4 << QByteArray("\r\n|  12|  34|\r\n") << QStringList{"|  12|  34||||||||"};
}

void TestCardRobustness::lineEndsAtTheReadBlockBoundary()
{
    QFETCH(int, padding);
    QFETCH(QByteArray, rest);
    QFETCH(QStringList, rows);

    QStringList expected = rows;
    while (expected.size() < Card::Size)
        expected << "||||||||||";
    // The same bytes at the boundary after one long line, and after many short lines, which the
    // import skims over rather than scanning each.
    for (const bool shortLinesFirst : {false, true}) {
        QByteArray first(padding, 'x');
        for (int at = 0; shortLinesFirst && at + 3 <= padding - 60; at += 3)
            first.replace(at, 3, "x\r\n");
        QTemporaryDir dir;
        writeAll(dir.filePath("card.txt"), first + rest);
        Card card = cardFromRows({"|  99|"});
        importCardText(card, dir.filePath("card.txt"));
        QVERIFY2(
            rowsOf(card) == expected,
            qPrintable(rowsOf(card).join(' ') + (shortLinesFirst ? " after short lines" : "")));
    }
}

void TestCardRobustness::fullDiskAtEveryPointOfTheSave_data()
{
    QTest::addColumn<int>("shortBy"); // bytes the limit leaves the new file short; 0 fits
    for (const int shortBy : {100000, 500, 200, 46, 2, 1})
        QTest::addRow("%d bytes short", shortBy) << shortBy;
    QTest::newRow("fits exactly") << 0;
}

void TestCardRobustness::fullDiskAtEveryPointOfTheSave()
{
    // A buffered file would report a short final write only at its close, after the commit had
    // already put the cut file in place; the last byte short is the case that shows it.
    QFETCH(int, shortBy);

    QTemporaryDir reference;
    const Card card = cardFromRows({exampleCardRows()[0]});
    const QByteArray before = "[Mine]\r\nk=v\r\n[RegStatus]\r\nregistered=0\r\n";
    writeAll(reference.filePath("QUORVEL.ini"), before);
    saveCard(card, reference.path());
    const QByteArray newFile = readAll(reference.filePath("QUORVEL.ini"));

    QTemporaryDir dir;
    writeAll(dir.filePath("QUORVEL.ini"), before);
    QString error;
    {
        const FileSizeLimit limit(newFile.size() - shortBy);
        QVERIFY(limit.isInForce());
        try {
            saveCard(card, dir.path());
        } catch (const AppError &e) {
            error = e.message();
        }
    }

    if (shortBy == 0) {
        QCOMPARE(error, QString());
        QCOMPARE(readAll(dir.filePath("QUORVEL.ini")), newFile);
    } else {
        QCOMPARE(error, dir.filePath("QUORVEL.ini") + " に書き込めません");
        QCOMPARE(readAll(dir.filePath("QUORVEL.ini")), before);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QUORVEL.ini"});
}

QTEST_GUILESS_MAIN(TestCardRobustness)
#include "tst_cardrobustness.moc"
