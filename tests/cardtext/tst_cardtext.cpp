#include "card/card.h"
#include "cardtext/cardimport.h"
#include "cardtext/cardtextencoding.h"
#include "durable/progressreport.h"
#include "examplecard.h"
#include "testfiles.h"

#include <iconv.h>
#include <limits>
#include <optional>
#include <QTemporaryDir>
#include <QtTest>
#include <string>
#include <vector>

namespace
{

// Row r as "|" and each cell's bytes followed by "|", as the rows of the tables are written.
QByteArray rowBytes(const Card &card, int row)
{
    QByteArray text;
    for (int column = 0; column < Card::Size; ++column)
        text += "|" + QByteArray::fromStdString(card.cell(column, row));
    return text + "|";
}

QByteArrayList rowsOfBytes(const Card &card)
{
    QByteArrayList rows;
    for (int row = 0; row < Card::Size; ++row)
        rows << rowBytes(card, row);
    return rows;
}

// rows, and the empty rows after them.
QByteArrayList wholeCard(QByteArrayList rows)
{
    while (rows.size() < Card::Size)
        rows << "||||||||||";
    return rows;
}

// A card text read from memory and from a file gives the same card.
CardText readBoth(const QByteArray &text)
{
    const CardText fromMemory = readCardText(text);
    QTemporaryDir dir;
    writeAll(dir.filePath("card.txt"), text);
    const std::optional<CardText> fromFile = readCardTextFile(dir.filePath("card.txt"));
    if (!fromFile) {
        qWarning("the file's read was cancelled");
        return {};
    }
    if (fromFile->card != fromMemory.card || !fromFile->card.sameKeptTexts(fromMemory.card) ||
        fromFile->cardLines != fromMemory.cardLines)
        qWarning("the file and the memory give different cards");
    return fromMemory;
}

bool keptTextsAreTheCells(const Card &card)
{
    for (int i = 0; i < Card::CellCount; ++i)
        if (card.keptText(i) != card.cell(i))
            return false;
    return true;
}

class CancellingReport : public ProgressReport
{
public:
    bool advance(qint64, qint64) override
    {
        ++calls;
        return false;
    }
    int calls = 0;
};

} // namespace

class TestCardText : public QObject
{
    Q_OBJECT

private slots:
    void pastedCardReads_data();
    void pastedCardReads();
    void cardLinesAreCounted_data();
    void cardLinesAreCounted();
    void utf8CardLines_data();
    void utf8CardLines();
    void everyCharacterConvertsAsTheCLibraryDoes();
    void cancelledFileReadGivesNothing();
    void importTakesTheWholeCard();
    void importReadsARectangleAsItsShape_data();
    void importReadsARectangleAsItsShape();
};

void TestCardText::pastedCardReads_data()
{
    QTest::addColumn<QByteArray>("text");

    // As a mail or a forum post carries it: words around the rows.
    QByteArray crLf =
        "Here is my card for tonight:\r\n\r\n" + exampleCardTextFileText() + "\r\nGood luck!\r\n";
    QByteArray lf = crLf, cr = crLf;
    lf.replace("\r\n", "\n");
    cr.replace("\r\n", "\r");
    QTest::newRow("CR LF") << crLf;
    QTest::newRow("LF") << lf;
    QTest::newRow("CR") << cr;
    QTest::newRow("no line end after the last row") << lf.left(lf.indexOf("\nGood luck!"));
}

void TestCardText::pastedCardReads()
{
    QFETCH(QByteArray, text);
    const CardText read = readBoth(text);
    QCOMPARE(read.cardLines, 9);
    QCOMPARE(rowsOf(read.card), rowsOf(exampleCard()));
    QVERIFY(keptTextsAreTheCells(read.card));
    // "FREE" is the free square, marked and with no number to bring back.
    QCOMPARE(read.card.keptText(4, 4), std::string(HitMarker));
    QVERIFY(!read.card.hasKnownNumber());
}

void TestCardText::cardLinesAreCounted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("cardLines");

    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("words only") << QByteArray("no card here\r\njust words\n") << 0;
    QTest::newRow("a bar after Ctrl-Z") << QByteArray("words\x1a|  12|") << 0;
    QTest::newRow("three lines") << QByteArray("|  1|\n|  2|\n\n|  3|\n") << 3;
    QTest::newRow("more than nine") << QByteArray("|\n").repeated(12) << 9;
}

