#include "card/card.h"
#include "card/rowformat.h"
#include "cardtext/cardfinder.h"
#include "cardtext/cardimport.h"
#include "testfiles.h"

#include <QTemporaryDir>
#include <QtTest>

namespace
{

using Shape = FoundCard::Shape;

// The cells of the test card: column c of row r holds 10 c + r + 1, the centre is "FREE".
QByteArray cellText(int column, int row)
{
    if (column == 4 && row == 4)
        return "FREE";
    return QByteArray::number(10 * column + row + 1);
}

// Each row of the test card as fill, the nine cells and close make it.
QByteArrayList rowsOf(const std::function<QByteArray(int column, int row)> &cell,
                      const QByteArray &fill, const QByteArray &open = {},
                      const QByteArray &close = {})
{
    QByteArrayList rows;
    for (int row = 0; row < Card::Size; ++row) {
        QByteArrayList cells;
        for (int column = 0; column < Card::Size; ++column)
            cells << cell(column, row);
        rows << open + cells.join(fill) + close;
    }
    return rows;
}

QByteArray rightAligned(int column, int row)
{
    return cellText(column, row).rightJustified(4, ' ');
}

// The test card as card text lines: "|   1|  11|…|".
QByteArrayList barRows()
{
    return rowsOf(rightAligned, "|", "|", "|");
}

// The rows the test card gives, in the row form: the free square is " ** ".
QByteArrayList expectedRows()
{
    QByteArrayList rows = barRows();
    rows[4].replace("FREE", " ** ");
    return rows;
}

QByteArray rowBytes(const Card &card, int row)
{
    QByteArray text;
    for (int column = 0; column < Card::Size; ++column)
        text += "|" + QByteArray::fromStdString(card.cell(column, row));
    return text + "|";
}

QByteArrayList rowsOfCard(const Card &card)
{
    QByteArrayList rows;
    for (int row = 0; row < Card::Size; ++row)
        rows << rowBytes(card, row);
    return rows;
}

QByteArray lines(const QByteArrayList &rows, const QByteArray &end = "\r\n")
{
    return rows.join(end) + end;
}

// "ポ" in code page 932: its second byte is the byte of a bar.
const QByteArray Po932 = "\x83\x7c";
const QByteArray PoUtf8 = "\xe3\x83\x9d";

// The questions asked before a doubtful card replaces one.
const QString NotNineByNine =
    QStringLiteral("カードの形が 9 行 9 列ではありません。読み込みますか？");
const QString SeveralCards =
    QStringLiteral("カードが 2 枚以上あります。最初のカードを読み込みますか？");

// A 75-ball card's rows: column c of row r holds 15 c + r + 1, the centre is free.
QByteArrayList bingoRows(const QByteArray &fill, const QByteArray &free = "FREE",
                         const QByteArray &open = {}, const QByteArray &close = {})
{
    QByteArrayList rows;
    for (int row = 0; row < 5; ++row) {
        QByteArrayList cells;
        for (int column = 0; column < 5; ++column)
            cells << (row == 2 && column == 2 ? free : QByteArray::number(15 * column + row + 1));
        rows << open + cells.join(fill) + close;
    }
    return rows;
}

// The rows a 75-ball card gives, each cell trimmed, joined by commas.
const QByteArrayList BingoCard{"1,16,31,46,61", "2,17,32,47,62", "3,18,**,48,63", "4,19,34,49,64",
                               "5,20,35,50,65"};

QByteArrayList bingoCardWithCentre(const QByteArray &centre)
{
    QByteArrayList rows = BingoCard;
    rows[2].replace("**", centre);
    return rows;
}

// A 90-ball card's rows, four blanks and five numbers each.
const QByteArrayList NinetyRows{"1,,21,,41,,61,,81", ",12,,33,,54,,75,", "8,,29,,,57,68,,90"};

QByteArrayList ninetyRows(const QByteArray &fill, const QByteArray &open = {},
                          const QByteArray &close = {})
{
    QByteArrayList rows;
    for (const QByteArray &row : NinetyRows) {
        QByteArrayList cells;
        for (const QByteArray &cell : row.split(','))
            cells << (fill == "|" ? cell.rightJustified(4, ' ') : cell);
        rows << open + cells.join(fill) + close;
    }
    return rows;
}

// A 90-ball card's rows as a monospaced page lines them up: every cell width columns wide, a
// number right-aligned in it and a blank cell blank, the cells joined by fill.
QByteArrayList alignedNinetyRows(const QByteArray &blank, const QByteArray &fill, int width = 2)
{
    QByteArrayList rows;
    for (const QByteArray &row : NinetyRows) {
        QByteArrayList cells;
        for (const QByteArray &cell : row.split(','))
            cells << (cell.isEmpty() ? blank : cell.rightJustified(width, ' '));
        rows << cells.join(fill);
    }
    return rows;
}

// The rows of a card within its shape, each cell trimmed, joined by commas.
QByteArrayList trimmedRows(const Card &card)
{
    QByteArrayList rows;
    for (int row = 0; row < card.shape().rows; ++row) {
        QByteArrayList cells;
        for (int column = 0; column < card.shape().columns; ++column)
            cells << QByteArray::fromStdString(card.cell(column, row)).trimmed();
        rows << cells.join(',');
    }
    return rows;
}

// The question asked before a card of another shape than the usual ones is taken.
QString shapeQuestion(int rows, int columns)
{
    return QStringLiteral("カードの形が %1 行 %2 列です。読み込みますか？").arg(rows).arg(columns);
}

// A row of nine cells, joined by fill, between open and close.
QByteArray rowOf(const QByteArrayList &cells, const QByteArray &fill, const QByteArray &open = {},
                 const QByteArray &close = {})
{
    return open + cells.join(fill) + close;
}

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(KIVREL_FIXTURES "/chromium/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", qPrintable(name));
    return file.readAll();
}

} // namespace

