// A card of another shape than 9 x 9 in the card file, the journal and the kept initialised card.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardshapes.h"
#include "durable/apperror.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "journal/journalformat.h"
#include "session/cardsession.h"
#include "session/initialisedcard.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QtTest>

// Saves cards whose shape is not 9 x 9 and checks that shape, cells and the numbers under marks
// come back from the card file, the journal and the kept initialised copy. The file tests write
// QUORVEL.ini in a temporary directory of their own and read it back through CardFile or the
// startup load, while the journal test stays in memory. A shape that is absent, malformed or
// contradicted by cells outside it must read as 9 x 9. The tests share only constants and helpers,
// so they do not depend on their order.
class TestCardShapeFile : public QObject
{
    Q_OBJECT

private slots:
    void shapedCardSavesItsShapeAndNineFullRows();
    void nineByNineSaveDropsAnOldShapeSection();
    void shapeSectionRead_data();
    void shapeSectionRead();
    void readBackComparesTheShape();
    void journalKeepsTheShape();
    void initialisedCopyKeepsTheShape();
};

namespace
{

// The shape of ninetyBallCard, byte for byte as a save writes it. Tests also cut this text out of
// a saved file to get one without a shape, so a change in the written form has to be made here
// too.
const QByteArray ShapeSection = "[CardShape]\r\nRows=3\r\nColumns=9\r\n";

// A QUORVEL.ini already in the directory affects the result, because the save carries its other
// sections over.
QByteArray savedText(const Card &card, const QString &dir)
{
    saveCardFile(card, dir, QLocale("ja_JP"));
    return readAll(dir + "/QUORVEL.ini");
}

// The example card's rows cut to the top left rows x columns, the rest blank.
QByteArray cutRows(int rows, int columns)
{
    QByteArray text = "[RowData]\r\n";
    for (int row = 0; row < Card::Size; ++row) {
        // A full row is 46 characters: nine cells of four, and ten bars. Column c has its text at
        // 5c + 1, so column 8 starts at 41 and its closing bar is at 45.
        std::string line = row < rows ? exampleCardRows()[std::size_t(row)] : std::string(46, ' ');
        for (int column = columns; column < Card::Size; ++column)
            line.replace(std::size_t(5 * column + 1), 4, "    ");
        // A blank row has no bars yet, so they are all put in here; on an example row this changes
        // nothing.
        line.front() = '|';
        for (int column = 0; column < Card::Size; ++column)
            line[std::size_t(5 * column + 5)] = '|';
        text += QByteArray::number(row) + "=" + QByteArray::fromStdString(line) + "\r\n";
    }
    return text + "[RegStatus]\r\nregistered=1\r\n";
}

} // namespace

void TestCardShapeFile::shapedCardSavesItsShapeAndNineFullRows()
{
    QTemporaryDir dir;
    Card card = ninetyBallCard();
    card.setCell(0, 0, std::string(HitMarker));
    // Text outside the shape is no cell of the card: it is written blank.
    card.setLoadedCell(4, 5, "  99");
    const QByteArray text = savedText(card, dir.path());
    QVERIFY(text.contains(ShapeSection));
    QVERIFY(text.contains("0=| ** |    |  21|    |  45|  52|    |    |  83|\r\n"));
    QVERIFY(text.contains("5=|    |    |    |    |    |    |    |    |    |\r\n"));
    // Its numbers are kept as a 9 x 9 card's are.
    QVERIFY(text.contains("[Numbers]\r\n0=|   1|    |  21|"));

    Card loaded;
    FakePrompts starting;
    loadCardAtStartup(loaded, starting, dir.path(), QLocale("ja_JP"));
    // The file holds a blank where the 99 was, so the expected card has to lose it before the two
    // are compared.
    card.setLoadedCell(4, 5, "");
    QCOMPARE(loaded, card);
    QCOMPARE(loaded.shape(), (CardShape{3, 9}));
    QCOMPARE(loaded.knownNumber(0, 0), std::optional<std::string_view>("   1"));

    // A reader that knows no shapes sees the same cells on a 9 x 9 card, blank outside.
    const Card nineByNine =
        CardFile::fromText(QByteArray(text).replace(ShapeSection, "").toStdString()).card();
    QCOMPARE(nineByNine.shape(), CardShape());
    for (int i = 0; i < Card::CellCount; ++i)
        QCOMPARE(trimmed(nineByNine.cell(i)), trimmed(card.cell(i)));
}

void TestCardShapeFile::nineByNineSaveDropsAnOldShapeSection()
{
    QTemporaryDir dir;
    // The old file claims 3 x 9. The new card has no shape section of its own to overwrite that
    // claim, so the save has to remove it.
    writeAll(dir.filePath("QUORVEL.ini"), "[Other]\r\nkey=1\r\n" + ShapeSection);
    const QByteArray text = savedText(exampleCard(), dir.path());
    QVERIFY(!text.contains("CardShape"));
    QVERIFY(text.startsWith("[Other]\r\nkey=1\r\n"));
    QCOMPARE(CardFile::fromText(text.toStdString()).card(), exampleCard());
}