void TestCardText::cardLinesAreCounted()
{
    QFETCH(QByteArray, text);
    QFETCH(int, cardLines);
    const CardText read = readBoth(text);
    QCOMPARE(read.cardLines, cardLines);
    if (cardLines == 0)
        QCOMPARE(rowsOf(read.card), rowsOf(Card()));
}

void TestCardText::utf8CardLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("rows"); // as rowBytes gives them; rows not listed are empty

    // "１２" and "３４" (full-width digits): three bytes each in UTF-8, two in code page 932.
    const QByteArray fullWidth12 = "\xef\xbc\x91\xef\xbc\x92";
    const QByteArray fullWidth34 = "\xef\xbc\x93\xef\xbc\x94";
    const QByteArray cp932_12 = "\x82\x50\x82\x51";
    const QByteArray cp932_34 = "\x82\x52\x82\x53";

    QTest::newRow("ASCII only") << QByteArray("|  12|  34|\n")
                                << QByteArrayList{"|  12|  34||||||||"};
    // Seven bytes a field in UTF-8, five once converted: the fields are cut after the conversion.
    QTest::newRow("full-width digits")
        << QByteArray("|" + fullWidth12 + "|" + fullWidth34 + "|  56|\n")
        << QByteArrayList{"|" + cp932_12 + "|" + cp932_34 + "|  56|||||||"};
    // 64 bytes in UTF-8, more than the 45 a row of code page 932 needs.
    QTest::newRow("a row of nine full-width fields")
        << QByteArray(("|" + fullWidth12).repeated(9) + "|\n")
        << QByteArrayList{QByteArray(("|" + cp932_12).repeated(9) + "|")};
    // One byte a field in code page 932, three in UTF-8.
    QTest::newRow("half-width katakana")
        << QByteArray(QByteArray("|\xef\xbd\xb1\xef\xbd\xb2\xef\xbd\xb3\xef\xbd\xb4").repeated(9) +
                      "|\n")
        << QByteArrayList{QByteArray("|\xb1\xb2\xb3\xb4").repeated(9) + "|"};
    // A line far longer than what is kept of it, cut inside a character.
    QTest::newRow("long line of full-width text")
        << QByteArray(("|" + fullWidth12).repeated(9) + "|" +
                      QByteArray("\xe3\x81\x82").repeated(500) + "\n|" + fullWidth34 + "|\n")
        << QByteArrayList{QByteArray(("|" + cp932_12).repeated(9) + "|"),
                          "|" + cp932_34 + "|||||||||"};
    QTest::newRow("euro sign becomes ?")
        << QByteArray("|\xe2\x82\xac 12|  34|\n") << QByteArrayList{"|? 12|  34||||||||"};
    // A character outside the basic plane is one mark, not one for each half of its UTF-16 pair;
    // a wide one is "？" (two bytes), as wide as it shows.
    QTest::newRow("emoji becomes one ？")
        << QByteArray("|\xf0\x9f\x98\x80 1|  34|\n") << QByteArrayList{"|\x81\x48 1|  34||||||||"};
    // So a row written to line up on the screen keeps its later cells in place.
    QTest::newRow("party popper in a row")
        << QByteArray("|   5|  14|  29|  34| \xf0\x9f\x8e\x89 |  51|  69|  73|  88|\n")
        << QByteArrayList{"|   5|  14|  29|  34| \x81\x48 |  51|  69|  73|  88|"};
    QTest::newRow("family emoji sequence becomes one ？")
        << QByteArray("|\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7 "
                      "1|  34|\n")
        << QByteArrayList{"|\x81\x48 1|  34||||||||"};
    QTest::newRow("wide character the code page lacks becomes ？")
        << QByteArray("|\xe4\xb8\x82 1|  34|\n") << QByteArrayList{"|\x81\x48 1|  34||||||||"};
    QTest::newRow("accented letter becomes ?")
        << QByteArray("|caf\xc3\xa9|\n") << QByteArrayList{"|caf?|||||||||"};
    // A letter and its combining mark are one character on the screen, and one mark.
    QTest::newRow("letter with a combining accent becomes one ?")
        << QByteArray("|cafe\xcc\x81|  34|\n") << QByteArrayList{"|caf?|  34||||||||"};
    QTest::newRow("kana with a combining mark becomes one ？")
        << QByteArray("|\xe3\x81\x8b\xe3\x82\x9a 1|  34|\n")
        << QByteArrayList{"|\x81\x48 1|  34||||||||"};
    // Characters that the C library's converter gives bytes which Qt's does not.
    QTest::newRow("wave dash, minus and yen sign")
        << QByteArray("|\xe3\x80\x9c\xe2\x88\x92|\xc2\xa5"
                      "100|\n")
        << QByteArrayList{"|\x81\x60\x81\x7c|\\100||||||||"};
    // The converter maps some control characters elsewhere; they stay as they were.
    QTest::newRow("control bytes stay") << QByteArray("|\x1c\x7f"
                                                      "12|" +
                                                      fullWidth12 + "|\n")
                                        << QByteArrayList{"|\x1c\x7f"
                                                          "12|" +
                                                          cp932_12 + "||||||||"};
    QTest::newRow("Shift-JIS stays") << QByteArray("|" + cp932_12 + "|  34|\r\n")
                                     << QByteArrayList{"|" + cp932_12 + "|  34||||||||"};
    // One line that is not UTF-8 keeps every line as it is.
    QTest::newRow("one line not UTF-8")
        << QByteArray("|" + fullWidth12 + "|\r\n|" + cp932_34 + "|\r\n")
        << QByteArrayList{"|\xef\xbc\x91\xef|\x92"
                          "|||||||||",
                          "|" + cp932_34 + "|||||||||"};
    // Only the card lines count: UTF-8 elsewhere needs nothing converted, and a title in code
    // page 932 does not keep UTF-8 card lines from being converted.
    QTest::newRow("UTF-8 outside the card lines only")
        << QByteArray("\xe3\x82\xab\xe3\x83\xbc\xe3\x83\x89\n|  12|\n")
        << QByteArrayList{"|  12|||||||||"};
    QTest::newRow("code page 932 outside the card lines only")
        << QByteArray("\x83\x4a\x81\x5b\x83\x68\r\n|" + fullWidth12 + "|\r\n")
        << QByteArrayList{"|" + cp932_12 + "|||||||||"};
    QTest::newRow("FREE beside UTF-8") << QByteArray("|FREE|" + fullWidth12 + "|\n")
                                       << QByteArrayList{"| ** |" + cp932_12 + "||||||||"};
}