class TestCardFinder : public QObject
{
    Q_OBJECT

private slots:
    void findsTheCard_data();
    void findsTheCard();
    void takesTheTableUnderAHeaderAsChromiumCopiesIt_data();
    void takesTheTableUnderAHeaderAsChromiumCopiesIt();
    void entryTakesOnlyABlockOrATable_data();
    void entryTakesOnlyABlockOrATable();
    void questionNamesEveryCause();
    void wideCellsFoldOrAreRefused_data();
    void wideCellsFoldOrAreRefused();
    void findsCardsOfEveryShape_data();
    void findsCardsOfEveryShape();
    void startupImportKeepsTheFirstNineBarLines();
    void cardFileIsKnownByNameOrSection_data();
    void cardFileIsKnownByNameOrSection();
};

void TestCardFinder::findsTheCard_data()
{
    QTest::addColumn<QByteArray>("text");
    // The rows of the card found; empty: the card that the card text rules give.
    QTest::addColumn<QByteArrayList>("rows");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("question"); // empty: none asked

    const QByteArrayList card = expectedRows();
    const int block = int(Shape::Block);
    const int table = int(Shape::Table);
    const int fallback = int(Shape::Fallback);

    QTest::newRow("web page, navigation bar above")
        << lines(QByteArrayList{"Home | News | Rules", ""} + barRows() + QByteArrayList{"(c) | x"})
        << card << block << QString();
    QTest::newRow("between paragraphs holding bars")
        << lines(QByteArrayList{"a | b"} + barRows() + QByteArrayList{"c | d"}) << card << block
        << QString();
    QTest::newRow("blank lines between rows")
        << lines(barRows(), "\r\n \r\n") << card << block << QString();
    QTest::newRow("LF lines, blanks around")
        << lines(rowsOf(rightAligned, "|", "  |", "|  "), "\n") << card << block << QString();

    // Code page 932: ポ's second byte is no bar, in the navigation line and in a cell alike.
    QByteArrayList poRows = barRows();
    poRows[0].replace("   1|", "  " + Po932 + "|");
    QByteArrayList poCard = card;
    poCard[0].replace("   1|", "  " + Po932 + "|");
    QTest::newRow("code page 932 page")
        << lines(QByteArrayList{"\x83\x7c\x83\x43\x83\x93\x83\x67 | \x83\x7c"} + poRows) << poCard
        << block << QString();
    QByteArrayList poUtf8Rows = barRows();
    poUtf8Rows[0].replace("   1|", "  " + PoUtf8 + "|");
    QTest::newRow("UTF-8 page") << lines(QByteArrayList{PoUtf8 + "イント | お知らせ"} + poUtf8Rows)
                                << poCard << block << QString();

    QTest::newRow("tab table under a header")
        << lines(QByteArrayList{"カード 12"} + rowsOf(cellText, "\t")) << card << table
        << QString();
    QTest::newRow("tab table, trailing tabs, LF lines")
        << lines(rowsOf(cellText, "\t", {}, "\t"), "\n") << card << table << QString();
    QTest::newRow("blank-aligned table")
        << lines(QByteArrayList{"Card 12"} + rowsOf(rightAligned, "  ")) << card << table
        << QString();

    // A first row with no cell of the form of the rows below is a header, and passed.
    QTest::newRow("tab table under letters")
        << lines(QByteArrayList{"A\tB\tC\tD\tE\tF\tG\tH\tI"} + rowsOf(cellText, "\t")) << card
        << table << QString();
    QTest::newRow("tab table under ranges")
        << lines(QByteArrayList{"1-9\t10-19\t20-29\t30-39\t40-49\t50-59\t60-69\t70-79\t80-89"} +
                 rowsOf(cellText, "\t"))
        << card << table << QString();
    QTest::newRow("tab table under kana, code page 932")
        << lines(QByteArrayList{"\x82\xa2\t\x82\xeb\t\x82\xcd\t\x82\xc9\t\x82\xd9\t\x82\xd6\t"
                                "\x82\xc6\t\x82\xbf\t\x82\xe8"} +
                 rowsOf(cellText, "\t"))
        << card << table << QString();
    QTest::newRow("blank-aligned table under Col1 to Col9")
        << lines(QByteArrayList{"Col1  Col2  Col3  Col4  Col5  Col6  Col7  Col8  Col9"} +
                 rowsOf(rightAligned, "  "))
        << card << table << QString();
    QTest::newRow("card-shaped lines under a card-shaped header")
        << lines(QByteArrayList{"|   B|   I|   N|   G|   O|   V|   W|   X|   Y|"} + barRows())
        << card << block << QString();
    const auto padded = [](int column, int row) { return cellText(column, row).rightJustified(5); };
    QTest::newRow("Markdown table")
        << lines(QByteArrayList{"| 1-9   | 10-19 | 20-29 | 30-39 | 40-49 | 50-59 | 60-69 | 70-79 | "
                                "80-89 |",
                                "|------:|------:|:-----:|-------|------:|------:|------:|------:|"
                                "------:|"} +
                 rowsOf(padded, " | ", "| ", " |"))
        << card << block << QString();
    // A first row like the rows below is a row of a table that runs on: the first nine are
    // taken, asking.
    QTest::newRow("header of digits is a row")
        << lines(QByteArrayList{"1\t2\t3\t4\t5\t6\t7\t8\t9"} + rowsOf(cellText, "\t"))
        << QByteArrayList{"|   1|   2|   3|   4|   5|   6|   7|   8|   9|"} + card.mid(0, 8)
        << table << NotNineByNine;
    QTest::newRow("ten rows of numbers")
        << lines(rowsOf(cellText, "\t") + QByteArrayList{rowOf(QByteArrayList(9, "99"), "\t")})
        << card << table << NotNineByNine;
    // Eight rows under a header are no card of nine: taken as they are, asking.
    QTest::newRow("header above eight rows")
        << lines(QByteArrayList{"A\tB\tC\tD\tE\tF\tG\tH\tI"} + rowsOf(cellText, "\t").mid(0, 8))
        << QByteArrayList{"|   A|   B|   C|   D|   E|   F|   G|   H|   I|"} + card.mid(0, 8)
        << table << NotNineByNine;
    QByteArrayList eight = rowsOf(cellText, "\t");
    for (QByteArray &row : eight)
        row.truncate(row.lastIndexOf('\t'));
    // Nine rows of eight cells are a card of that shape, asked about.
    QByteArrayList eightColumns;
    for (const QByteArray &row : card)
        eightColumns << row.left(row.lastIndexOf('|', row.size() - 2)) + "||";
    QTest::newRow("eight columns: a card of 9 rows, 8 columns")
        << lines(eight) << eightColumns << table << shapeQuestion(9, 8);
    QTest::newRow("ten columns: no card") << lines(rowsOf(cellText, " ", {}, " 99"))
                                          << QByteArrayList{} << int(Shape::None) << QString();

    // The forms are searched in one pass, each in its order: a table above card-shaped lines does
    // not stop the search for them, nor a card of another shape the search for a 9 x 9 one.
    QTest::newRow("tab table above card-shaped lines")
        << lines(rowsOf(cellText, "\t") + QByteArrayList{"", "the same card:"} + barRows()) << card
        << block << QString();
    QTest::newRow("5 x 5 tab table above a blank-aligned 9 x 9 table")
        << lines(QByteArrayList{"B\tI\tN\tG\tO"} + bingoRows("\t") + QByteArrayList{"Card 12"} +
                 rowsOf(rightAligned, "  "))
        << card << table << QString();
    QTest::newRow("two cards") << lines(barRows() + QByteArrayList{"next"} + barRows()) << card
                               << block << SeveralCards;
    QTest::newRow("two tables under headers")
        << lines(QByteArrayList{"A\tB\tC\tD\tE\tF\tG\tH\tI"} + rowsOf(cellText, "\t") +
                 QByteArrayList{"", "next", "A\tB\tC\tD\tE\tF\tG\tH\tI"} + rowsOf(cellText, "\t"))
        << card << table << SeveralCards;
    QByteArrayList ruled;
    for (const QByteArray &row : barRows())
        ruled << "+----+----+----+----+----+----+----+----+----+" << row;
    QTest::newRow("rows between rule lines")
        << lines(ruled) << QByteArrayList{} << fallback << QString();
    QTest::newRow("five bar lines")
        << lines(barRows().mid(0, 5)) << QByteArrayList{} << block << shapeQuestion(5, 9);
    // Code page 932: a second byte of the value of a bar is none, in the last-resort rule too.
    QTest::newRow("code page 932 notice, no card")
        << lines(QByteArrayList{"\x83\x7c\x83\x43\x83\x93\x83\x67\x82\xcc\x82\xa8\x92\x6d\x82\xe7"
                                "\x82\xb9"})
        << QByteArrayList{} << int(Shape::None) << QString();
    QTest::newRow("code page 932 notice above five bar lines")
        << lines(QByteArrayList{"\x83\x7c\x83\x43\x83\x93\x83\x67"} + barRows().mid(0, 5))
        << card.mid(0, 5) + QByteArrayList(4, "||||||||||") << block << shapeQuestion(5, 9);
    QByteArrayList section{"[RowData]"};
    for (const QByteArray &row : barRows())
        section << QByteArray::number(section.size() - 1) + "=" + row;
    QTest::newRow("a card file's text")
        << lines(section + QByteArrayList{"[RegStatus]", "registered=1"}) << QByteArrayList{}
        << fallback << NotNineByNine;
    QTest::newRow("nothing") << QByteArray("just words\r\n") << QByteArrayList{} << int(Shape::None)
                             << QString();
    QTest::newRow("Ctrl-Z ends the text") << lines(barRows().mid(0, 4)) + "\x1a" + lines(barRows())
                                          << QByteArrayList{} << block << shapeQuestion(4, 9);
}