void TestCardShapeFile::shapeSectionRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    // Blank outside 5 x 5, so in the rows below that pair it with a bad section, only the section
    // itself can be the cause of 9 x 9.
    const QByteArray fiveByFive = cutRows(5, 5);
    QTest::newRow("no section: 9 x 9") << fiveByFive << 9 << 9;
    QTest::newRow("5 x 5") << fiveByFive + "[CardShape]\r\nRows=5\r\nColumns=5\r\n" << 5 << 5;
    QTest::newRow("blanks around the values")
        << fiveByFive + "[CardShape]\r\nRows = 5 \r\nColumns=\" 5\"\r\n"
        << 5 << 5;
    QTest::newRow("3 rows of the example, all nine columns")
        << cutRows(3, 9) + ShapeSection << 3 << 9;
    QTest::newRow("a side of 10") << fiveByFive + "[CardShape]\r\nRows=10\r\nColumns=5\r\n"
                                  << 9 << 9;
    // The cells are cut to 2 x 5 so that none outside holds text; the side of 2 alone makes the
    // reader refuse the shape.
    QTest::newRow("a side of 2") << cutRows(2, 5) + "[CardShape]\r\nRows=2\r\nColumns=5\r\n"
                                 << 9 << 9;
    QTest::newRow("a missing side") << fiveByFive + "[CardShape]\r\nRows=5\r\n" << 9 << 9;
    QTest::newRow("not a number") << fiveByFive + "[CardShape]\r\nRows=five\r\nColumns=5\r\n"
                                  << 9 << 9;
    // Saved since as 9 x 9 by a program that knows no shapes: the cells outside win.
    QTest::newRow("a cell outside holds text")
        << exampleCardFileText() + "[CardShape]\r\nRows=5\r\nColumns=5\r\n"
        << 9 << 9;
    // The "8=" picks out the last of several identical blank rows. The mark lands in column 8, row
    // 8, and a mark counts as text outside the shape just as a number does.
    QTest::newRow("a mark outside")
        << QByteArray(fiveByFive)
                   .replace("8=|    |    |    |    |    |    |    |    |    |",
                            "8=|    |    |    |    |    |    |    |    | ** |") +
               "[CardShape]\r\nRows=5\r\nColumns=5\r\n"
        << 9 << 9;
}

void TestCardShapeFile::shapeSectionRead()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rows);
    QFETCH(int, columns);
    const CardFile file = CardFile::fromText(text.toStdString());
    QCOMPARE(file.card().shape(), (CardShape{rows, columns}));
    // The cells are those of the rows whatever the shape.
    QCOMPARE(file.card().cell(0, 0), std::string("   3"));
    // Its own values keep the shape the card takes.
    if (rows != 9)
        QCOMPARE(CardFile::fromText(file.ownValuesText()).card(), file.card());
}

void TestCardShapeFile::readBackComparesTheShape()
{
    const Card card = ninetyBallCard();
    QTemporaryDir dir;
    const QByteArray text = savedText(card, dir.path());
    // An empty string means the file gives the card back unchanged.
    QCOMPARE(readBackFault(CardFile::fromText(text.toStdString()), card), QString());
    // The same rows without the shape section: every cell comes back, the shape does not.
    QByteArray lost = text;
    // The cells outside 3 x 9 are blank either way, so the shape is the only difference left to
    // report.
    lost.replace(ShapeSection, "");
    QCOMPARE(readBackFault(CardFile::fromText(lost.toStdString()), card),
             QStringLiteral("3 行 9 列のカードの形が、読み戻したときに 9 行 9 列になります"));
}

void TestCardShapeFile::journalKeepsTheShape()
{
    // The path is only passed to the encoder and the decoder; no file is created there.
    const QString path = QStringLiteral("/cards/QUORVEL.ini");
    Card card = seventyFiveBallCard();
    card.setCell(0, 0, std::string(HitMarker));
    const QByteArray bytes = encodeJournal(path, card);
    QVERIFY(bytes.startsWith("kivrel card journal 3\n"));
    const std::optional<Card> read = decodeJournal(bytes, path);
    QVERIFY(read);
    QCOMPARE(*read, card);
    QCOMPARE(read->knownNumber(0, 0), std::optional<std::string_view>("   3"));
    // A 9 x 9 card's journal is as it was.
    QVERIFY(encodeJournal(path, exampleCard()).startsWith("kivrel card journal 2\n"));
    // A damaged shape record is no journal.
    for (const QByteArray &damaged : {QByteArray("3:5x5\n"), QByteArray("3:2x5\n"),
                                      QByteArray("3:5*5\n"), QByteArray("4:5x10\n")}) {
        // The first entry puts the good record back as it was and must still decode. In the others
        // the count before the colon still fits the text, as 4 does for 5x10, so they are refused
        // for a side out of range or a wrong separator.
        QByteArray wrong = bytes;
        wrong.replace("3:5x5\n", damaged);
        QCOMPARE(decodeJournal(wrong, path).has_value(), damaged == "3:5x5\n");
    }
}

void TestCardShapeFile::initialisedCopyKeepsTheShape()
{
    QTemporaryDir dir;
    const QString state = dir.filePath("state");
    Card card = ninetyBallCard();
    card.setCell(0, 0, std::string(HitMarker));
    // The card file has to be saved first: keepInitialisedCard is given the directory and not the
    // card, so it can only take the card from there.
    saveCardFile(card, dir.path(), QLocale("ja_JP"));
    QString error;
    QVERIFY(keepInitialisedCard(state, dir.path(), systemFileSystem(), &error));
    const std::optional<CardFile> kept = readInitialisedCard(state, dir.path());
    QVERIFY(kept);
    QCOMPARE(kept->card(), card);
}

QTEST_GUILESS_MAIN(TestCardShapeFile)
#include "tst_cardshapefile.moc"