void TestCardText::utf8CardLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, rows);
    const CardText read = readBoth(text);
    QCOMPARE(rowsOfBytes(read.card), wholeCard(rows));
    QVERIFY(keptTextsAreTheCells(read.card));
}

// Each character as one card line, against glibc's own converter: the same bytes for every
// character it converts, a mark for every one it refuses.
void TestCardText::everyCharacterConvertsAsTheCLibraryDoes()
{
    const iconv_t converter = iconv_open("CP932", "UTF-8");
    QVERIFY(converter != iconv_t(-1));
    std::vector<std::string> lines;
    std::vector<std::optional<std::string>> expected;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        std::string line = QString::fromUcs4(&c, 1).toStdString();
        char out[8];
        char *in = line.data(), *to = out;
        std::size_t inLeft = line.size(), outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        expected.push_back(iconv(converter, &in, &inLeft, &to, &outLeft) == std::size_t(-1)
                               ? std::nullopt
                               : std::optional<std::string>(std::string(out, to)));
        lines.push_back(std::move(line));
    }
    iconv_close(converter);

    std::vector<std::string> converted = lines;
    convertUtf8CardLines(converted, std::numeric_limits<std::size_t>::max());
    int converts = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString character = QString::fromStdString(lines[i]);
        const uint c = character.toUcs4().value(0);
        if (expected[i]) {
            ++converts;
            QVERIFY2(converted[i] == *expected[i], qPrintable(QString::number(c, 16)));
        } else {
            QVERIFY2(converted[i] == "?" || converted[i] == "\x81\x48",
                     qPrintable(QString::number(c, 16)));
        }
    }
    // All of code page 932's characters, ASCII and the half-width katakana among them.
    QVERIFY2(converts > 9000, qPrintable(QString::number(converts)));
}