void TestCardFinder::findsTheCard()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, rows);
    QFETCH(int, shape);
    QFETCH(QString, question);

    const FoundCard found = findCardInText(text);
    QCOMPARE(int(found.shape), shape);
    QCOMPARE(found.doubtful, !question.isEmpty());
    QCOMPARE(found.doubtful, found.doubts != FoundCard::Doubts());
    if (found.doubtful)
        QCOMPARE(doubtQuestion(found), question);
    QCOMPARE(holdsCard(text), shape != int(Shape::None));
    if (shape == int(Shape::None))
        QCOMPARE(found.text.cardLines, 0);
    else if (rows.isEmpty())
        QCOMPARE(rowsOfCard(found.text.card), rowsOfCard(readCardText(text).card));
    else
        QCOMPARE(rowsOfCard(found.text.card), rows);
    for (int i = 0; i < Card::CellCount; ++i)
        QCOMPARE(found.text.card.keptText(i), found.text.card.cell(i));

    // A file gives what the same bytes in memory give.
    QTemporaryDir dir;
    writeAll(dir.filePath("page.txt"), text);
    const std::optional<FoundCard> fromFile = findCardInFile(dir.filePath("page.txt"));
    QVERIFY(fromFile);
    QCOMPARE(rowsOfCard(fromFile->text.card), rowsOfCard(found.text.card));
    QCOMPARE(fromFile->doubtful, found.doubtful);
}

void TestCardFinder::takesTheTableUnderAHeaderAsChromiumCopiesIt_data()
{
    QTest::addColumn<QString>("name");
    // Copied in Chromium from the page beside them: the whole page, and a drag over the table.
    // The page's last line holds bars.
    for (const char *page : {"ranges-header", "kana-header"})
        for (const char *copy : {"select-all", "drag"})
            QTest::addRow("%s, %s", page, copy) << QStringLiteral("%1.%2.txt").arg(page, copy);
}

void TestCardFinder::takesTheTableUnderAHeaderAsChromiumCopiesIt()
{
    QFETCH(QString, name);
    const FoundCard found = findCardInText(fixture(name));
    QCOMPARE(found.shape, Shape::Table);
    QVERIFY(!found.doubtful);
    QCOMPARE(rowsOfCard(found.text.card), expectedRows());
}

void TestCardFinder::entryTakesOnlyABlockOrATable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("forEntry");
    QTest::addColumn<bool>("forCard"); // a paste on the card, which the last-resort rule serves

    QTest::newRow("numbers with a bar") << QByteArray("12|15") << false << true;
    QTest::newRow("column letters with bars") << QByteArray("B-12 | I-25") << false << true;
    QTest::newRow("a command line") << QByteArray("ls | grep x") << false << true;
    QTest::newRow("five bar lines") << lines(barRows().mid(0, 5)) << true << true;
    QTest::newRow("card-shaped lines") << lines(barRows()) << true << true;
    QTest::newRow("a table") << lines(rowsOf(cellText, "\t")) << true << true;
    QTest::newRow("numbers") << QByteArray("15 16\n17") << false << false;
    // Of other shapes, only card-shaped lines: a table is numbers in the entry.
    QTest::newRow("5 x 5 table under B I N G O")
        << lines(QByteArrayList{"B\tI\tN\tG\tO"} + bingoRows("\t")) << false << true;
    QTest::newRow("5 x 5 card text") << lines(bingoRows("|", "FREE", "|", "|")) << true << true;
    QTest::newRow("3 x 9 aligned with spaces")
        << lines(alignedNinetyRows("  ", " ")) << false << true;
}