void TestCardText::cancelledFileReadGivesNothing()
{
    // The card comes after more than one read block of words, so the read reports progress.
    QTemporaryDir dir;
    writeAll(dir.filePath("card.txt"),
             QByteArray("words words\n").repeated(20000) + exampleCardTextFileText());
    CancellingReport progress;
    QCOMPARE(readCardTextFile(dir.filePath("card.txt"), &progress).has_value(), false);
    QCOMPARE(progress.calls, 1);

    Card card = exampleCard();
    QVERIFY(!importCardText(card, dir.filePath("card.txt"), &progress));
    QCOMPARE(card, exampleCard());
}

void TestCardText::importTakesTheWholeCard()
{
    // The start-up import replaces kept texts as well as cells.
    QTemporaryDir dir;
    writeAll(dir.filePath("card.txt"), "|  12|\r\n");
    Card card = importedExampleCard();
    card.setCell(0, 0, std::string(HitMarker));
    QVERIFY(importCardText(card, dir.filePath("card.txt")));
    QCOMPARE(rowBytes(card, 0), QByteArray("|  12|||||||||"));
    QVERIFY(keptTextsAreTheCells(card));
    QVERIFY(!card.hasKnownNumber());
}

void TestCardText::importReadsARectangleAsItsShape_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");

    const QByteArray fiveByFive = "Card 75-12\r\n\r\n|   3|  17|  33|  50|  64|\r\n"
                                  "|   9|  21|  40|  47|  70|\r\n|  12|  30|FREE|  55|  61|\r\n"
                                  "|   1|  16|  38|  58|  73|\r\n|  14|  25|  44|  49|  68|\r\n";
    QTest::newRow("5 x 5 with FREE") << fiveByFive << 5 << 5;
    QTest::newRow("blanks after the last bar")
        << QByteArray(fiveByFive).replace("|\r\n", "|  \r\n") << 5 << 5;
    QTest::newRow("3 x 9 with blanks")
        << QByteArray("|   1|    |  21|    |  45|  52|    |    |  83|\n"
                      "|   7|  13|    |  36|    |  55|    |  72|    |\n"
                      "|    |  18|  27|    |  41|    |  66|  79|    |\n")
        << 3 << 9;
    QTest::newRow("4 x 4") << QByteArray("|   1|   2|   3|   4|\n|   5|   6|   7|   8|\n"
                                         "|   9|  10|  11|  12|\n|  13|  14|  15|  16|\n")
                           << 4 << 4;
    // What the card text rules have always read as 9 x 9 stays so.
    QTest::newRow("ragged") << QByteArray("|   1|   2|   3|   4|\n|   5|   6|   7|\n"
                                          "|   9|  10|  11|  12|\n")
                            << 9 << 9;
    QTest::newRow("two lines") << QByteArray("|   1|   2|   3|\n|   4|   5|   6|\n") << 9 << 9;
    QTest::newRow("two cells a line")
        << QByteArray("|   1|   2|\n|   4|   5|\n|   7|   8|\n") << 9 << 9;
    QTest::newRow("text after the last bar")
        << QByteArray(fiveByFive).replace("|  68|", "|  68| row 5") << 9 << 9;
    QTest::newRow("a line not starting with a bar")
        << QByteArray(fiveByFive).replace("|   9|", "    9|") << 9 << 9;
}

// Card lines that form one rectangle give a card of that shape, its cells where the card text
// rules put them; any other card text is 9 x 9, as it always was.
void TestCardText::importReadsARectangleAsItsShape()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QTemporaryDir dir;
    writeAll(dir.filePath("card.txt"), text);
    Card card;
    QVERIFY(importCardText(card, dir.filePath("card.txt")));
    QCOMPARE(card.shape(), (CardShape{rows, columns}));
    const Card read = readBoth(text).card;
    QVERIFY(keptTextsAreTheCells(card));
    for (int i = 0; i < Card::CellCount; ++i)
        QCOMPARE(card.cell(i), card.shape().contains(i / Card::Size, i % Card::Size)
                                   ? read.cell(i)
                                   : std::string());
}

QTEST_GUILESS_MAIN(TestCardText)
#include "tst_cardtext.moc"