void TestCardFinder::entryTakesOnlyABlockOrATable()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, forEntry);
    QFETCH(bool, forCard);
    QCOMPARE(holdsCardForEntry(text), forEntry);
    QCOMPARE(holdsCard(text), forCard);
}

void TestCardFinder::questionNamesEveryCause()
{
    FoundCard found;
    found.doubt(FoundCard::Doubt::NotNineByNine);
    QCOMPARE(doubtQuestion(found),
             QStringLiteral("カードの形が 9 行 9 列ではありません。読み込みますか？"));
    found.doubt(FoundCard::Doubt::SeveralCards);
    QCOMPARE(doubtQuestion(found),
             QStringLiteral("カードの形が 9 行 9 列ではありません。カードが 2 枚以上あります。"
                            "最初のカードを読み込みますか？"));
    QVERIFY(found.doubtful);
}

void TestCardFinder::wideCellsFoldOrAreRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("rows"); // of the card taken, where it is not refused
    QTest::addColumn<QString>("refusal");

    // Column 0 of row r holds "１０" and the digit r, five bytes in code page 932.
    const auto fullWidthTens = [](const QByteArray &ten) {
        return [ten](int column, int row) {
            return column == 0 ? ten + QByteArray::number(row) : cellText(column, row);
        };
    };
    QByteArrayList folded = expectedRows();
    for (int row = 0; row < Card::Size; ++row)
        folded[row].replace(0, 5, "| 10" + QByteArray::number(row));
    QTest::newRow("tab table, full-width digits (UTF-8)")
        << lines(rowsOf(fullWidthTens("１０"), "\t")) << folded << QString();
    QTest::newRow("tab table, full-width digits (code page 932)")
        << lines(rowsOf(fullWidthTens("\x82\x50\x82\x4f"), "\t")) << folded << QString();
    QTest::newRow("card-shaped lines, full-width digits")
        << lines(rowsOf(
               [](int column, int row) {
                   return column == 0 ? " １０" + QByteArray::number(row)
                                      : rightAligned(column, row);
               },
               "|", "|", "|"))
        << folded << QString();
    QByteArrayList spaced = rowsOf(cellText, "\t");
    spaced[0].replace(0, 1, "　　１"); // ideographic spaces fold to blanks, trimmed away
    QTest::newRow("ideographic spaces before a full-width digit")
        << lines(spaced) << expectedRows() << QString();

    QByteArrayList wide = rowsOf(cellText, "\t");
    wide[8].replace("89", "12345");
    QTest::newRow("table cell of five digits")
        << lines(wide) << QByteArrayList()
        << QStringLiteral("4 バイトに収まらないマスがあります: 12345");
    QByteArrayList stillWide = rowsOf(cellText, "\t");
    stillWide[8].replace("89", "１２３４５");
    stillWide[0].replace(0, 1, "ABCDEF");
    QTest::newRow("full-width digits that fold to five bytes, and six letters")
        << lines(stillWide) << QByteArrayList()
        << QStringLiteral("4 バイトに収まらないマスがあります: ABCDEF、１２３４５");
    QByteArrayList longField = barRows();
    longField[3].replace("  34|", "12345|");
    QTest::newRow("card-shaped line with a five-byte field")
        << lines(longField) << QByteArrayList()
        << QStringLiteral("4 バイトに収まらないマスがあります: 12345");
    QTest::newRow("nine wide cells: the first five named")
        << lines(rowsOf(
               [](int column, int row) {
                   return row == 0 ? QByteArray::number(10000 + column) : cellText(column, row);
               },
               "\t"))
        << QByteArrayList()
        << QStringLiteral(
               "4 バイトに収まらないマスがあります: 10000、10001、10002、10003、10004、…");
}

// A cell wider than the card file's four bytes is folded where that makes it fit, as the check
// folds what is typed, and refused by name before anything changes where it does not; no cell of
// a card taken is ever wider, so that the card file gives every cell back.
void TestCardFinder::wideCellsFoldOrAreRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, rows);
    QFETCH(QString, refusal);

    const FoundCard found = findCardInText(text);
    QVERIFY(found.found());
    QCOMPARE(found.refusal, refusal);
    if (!refusal.isEmpty())
        return;
    QVERIFY(!found.doubtful);
    QCOMPARE(rowsOfCard(found.text.card), rows);
    for (int i = 0; i < Card::CellCount; ++i) {
        QCOMPARE(found.text.card.cell(i).size(), std::size_t(4));
        QCOMPARE(found.text.card.keptText(i), found.text.card.cell(i));
    }
}

void TestCardFinder::findsCardsOfEveryShape_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rowCount"); // 0: no card of another shape
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<QByteArrayList>("rows"); // trimmed cells within the shape
    QTest::addColumn<QString>("question");    // empty: none asked

    const QString several =
        QStringLiteral("カードが 2 枚以上あります。最初のカードを読み込みますか？");
    const QByteArray bingo = "B\tI\tN\tG\tO";

    // Taken without a question.
    QTest::newRow("5 x 5 tab table under B I N G O")
        << lines(QByteArrayList{"Your card", bingo} + bingoRows("\t")) << 5 << 5 << BingoCard
        << QString();
    QTest::newRow("5 x 5 blank-aligned under B I N G O")
        << lines(QByteArrayList{" B   I   N   G   O"} + bingoRows("  ")) << 5 << 5 << BingoCard
        << QString();
    QTest::newRow("5 x 5 blank-aligned, free in the centre, LF lines")
        << lines(bingoRows(" ", "free"), "\n") << 5 << 5 << BingoCard << QString();
    QTest::newRow("5 x 5 tab table, full-width FREE (UTF-8)")
        << lines(bingoRows("\t", "ＦＲＥＥ")) << 5 << 5 << BingoCard << QString();
    QTest::newRow("5 x 5 card text, the free square marked")
        << lines(bingoRows("|", " ** ", "|", "|")) << 5 << 5 << BingoCard << QString();
    QTest::newRow("5 x 5 under a full-width Ｂ Ｉ Ｎ Ｇ Ｏ (code page 932), centre empty")
        << lines(QByteArrayList{"\x82\x61\t\x82\x68\t\x82\x6d\t\x82\x66\t\x82\x6e"} +
                 bingoRows("\t", ""))
        << 5 << 5 << bingoCardWithCentre("") << QString();
    QTest::newRow("3 x 9 tab table with blanks")
        << lines(ninetyRows("\t")) << 3 << 9 << NinetyRows << QString();
    QTest::newRow("3 x 9 card text with blanks")
        << lines(QByteArrayList{"90-ball"} + ninetyRows("|", "|", "|")) << 3 << 9 << NinetyRows
        << QString();
    // Lined up with blanks, each number stands in its column by where it stands on the line.
    QTest::newRow("3 x 9 aligned with spaces")
        << lines(alignedNinetyRows("  ", " ")) << 3 << 9 << NinetyRows << QString();
    QTest::newRow("3 x 9 aligned with full-width spaces (UTF-8), LF lines")
        << lines(alignedNinetyRows("　", "　"), "\n") << 3 << 9 << NinetyRows << QString();
    QTest::newRow("3 x 9 aligned with full-width spaces (code page 932)")
        << lines(alignedNinetyRows("\x81\x40", "\x81\x40")) << 3 << 9 << NinetyRows << QString();
    QTest::newRow("3 x 9 aligned with spaces under a title and column ranges")
        << lines(QByteArrayList{"Your ticket for tonight:", "",
                                "  1-9 10-19 20-29 30-39 40-49 50-59 60-69 70-79 80-90"} +
                 alignedNinetyRows("     ", " ", 5))
        << 3 << 9 << NinetyRows << QString();
    QTest::newRow("5 x 5 aligned under B I N G O, centre blank")
        << lines(QByteArrayList{" B  I  N  G  O"} + bingoRows(" ", "  ")) << 5 << 5
        << bingoCardWithCentre("") << QString();

    // Asked about, naming the shape.
    QTest::newRow("4 x 4 card text")
        << lines({"|   1|   5|   9|  13|", "|   2|   6|  10|  14|", "|   3|   7|  11|  15|",
                  "|   4|   8|  12|  16|"})
        << 4 << 4 << QByteArrayList{"1,5,9,13", "2,6,10,14", "3,7,11,15", "4,8,12,16"}
        << shapeQuestion(4, 4);
    QTest::newRow("5 x 4 tab table, trailing tabs")
        << lines({"1\t6\t11\t16\t", "2\t7\t12\t17\t", "3\t8\t13\t18\t", "4\t9\t14\t19\t",
                  "5\t10\t15\t20\t"})
        << 5 << 4
        << QByteArrayList{"1,6,11,16", "2,7,12,17", "3,8,13,18", "4,9,14,19", "5,10,15,20"}
        << shapeQuestion(5, 4);
    QTest::newRow("5 x 5 tab table, no header, no free square")
        << lines(bingoRows("\t", "33")) << 5 << 5 << bingoCardWithCentre("33")
        << shapeQuestion(5, 5);
    QTest::newRow("3 x 3 blank-aligned under column letters")
        << lines({"A B C", "1 4 7", "2 5 8", "3 6 9"}) << 3 << 3
        << QByteArrayList{"1,4,7", "2,5,8", "3,6,9"} << shapeQuestion(3, 3);
    QTest::newRow("3 x 3 Markdown table")
        << lines({"| a | b | c |", "|---|:-:|---|", "| 1 | 4 | 7 |", "| 2 | 5 | 8 |",
                  "| 3 | 6 | 9 |"})
        << 3 << 3 << QByteArrayList{"1,4,7", "2,5,8", "3,6,9"} << shapeQuestion(3, 3);
    QByteArrayList eightColumns = alignedNinetyRows("  ", " ");
    for (QByteArray &row : eightColumns)
        row.truncate(3 * 8 - 1);
    QTest::newRow("3 x 8 aligned with blanks")
        << lines(eightColumns) << 3 << 8
        << QByteArrayList{"1,,21,,41,,61,", ",12,,33,,54,,75", "8,,29,,,57,68,"}
        << shapeQuestion(3, 8);
    QTest::newRow("two 5 x 5 cards") << lines(QByteArrayList{bingo} + bingoRows("\t") +
                                              QByteArrayList{"next", bingo} + bingoRows("\t"))
                                     << 5 << 5 << BingoCard << several;
    QTest::newRow("eleven rows of five numbers")
        << lines(QByteArrayList{bingo} + bingoRows("\t") + bingoRows("\t") +
                 QByteArrayList{"7\t8\t9\t10\t11"})
        << 9 << 5 << BingoCard + BingoCard.mid(0, 4) << NotNineByNine;

    // Numbers in a chat, words and ragged lines are no card of another shape.
    QTest::newRow("three chat lines of three numbers")
        << lines({"Alice: look at my numbers", "12 34 56", "7 8 9", "1 2 3", "Bob: ok"}) << 0 << 0
        << QByteArrayList{} << QString();
    QTest::newRow("three lines of three numbers alone")
        << lines({"12 34 56", "7 8 9", "1 2 3"}) << 0 << 0 << QByteArrayList{} << QString();
    QTest::newRow("ragged chat lines of numbers")
        << lines({"12 34 56", "7 8", "1 2 3"}) << 0 << 0 << QByteArrayList{} << QString();
    QTest::newRow("aligned numbers out of column order")
        << lines({" 1    21    41    61    81", "   12    33    54    75",
                  "88    29       57 68    90"})
        << 0 << 0 << QByteArrayList{} << QString();
    QTest::newRow("three chat lines under three words")
        << lines({"Bob: nice one", "12 34 56", "7 8 9", "1 2 3"}) << 0 << 0 << QByteArrayList{}
        << QString();
    QTest::newRow("numbers at tabs, repeated")
        << lines({"12\t34\t56", "7\t8\t9", "7\t8\t9"}) << 0 << 0 << QByteArrayList{} << QString();
    QTest::newRow("a table of words")
        << lines({"name\tteam\tscore", "Aki\tred\t12", "Ben\tblue\t9", "Cho\tred\t7"}) << 0 << 0
        << QByteArrayList{} << QString();
    QTest::newRow("ragged bar lines ask as before")
        << lines({"|   1|   2|   3|", "|   4|   5|", "|   7|   8|   9|   0|"}) << 0 << 0
        << QByteArrayList{} << NotNineByNine;
}

void TestCardFinder::findsCardsOfEveryShape()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rowCount);
    QFETCH(int, columnCount);
    QFETCH(QByteArrayList, rows);
    QFETCH(QString, question);

    const FoundCard found = findCardInText(text);
    QCOMPARE(found.doubtful, !question.isEmpty());
    if (found.doubtful)
        QCOMPARE(doubtQuestion(found), question);
    if (rowCount == 0) {
        QVERIFY(found.shape == Shape::None || found.shape == Shape::Fallback);
        QVERIFY(found.text.card.shape().isFull());
        return;
    }
    const CardShape shape = found.text.card.shape();
    QCOMPARE(shape.rows, rowCount);
    QCOMPARE(shape.columns, columnCount);
    QCOMPARE(found.text.cardLines, rowCount);
    QCOMPARE(trimmedRows(found.text.card), rows);
    for (int column = 0; column < Card::Size; ++column)
        for (int row = 0; row < Card::Size; ++row) {
            QCOMPARE(found.text.card.keptText(column, row), found.text.card.cell(column, row));
            if (!shape.contains(column, row))
                QVERIFY(found.text.card.cell(column, row).empty());
            else
                QCOMPARE(found.text.card.cell(column, row).size(), std::size_t(FieldWidth));
        }
}

void TestCardFinder::startupImportKeepsTheFirstNineBarLines()
{
    // The start-up import takes the navigation line as row 0 and loses the card's last row.
    const QByteArray page = lines(QByteArrayList{"Home | News | Rules"} + barRows());
    QTemporaryDir dir;
    writeAll(dir.filePath("page.txt"), page);
    Card card;
    QVERIFY(importCardText(card, dir.filePath("page.txt")));
    const QByteArrayList rows = rowsOfCard(card);
    QCOMPARE(rows[0], QByteArray("|ome | New| | R|les||||||"));
    QCOMPARE(rows.mid(1), expectedRows().mid(0, 8));

    // It counts bytes: a second byte of the value of a bar makes a card line there.
    const CardText notice = readCardText(lines(QByteArrayList{"\x83\x7c\x83\x43"} + barRows()));
    QCOMPARE(notice.cardLines, Card::Size);
    QCOMPARE(rowsOfCard(notice.card).mid(1), expectedRows().mid(0, 8));
}

void TestCardFinder::cardFileIsKnownByNameOrSection_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("cardFile");

    QTest::newRow("Quorvel.ini") << "Quorvel.ini" << QByteArray("[RegStatus]\r\n") << true;
    QTest::newRow("quorvel.INI, empty") << "quorvel.INI" << QByteArray() << true;
    QTest::newRow("other INI with rows")
        << "old.ini" << QByteArray("x=1\r\n [rowdata] \r\n") << true;
    QTest::newRow("other INI without rows") << "old.ini" << QByteArray("[RowDataX]\r\n") << false;
    QTest::newRow("text with rows") << "card.txt" << QByteArray("[RowData]\r\n") << false;
}

void TestCardFinder::cardFileIsKnownByNameOrSection()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(bool, cardFile);
    QTemporaryDir dir;
    writeAll(dir.filePath(name), text);
    QCOMPARE(isCardFile(dir.filePath(name)), cardFile);
}

QTEST_GUILESS_MAIN(TestCardFinder)
#include "tst_cardfinder.moc"
