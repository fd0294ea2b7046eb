/*
 * Tests runCheck from the bytes of an entry to its outcome: the entry is split into fields, each
 * field is compared with the cells, hits are overwritten with the marker, and the lines are judged
 * afterwards. countChar and extractField are a slow, plain reading of commas that serves as the
 * reference for the splitting, and they are tested themselves. Other tests feed typed, pasted and
 * chat-like text, press the same entry twice, or judge lines on cards marked directly. runCheck
 * changes the card it is given, so a test that needs the former state copies the card first.
 */
#include "card/card.h"
#include "card/cp932.h"
#include "cardrows.h"
#include "check/drawcheck.h"
#include "check/entrybytes.h"

#include <algorithm>
#include <QtTest>

namespace
{

// Row 0 holds 12 twice; 34 stands nowhere; (8, 8) is empty.
const std::vector<std::string> TestRows = {
    "|  12|  15|  22|  31|  47|  52|  68|  74|  12|",
    "|   7|  13|  24|  36|  43|  55|  61|  79|  85|",
    "|   1|  18|  27|  33|  41|  57|  66|  72|  83|",
    "|   9|  11|  26|  38|  45|  59|  63|  77|  81|",
    "|   5|  14|  29|  35| ** |  51|  69|  73|  88|",
    "|   2|  19|  21|  39|  46|  53|  62|  78|  84|",
    "|   8|  16|  25|  32|  49|  58|  64|  71|  86|",
    "|   4|  17|  23|  37|  42|  56|  67|  75|  82|",
    "|   6|  10|  28|  30|  48|  54|  65|  76|    |",
};

using Cell = std::pair<int, int>;

// How many bytes of text equal ch (one byte): the reference the one-pass split is held against.
int countChar(std::string_view ch, std::string_view text)
{
    if (ch.empty())
        return 0;
    return int(std::count(text.begin(), text.end(), ch.front()));
}

// For a text that begins and ends with delimiter and holds d delimiters: field n, 1 <= n <= d - 1,
// is the text strictly between the n-th and (n + 1)-th delimiter; any other n gives "". Scans
// from the start at every call: the plain reading of a comma-separated entry.
std::string extractField(std::string_view delimiter, std::string_view text, int n)
{
    // The guard stands before front(), which needs a delimiter that is not empty.
    if (delimiter.empty() || n < 1)
        return {};
    const char d = delimiter.front();
    // start is set at the n-th delimiter and read at the next one, so npos never reaches substr.
    // In ",12, 34," the delimiters stand at 0, 3 and 7: for n = 2 start becomes 4 and the result
    // is the three bytes " 34".
    std::size_t start = std::string_view::npos;
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != d)
            continue;
        ++seen;
        if (seen == n)
            start = i + 1;
        else if (seen == n + 1)
            return std::string(text.substr(start, i - start));
    }
    // Reached when the text has fewer than n + 1 delimiters. An empty field gives "" as well, so
    // callers bound n with countChar and do not stop at the first empty result.
    return {};
}

// The order of the hits is kept, so a comparison also checks the order in which fields and cells
// were matched.
QList<Cell> cellsOf(const std::vector<CheckHit> &hits)
{
    QList<Cell> cells;
    for (const CheckHit &hit : hits)
        cells << Cell{hit.column, hit.row};
    return cells;
}

// TestRows with row 0 holding texts that are not plain numbers, as loaded: a blank inside, a
// half-width katakana letter with its voiced mark, full-width digits and letters.
Card typedTextsCard()
{
    Card card = cardFromRows(TestRows);
    // cardFromRows fills the cells without keeping their texts as loaded. Loading each cell again
    // with its own text stores them, and the tests that press one entry twice depend on that.
    for (int i = 0; i < Card::CellCount; ++i)
        card.setLoadedCell(i, card.cell(i));
    // These four texts take the places of 22, 31, 52 and 68, which are then no longer on the card.
    // Both 12s, the 15, 47 and 74 of row 0 stay.
    card.setLoadedCell(2, 0, " A 1");
    card.setLoadedCell(3, 0, toCp932(QStringLiteral("ｶﾞ")));
    card.setLoadedCell(5, 0, toCp932(QStringLiteral("９９")));
    card.setLoadedCell(6, 0, "xy");
    return card;
}

QStringList textsOf(const std::vector<std::string> &fields)
{
    QStringList texts;
    for (const std::string &field : fields)
        texts << fromCp932(field);
    return texts;
}

// Column c, row r holds 9 c + r + 1, every number from 1 to 80, loaded; the last cell holds
// "B-12", as a card may write its numbers with their column.
Card chatCard()
{
    Card card;
    // 12 stands at column 1, row 2 (9 + 2 + 1) and 45 at column 4, row 8. As each number up to 80
    // has a cell, a hit that fails to come in the chat tests means the text was not read as that
    // number.
    for (int column = 0; column < Card::Size; ++column)
        for (int row = 0; row < Card::Size; ++row)
            card.setLoadedCell(column, row, paddedField(std::to_string(9 * column + row + 1)));
    // This takes the place of 81. The plain 12 keeps its own cell, so a test can tell "B-12" hit
    // whole from "B-12" read as 12.
    card.setLoadedCell(8, 8, "B-12");
    return card;
}

Card cardMarkedAt(const QList<Cell> &cells)
{
    // A new Card has no mark, not even in the centre, so a test that wants the free square marked
    // lists (4, 4) itself.
    Card card;
    for (const auto &[column, row] : cells)
        card.setCell(column, row, std::string(HitMarker));
    return card;
}

} // namespace

class TestCheck : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs the slots in the order of their declaration, so the two reference helpers are
    // tested before the tests that rely on them.
    void countsOneByte_data();
    void countsOneByte();
    void extractsTheNthField_data();
    void extractsTheNthField();

    void checkMarksAndLists_data();
    void checkMarksAndLists();
    void fieldsMatchExtractField();
    void asciiWithCommasChecksAsTheCommaReading_data();
    void asciiWithCommasChecksAsTheCommaReading();
    void typedAndPastedNumbers_data();
    void typedAndPastedNumbers();
    void chatForms_data();
    void chatForms();
    void decoratedNumberHitOnceIsNotReadAgain();
    void blankInsideCellSplitsAlikeOnEveryPress();
    void numberAlreadyHitIsNotUnreadable();
    void unreadableOnEveryCardOnly();
    void unreadableLine();
    void secondCheckHitsNothingNew();
    void asterisksHitMarkedCellsWithoutChangingThem();
    void emptyEntryOnUnloadedCardHitsEveryCell();

    void bestLineCountsTheFullestLine_data();
    void bestLineCountsTheFullestLine();
    void evaluationListsEveryBestLine_data();
    void evaluationListsEveryBestLine();
    void outlinesTheNearlyCompleteBestLines_data();
    void outlinesTheNearlyCompleteBestLines();
    void verdict_data();
    void verdict();
};

void TestCheck::countsOneByte_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("wrapped empty entry") << QByteArray(",,") << 2;
    // The full-width comma is the two bytes 0x81 0x43, neither of them the ASCII comma 0x2C. The
    // literal is broken after \x43 because the 2 that follows would otherwise be taken into the
    // hex escape.
    QTest::newRow("full-width comma is no comma") << QByteArray(",1\x81\x43"
                                                                "2,")
                                                  << 2;
    QTest::newRow("several") << QByteArray(",1,,2,") << 4;
}

void TestCheck::countsOneByte()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QCOMPARE(countChar(",", text.toStdString()), count);
}

void TestCheck::extractsTheNthField_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("first") << QByteArray(",12, 34,") << 1 << QByteArray("12");
    QTest::newRow("second, untrimmed") << QByteArray(",12, 34,") << 2 << QByteArray(" 34");
    QTest::newRow("past the last") << QByteArray(",12, 34,") << 3 << QByteArray();
    QTest::newRow("zero") << QByteArray(",12,") << 0 << QByteArray();
    QTest::newRow("negative") << QByteArray(",12,") << -1 << QByteArray();
    QTest::newRow("between neighbours") << QByteArray(",1,,2,") << 2 << QByteArray();
    QTest::newRow("only field of empty entry") << QByteArray(",,") << 1 << QByteArray();
}

void TestCheck::extractsTheNthField()
{
    QFETCH(QByteArray, text);
    QFETCH(int, n);
    QFETCH(QByteArray, field);
    QCOMPARE(QByteArray::fromStdString(extractField(",", text.toStdString(), n)), field);
}

void TestCheck::checkMarksAndLists_data()
{
    QTest::addColumn<QByteArray>("entry");
    // Both panels begin with a label padded to eight characters, and each field or hit adds one
    // blank and its text. An empty field therefore shows as a lone blank: the empty entry gives
    // "checked" and two blanks.
    QTest::addColumn<QByteArray>("checked");
    QTest::addColumn<QByteArray>("hits");
    QTest::addColumn<QList<Cell>>("hit"); // in order of the hits

    QTest::newRow("empty entry hits the empty cell")
        << QByteArray() << QByteArray("checked  ") << QByteArray("hit      ")
        << QList<Cell>{{8, 8}};
    // The field " 34" keeps its own blank in the panel, after the separating one, but is compared
    // trimmed. 34 is on no cell, so the hits leave it out.
    QTest::newRow("blanks shown, not compared")
        << QByteArray("13, 34") << QByteArray("checked  13  34") << QByteArray("hit      13")
        << QList<Cell>{{1, 1}};
    // The hits panel has one item for each cell hit, not for each field, so 12 is written twice.
    QTest::newRow("number in two cells")
        << QByteArray("12") << QByteArray("checked  12") << QByteArray("hit      12 12")
        << QList<Cell>{{0, 0}, {8, 0}};
    QTest::newRow("duplicate field hits once") << QByteArray("7,7") << QByteArray("checked  7 7")
                                               << QByteArray("hit      7") << QList<Cell>{{0, 1}};
    // The entry has four fields: empty, 7, empty, empty. The first takes the blank cell (8, 8)
    // ahead of the 7, and the last two find that cell already marked.
    QTest::newRow("doubled and outer commas give empty fields")
        << QByteArray(",7,,") << QByteArray("checked   7  ") << QByteArray("hit       7")
        << QList<Cell>{{8, 8}, {0, 1}};
    QTest::newRow("asterisks hit every marked cell")
        << QByteArray(" ** ") << QByteArray("checked   ** ") << QByteArray("hit       ** ")
        << QList<Cell>{{4, 4}};
    // Fields are compared as text and not by value, so "07" is not 7. The full-width digit is
    // shown and matched in its ASCII form.
    QTest::newRow("leading zero misses, full-width digit hits")
        << QByteArray("07,\x82\x56") << QByteArray("checked  07 7") << QByteArray("hit      7")
        << QList<Cell>{{0, 1}};
    QTest::newRow("full-width comma splits")
        << QByteArray("7\x81\x43"
                      "13")
        << QByteArray("checked  7 13") << QByteArray("hit      7 13")
        << QList<Cell>{{0, 1}, {1, 1}};
    QTest::newRow("tab around number") << QByteArray("\t15\t") << QByteArray("checked  \t15\t")
                                       << QByteArray("hit      \t15\t") << QList<Cell>{{1, 0}};
}

void TestCheck::checkMarksAndLists()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, checked);
    QFETCH(QByteArray, hits);
    QFETCH(QList<Cell>, hit);

    Card card = cardFromRows(TestRows);
    const Card before = card;
    const CheckOutcome outcome = runCheck(card, entry.toStdString());

    QCOMPARE(QByteArray::fromStdString(outcome.checkedText), checked);
    QCOMPARE(QByteArray::fromStdString(outcome.hitsText), hits);
    QCOMPARE(cellsOf(outcome.hits), hit);
    for (const CheckHit &h : outcome.hits)
        QCOMPARE(h.before, before.cell(h.column, h.row));
    // Cells are numbered down the columns: index 9 is column 1, row 0. All of them are compared,
    // so a change outside the expected hits fails too.
    for (int i = 0; i < Card::CellCount; ++i) {
        const Cell cell{i / Card::Size, i % Card::Size};
        QCOMPARE(card.cell(i), hit.contains(cell) ? std::string(HitMarker) : before.cell(i));
    }
    // A hit need not change the card: " ** " hits (4, 4), which already holds the marker, and
    // writing the same bytes again leaves the card equal.
    QCOMPARE(outcome.cardChanged, card != before);
}

void TestCheck::fieldsMatchExtractField()
{
    // The check splits in one pass; it must give exactly the fields extractField gives.
    const std::string entry = ",a,, b ,\x88\x9f,,c,";
    // The entry has seven commas and so eight fields. The two commas put around it make nine
    // delimiters, and n runs from 1 to 8, so the empty first and last fields are bounded as well.
    const std::string wrapped = "," + entry + ",";
    std::string expected = "checked ";
    for (int n = 1; n < countChar(",", wrapped); ++n)
        expected += " " + extractField(",", wrapped, n);

    Card card = cardFromRows(TestRows);
    QCOMPARE(runCheck(card, entry).checkedText, expected);
}

void TestCheck::asciiWithCommasChecksAsTheCommaReading_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("numbers") << QByteArray("12,15,3,89,47");
    QTest::newRow("blanks and tabs around") << QByteArray(" 12 ,\t15\t,  3");
    QTest::newRow("empty fields") << QByteArray(",12,,15,");
    QTest::newRow("asterisks and signs") << QByteArray("**,-,12,#,?");
    QTest::newRow("twice") << QByteArray("12,12,15,15");
    QTest::newRow("empty") << QByteArray();
}

void TestCheck::asciiWithCommasChecksAsTheCommaReading()
{
    // ASCII with commas alone on an ASCII card: the hits, their order and both panels are those
    // of the plain reading of fields between commas, each compared trimmed.
    QFETCH(QByteArray, entry);
    Card card = cardFromRows(TestRows);
    // This second card is played by the plain reading below. Its marks are set while the loop
    // runs, so a repeated field meets the marker instead of the number: in "12,12,15,15" the
    // second 12 hits nothing.
    Card expected = card;
    const std::string wrapped = "," + entry.toStdString() + ",";
    std::string checked = "checked ";
    std::string hits = "hit     ";
    QList<Cell> hitCells;
    for (int n = 1; n < countChar(",", wrapped); ++n) {
        const std::string field = extractField(",", wrapped, n);
        checked += " " + field;
        // Going by index means column by column, which fixes the order for a number held twice: 12
        // gives (0, 0) and then (8, 0).
        for (int i = 0; i < Card::CellCount; ++i)
            if (trimmed(expected.cell(i)) == trimmed(field)) {
                expected.setCell(i, std::string(HitMarker));
                hitCells << Cell{i / Card::Size, i % Card::Size};
                hits += " " + field;
            }
    }
    const CheckOutcome outcome = runCheck(card, entry.toStdString());
    QCOMPARE(outcome.checkedText, checked);
    QCOMPARE(outcome.hitsText, hits);
    QCOMPARE(cellsOf(outcome.hits), hitCells);
    QCOMPARE(card, expected);
    QCOMPARE(outcome.lines.bestCount, bestLineCount(expected));
}

void TestCheck::typedAndPastedNumbers_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("hits");
    QTest::addColumn<QList<Cell>>("hit"); // in order of the hits
    QTest::addColumn<QStringList>("unreadable");

    const QList<Cell> twelves{{0, 0}, {8, 0}};
    const QList<Cell> twelvesAnd13{{0, 0}, {8, 0}, {1, 1}};
    // Fields are taken in the order of the entry, and each lists all its cells before the next
    // field is looked at: both 12s come before the 13.
    QTest::newRow("full-width digits and ideographic comma")
        << QStringLiteral("１２、１３") << "checked  12 13"
        << "hit      12 12 13" << twelvesAnd13 << QStringList();
    QTest::newRow("full-width comma") << QStringLiteral("12，13") << "checked  12 13"
                                      << "hit      12 12 13" << twelvesAnd13 << QStringList();
    QTest::newRow("half-width ideographic comma")
        << QStringLiteral("12､13") << "checked  12 13"
        << "hit      12 12 13" << twelvesAnd13 << QStringList();
    QTest::newRow("LF") << QStringLiteral("12\n13") << "checked  12 13"
                        << "hit      12 12 13" << twelvesAnd13 << QStringList();
    // The fields are 12, 13 and an empty one after the last line end, which hits the blank cell
    // (8, 8). If CR and LF separated one by one, another empty field would stand between the
    // numbers.
    QTest::newRow("CR LF is one separator")
        << QStringLiteral("12\r\n13\r\n") << "checked  12 13 "
        << "hit      12 12 13 " << twelvesAnd13 + QList<Cell>{{8, 8}} << QStringList();
    QTest::newRow("CR alone") << QStringLiteral("12\r13") << "checked  12 13"
                              << "hit      12 12 13" << twelvesAnd13 << QStringList();
    QTest::newRow("empty line is an empty field, like doubled commas")
        << QStringLiteral("12\n\n13") << "checked  12  13"
        << "hit      12 12  13" << QList<Cell>{{0, 0}, {8, 0}, {8, 8}, {1, 1}} << QStringList();
    QTest::newRow("blank between numbers") << QStringLiteral("12 13") << "checked  12 13"
                                           << "hit      12 12 13" << twelvesAnd13 << QStringList();
    QTest::newRow("tab between numbers") << QStringLiteral("12\t13") << "checked  12 13"
                                         << "hit      12 12 13" << twelvesAnd13 << QStringList();
    QTest::newRow("ideographic space between numbers")
        << QStringLiteral("１２　１３") << "checked  12 13"
        << "hit      12 12 13" << twelvesAnd13 << QStringList();
    // The run of two blanks between the numbers counts as one separator and is dropped. The outer
    // blanks stay, so the fields are " 12", "13 " and "15".
    QTest::newRow("blanks outside the numbers stay with them")
        << QStringLiteral(" 12  13 ,15") << "checked   12 13  15"
        << "hit       12  12 13  15" << twelvesAnd13 + QList<Cell>{{1, 0}} << QStringList();
    QTest::newRow("ideographic spaces trimmed")
        << QStringLiteral("　１３　") << "checked   13 "
        << "hit       13 " << QList<Cell>{{1, 1}} << QStringList();
    // A text that matches a cell as it stands is not split at its blank, so the cell " A 1" is hit
    // and the 1 at (0, 2) is not.
    QTest::newRow("cell with a blank inside hit whole")
        << QStringLiteral("A 1") << "checked  A 1"
        << "hit      A 1" << QList<Cell>{{2, 0}} << QStringList();
    QTest::newRow("full-width cell text with ideographic space hit whole")
        << QStringLiteral("Ａ　１") << "checked  A 1"
        << "hit      A 1" << QList<Cell>{{2, 0}} << QStringList();
    // The text as a whole is no cell, so it falls into A, 1 and 15, although "A 1" within it would
    // be one. The A hits nothing, and as a letter it is not called unreadable.
    QTest::newRow("blank run that is no cell splits")
        << QStringLiteral("A 1 15") << "checked  A 1 15"
        << "hit      1 15" << QList<Cell>{{0, 2}, {1, 0}} << QStringList();
    QTest::newRow("full-width katakana hits the half-width cell")
        << QStringLiteral("ガ") << "checked  ガ"
        << "hit      ガ" << QList<Cell>{{3, 0}} << QStringList();
    QTest::newRow("half-width katakana with its voiced mark joined")
        << QStringLiteral("ｶﾞ") << "checked  ガ"
        << "hit      ガ" << QList<Cell>{{3, 0}} << QStringList();
    // The cell holds the letter and its voiced mark. Whole texts are compared, so the letter alone
    // does not match the beginning of the cell.
    QTest::newRow("letter without its voiced mark misses")
        << QStringLiteral("ｶ") << "checked  カ"
        << "hit     " << QList<Cell>{} << QStringList();
    QTest::newRow("ASCII digits hit the full-width cell")
        << QStringLiteral("99") << "checked  99"
        << "hit      99" << QList<Cell>{{5, 0}} << QStringList();
    QTest::newRow("full-width letters, no case folding")
        << QStringLiteral("ｘｙ、ＸＹ") << "checked  xy XY"
        << "hit      xy" << QList<Cell>{{6, 0}} << QStringList();
    QTest::newRow("circled number reads as its number")
        << QStringLiteral("⑫") << "checked  ⑫"
        << "hit      ⑫ ⑫" << twelves << QStringList();
    // The empty field after the last separator finds (8, 8) already marked, so only one empty hit
    // is listed.
    QTest::newRow("empty fields are no unreadable input")
        << QStringLiteral("12,,13、") << "checked  12  13 "
        << "hit      12 12  13" << QList<Cell>{{0, 0}, {8, 0}, {8, 8}, {1, 1}} << QStringList();
    // "++" is entered twice but named once, at the place where it first appeared.
    QTest::newRow("signs only are unreadable, once each")
        << QStringLiteral("＋＋、12、－、＋＋") << "checked  ++ 12 - ++"
        << "hit      12 12" << twelves << QStringList{QStringLiteral("++"), QStringLiteral("-")};
    QTest::newRow("asterisks are a cell's text")
        << QStringLiteral("＊＊") << "checked  **"
        << "hit      **" << QList<Cell>{{4, 4}} << QStringList();
    QTest::newRow("kana not on the card is a number missed, not unreadable")
        << QStringLiteral("ア") << "checked  ア"
        << "hit     " << QList<Cell>{} << QStringList();
}

void TestCheck::typedAndPastedNumbers()
{
    QFETCH(QString, entry);
    QFETCH(QString, checked);
    QFETCH(QString, hits);
    QFETCH(QList<Cell>, hit);
    QFETCH(QStringList, unreadable);

    Card card = typedTextsCard();
    const Card before = card;
    const CheckOutcome outcome = runCheck(card, toCp932(entry));

    QCOMPARE(fromCp932(outcome.checkedText), checked);
    QCOMPARE(fromCp932(outcome.hitsText), hits);
    QCOMPARE(cellsOf(outcome.hits), hit);
    for (const CheckHit &h : outcome.hits)
        QCOMPARE(h.before, before.cell(h.column, h.row));
    QCOMPARE(textsOf(outcome.unreadableFields), unreadable);
    QCOMPARE(outcome.cardChanged, card != before);
}

void TestCheck::chatForms_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("hits"); // the texts of the cells hit, trimmed, in order
    QTest::addColumn<QStringList>("unreadable");

    // A braced list cannot stand as an operand of <<, so this function turns it into a QStringList
    // first.
    const auto numbers = [](QStringList list) { return list; };
    // Numbers as a host writes them: each reads as its number.
    QTest::newRow("brackets, one after the other")
        << "【12】【45】" << numbers({"12", "45"}) << QStringList();
    QTest::newRow("column letters")
        << "B12 I-25 N－40 G-50 O60" << numbers({"12", "25", "40", "50", "60"}) << QStringList();
    // The text of a cell goes before the number inside the field: (8, 8) is hit and the cell with
    // 12 is left alone.
    QTest::newRow("a cell that reads B-12 is hit whole")
        << "B-12 I-25" << numbers({"B-12", "25"}) << QStringList();
    QTest::newRow("番") << "12番" << numbers({"12"}) << QStringList();
    QTest::newRow("番です！") << "12番です！、45です、7！、8番！" << numbers({"12", "45", "7", "8"})
                              << QStringList();
    QTest::newRow("number signs") << "#12 #45 ＃７ No.8 Ｎｏ．９ №10"
                                  << numbers({"12", "45", "7", "8", "9", "10"}) << QStringList();
    QTest::newRow("・ separates") << "12・45" << numbers({"12", "45"}) << QStringList();
    QTest::newRow("semicolons separate")
        << "12；45;7" << numbers({"12", "45", "7"}) << QStringList();
    QTest::newRow("。 separates") << "12。" << numbers({"12"}) << QStringList();
    QTest::newRow("half-width ･ and ｡ separate")
        << "12･45｡7" << numbers({"12", "45", "7"}) << QStringList();
    // CP932 has circled numbers up to 20 only, so 45 has no sign of its own there. It must be read
    // as a number when the entry is turned into bytes.
    QTest::newRow("circled numbers") << "⑫ ㊺" << numbers({"12", "45"}) << QStringList();
    QTest::newRow("circled numbers at the ends of their ranges")
        << "① ⑳ ㉑ ㉟ ㊱ ㊿" << numbers({"1", "20", "21", "35", "36", "50"}) << QStringList();
    QTest::newRow("every bracket")
        << "（1）(2)［3］[4]「5」『6』【7】｢8｣" << numbers({"1", "2", "3", "4", "5", "6", "7", "8"})
        << QStringList();
    QTest::newRow("words before the bracket left out")
        << "次は【45】" << numbers({"45"}) << QStringList();
    QTest::newRow("decoration inside the bracket, tail after it")
        << "次は【B-12番】です。" << numbers({"12"}) << QStringList();
    // Blanks and line ends cut each line into its time, the speaker and the call. The time has
    // digits but is no number, so it is named as unreadable, while the speaker and です are passed
    // over in silence.
    QTest::newRow("chat log, its time named")
        << "[20:01] 司会: 12番です！\n[20:02] 司会: 次は【45】\n[20:03] 司会: 31 です"
        << numbers({"12", "45", "31"}) << QStringList{"[20:01]", "[20:02]", "[20:03]"};
    QTest::newRow("number read already hit") << "12、【12】" << numbers({"12"}) << QStringList();

    // Not a number: nothing marked, the field named.
    const QStringList noNumbers{
        "20:01", "[20:01]",  "2026/12/17",     "12/17", "第3回",  "3等",  "3回目", "3人",
        "1-9",   "12【45】", "【12】と【45】", "【12",  "12番目", "A-12", "-12",   "1⑫",
        "⑫⑬",    "No12"};
    // The whole field must come back as one unreadable text with no part of it hit, even where it
    // contains numbers of the card. "【12】【45】" reads as two numbers above, but a word between the
    // brackets makes the field unreadable.
    for (const QString &field : noNumbers)
        QTest::newRow(qPrintable(QStringLiteral("no number: ") + field))
            << field << QStringList() << QStringList{field};
    // Circled numbers beside digits or each other are not read; the code page has no form
    // for them, so they are named as the marks they became.
    QTest::newRow("no number: 1㉑") << "1㉑" << QStringList() << QStringList{"1?"};
    // Each sign without a form in the code page becomes one question mark, so two signs give two.
    QTest::newRow("no number: ㉑㉒") << "㉑㉒" << QStringList() << QStringList{"??"};
    QTest::newRow("no digit: words and letters are not named")
        << "No. 12 です B-" << numbers({"12"}) << QStringList();
}

void TestCheck::chatForms()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, hits);
    QFETCH(QStringList, unreadable);

    Card card = chatCard();
    const CheckOutcome outcome = runCheck(card, entryBytes(entry));
    QStringList hitTexts;
    // The cell itself now holds the marker, so the text that was hit has to come from before. It
    // is trimmed because the numbers were loaded padded.
    for (const CheckHit &hit : outcome.hits)
        hitTexts << fromCp932(trimmed(hit.before));
    QCOMPARE(hitTexts, hits);
    QCOMPARE(textsOf(outcome.unreadableFields), unreadable);
}

void TestCheck::decoratedNumberHitOnceIsNotReadAgain()
{
    // Once its cell is hit, "B-12" is still that cell's text: pressed again it reads as nothing
    // else, not as the 12 of another cell, and it is not named either.
    Card card = chatCard();
    QCOMPARE(cellsOf(runCheck(card, "B-12").hits), (QList<Cell>{{8, 8}}));
    // The cell holds the marker by now, so the field can be known as the cell's text only through
    // what setLoadedCell kept.
    const CheckOutcome again = runCheck(card, "B-12");
    QVERIFY(again.hits.empty());
    QVERIFY(again.unreadableFields.empty());
    QCOMPARE(card.cell(1, 2), std::string("  12"));
    // Its 12 written otherwise is read.
    QCOMPARE(cellsOf(runCheck(card, "B12").hits), (QList<Cell>{{1, 2}}));
}

void TestCheck::blankInsideCellSplitsAlikeOnEveryPress()
{
    // Once hit, the cell holds the marker; its text as loaded still keeps the entry whole, so the
    // second press does not split it and hit the 1 elsewhere.
    Card card = typedTextsCard();
    QCOMPARE(cellsOf(runCheck(card, "A 1").hits), (QList<Cell>{{2, 0}}));
    const CheckOutcome again = runCheck(card, "A 1");
    QCOMPARE(again.checkedText, std::string("checked  A 1"));
    QVERIFY(again.hits.empty());
    QVERIFY(again.unreadableFields.empty());

    // A card that never held it splits the same entry: its 1 is hit.
    Card plain = cardFromRows(TestRows);
    const CheckOutcome split = runCheck(plain, "A 1");
    // The panel reads the same whether the entry stayed whole or was split, because the separating
    // blank looks like the one inside the text. Only the hits tell the two cases apart.
    QCOMPARE(split.checkedText, std::string("checked  A 1"));
    QCOMPARE(cellsOf(split.hits), (QList<Cell>{{0, 2}}));
}

void TestCheck::numberAlreadyHitIsNotUnreadable()
{
    Card card = typedTextsCard();
    card.setLoadedCell(7, 0, toCp932(QStringLiteral("〒〒")));
    QCOMPARE(cellsOf(runCheck(card, toCp932(QStringLiteral("〒〒"))).hits), (QList<Cell>{{7, 0}}));
    // The full-width sign is folded to "#", which was never a cell's text, so it alone is listed.
    const CheckOutcome again = runCheck(card, toCp932(QStringLiteral("〒〒、＃")));
    QVERIFY(again.hits.empty());
    QCOMPARE(textsOf(again.unreadableFields), QStringList{QStringLiteral("#")});

    // A card that kept no texts (read from an older card file): the cell as the check found it.
    Card unkept = cardFromRows(TestRows);
    // setCell keeps no loaded text. That is why both fields stand in one entry: the second finds
    // the marker, and only the cell as it was when this check began shows that 〒〒 was on the card.
    unkept.setCell(7, 0, toCp932(QStringLiteral("〒〒")));
    const CheckOutcome twice = runCheck(unkept, toCp932(QStringLiteral("〒〒、〒〒")));
    QCOMPARE(cellsOf(twice.hits), (QList<Cell>{{7, 0}}));
    QVERIFY(twice.unreadableFields.empty());
}

void TestCheck::unreadableOnEveryCardOnly()
{
    using Lists = std::vector<std::vector<std::string>>;
    // The argument holds one list for each card. A field stays only if it is in all the lists, and
    // the order is that of the first. No list at all gives no field. In the last case "/" drops
    // out too, because it stands only in the third list.
    QCOMPARE(unreadableOnEvery({}), std::vector<std::string>{});
    QCOMPARE(unreadableOnEvery(Lists{{"#", "-", "+"}}), (std::vector<std::string>{"#", "-", "+"}));
    // "-" is a cell of the second card.
    QCOMPARE(unreadableOnEvery(Lists{{"#", "-", "+"}, {"+", "#"}, {"#", "+", "/"}}),
             (std::vector<std::string>{"#", "+"}));
}

void TestCheck::unreadableLine()
{
    QCOMPARE(unreadableInputLine({}), QString());
    QCOMPARE(unreadableInputLine({toCp932(QStringLiteral("・・"))}),
             QStringLiteral("読めなかった入力: ・・"));
    QCOMPARE(unreadableInputLine({"#", "-"}), QStringLiteral("読めなかった入力: # -"));
    std::vector<std::string> many;
    // The fields are 1 to 11 dashes long. The expected line ends with the one of ten dashes and an
    // ellipsis, so ten fields are written out and the eleventh is left off.
    for (int i = 0; i < 11; ++i)
        many.push_back(std::string(std::size_t(i + 1), '-'));
    QVERIFY(unreadableInputLine(many).endsWith(QStringLiteral(" ---------- …")));
    // A single field is cut after 20 characters: 21 dashes lose one and gain the ellipsis.
    QCOMPARE(unreadableInputLine({std::string(21, '-')}),
             QStringLiteral("読めなかった入力: ") + QString(20, u'-') + QStringLiteral("…"));
}

void TestCheck::secondCheckHitsNothingNew()
{
    Card card = cardFromRows(TestRows);
    const CheckOutcome first = runCheck(card, "12,13");
    // Two fields give three hits, because 12 stands in two cells.
    QCOMPARE(int(first.hits.size()), 3);
    QVERIFY(first.cardChanged);
    const Card afterFirst = card;
    const CheckOutcome second = runCheck(card, "12,13");
    QCOMPARE(second.checkedText, std::string("checked  12 13"));
    QCOMPARE(second.hitsText, std::string("hit     "));
    QVERIFY(second.hits.empty());
    QVERIFY(!second.cardChanged);
    QCOMPARE(card, afterFirst);
    // The lines are judged again all the same.
    QCOMPARE(second.lines.bestCount, first.lines.bestCount);
}

void TestCheck::asterisksHitMarkedCellsWithoutChangingThem()
{
    // "**" hits every marked cell again: each is listed with the bytes it held. A marker written
    // without its blanks is rewritten, which changes the card; the card's own marker does not.
    Card card = cardFromRows(TestRows);
    card.setCell(0, 0, "**");
    const CheckOutcome outcome = runCheck(card, "**");
    QCOMPARE(cellsOf(outcome.hits), (QList<Cell>{{0, 0}, {4, 4}}));
    QCOMPARE(outcome.hits[0].before, std::string("**"));
    QCOMPARE(outcome.hits[1].before, std::string(HitMarker));
    QVERIFY(outcome.cardChanged);
    QCOMPARE(card.cell(0, 0), std::string(HitMarker));

    // The first press gave both cells the full marker. They are listed as hits again, but no byte
    // of the card changes.
    const CheckOutcome again = runCheck(card, "**");
    QCOMPARE(int(again.hits.size()), 2);
    QVERIFY(!again.cardChanged);
}

void TestCheck::emptyEntryOnUnloadedCardHitsEveryCell()
{
    Card card;
    const CheckOutcome outcome = runCheck(card, "");
    // With nothing loaded all 81 cells are blank, and the one empty field matches each of them.
    // Its text is empty, so a hit adds only the separating blank to the panel. All 9 columns, 9
    // rows and 2 diagonals are then complete.
    QCOMPARE(int(outcome.hits.size()), Card::CellCount);
    QCOMPARE(outcome.hitsText, "hit     " + std::string(Card::CellCount, ' '));
    QVERIFY(outcome.lines.isComplete());
    QCOMPARE(int(outcome.lines.bestLines.size()), 20);
}

void TestCheck::bestLineCountsTheFullestLine_data()
{
    QTest::addColumn<QList<Cell>>("marked");
    QTest::addColumn<int>("best");

    QList<Cell> column3, row5, mainDiagonal, otherDiagonal, wrapped, eightInRow, twoLines;
    for (int k = 0; k < Card::Size; ++k) {
        column3 << Cell{3, k};
        row5 << Cell{k, 5};
        mainDiagonal << Cell{k, k};
        otherDiagonal << Cell{k, 8 - k};
        // The cells run from (1, 0) and (2, 1) to (8, 7), then on to (0, 8). That is one in each
        // row and column, none on the falling diagonal and one on the rising one, so the best
        // count is 1.
        wrapped << Cell{(k + 1) % 9, k};
        if (k < 8)
            eightInRow << Cell{k, 2};
    }
    // The two lines cross at (3, 5), which is listed twice; marking it again changes nothing. The
    // best count is that of one line, 9, not a sum.
    twoLines = column3 + row5;

    QTest::newRow("nothing marked") << QList<Cell>{} << 0;
    QTest::newRow("free square only") << QList<Cell>{{4, 4}} << 1;
    QTest::newRow("eight in a row") << eightInRow << 8;
    QTest::newRow("column") << column3 << 9;
    QTest::newRow("row") << row5 << 9;
    QTest::newRow("main diagonal") << mainDiagonal << 9;
    QTest::newRow("other diagonal") << otherDiagonal << 9;
    QTest::newRow("wrapped diagonal is no line") << wrapped << 1;
    // Any two corners share a row, a column or a diagonal, so some lines have two marks.
    QTest::newRow("four corners are no line") << QList<Cell>{{0, 0}, {8, 0}, {0, 8}, {8, 8}} << 2;
    QTest::newRow("two complete lines") << twoLines << 9;
}

void TestCheck::bestLineCountsTheFullestLine()
{
    QFETCH(QList<Cell>, marked);
    QFETCH(int, best);
    QCOMPARE(bestLineCount(cardMarkedAt(marked)), best);

    // Any text that trims to "**" is marked.
    Card bare;
    // These cells lack the blanks of HitMarker and so hold other bytes, yet they must count the
    // same.
    for (const auto &[column, row] : marked)
        bare.setCell(column, row, "**");
    QCOMPARE(bestLineCount(bare), best);
    QCOMPARE(evaluateLines(bare).bestCount, best);
}

void TestCheck::evaluationListsEveryBestLine_data()
{
    using Kind = CardLine::Kind;
    QTest::addColumn<QList<Cell>>("marked");
    // The lists are compared in order: columns, then rows, then diagonal 0, which falls from the
    // top left, and diagonal 1, which rises from the bottom left.
    QTest::addColumn<QList<CardLine>>("lines");

    QList<Cell> column3AndRow5;
    for (int k = 0; k < Card::Size; ++k)
        column3AndRow5 << Cell{3, k} << Cell{k, 5};
    QTest::newRow("free square: every line through the centre")
        << QList<Cell>{{4, 4}}
        << QList<CardLine>{
               {Kind::Column, 4}, {Kind::Row, 4}, {Kind::Diagonal, 0}, {Kind::Diagonal, 1}};
    QTest::newRow("two complete lines")
        << column3AndRow5 << QList<CardLine>{{Kind::Column, 3}, {Kind::Row, 5}};
    // On the rising diagonal column + row is 8, which holds for both cells. They share no other
    // line.
    QTest::newRow("corner of the rising diagonal")
        << QList<Cell>{{0, 8}, {1, 7}} << QList<CardLine>{{Kind::Diagonal, 1}};
}

void TestCheck::evaluationListsEveryBestLine()
{
    QFETCH(QList<Cell>, marked);
    QFETCH(QList<CardLine>, lines);
    const LineEvaluation evaluation = evaluateLines(cardMarkedAt(marked));
    QCOMPARE(QList<CardLine>(evaluation.bestLines.begin(), evaluation.bestLines.end()), lines);
}

// From seven marks on (two hits or fewer to go) every line with the best count is outlined, and a
// screen reader is told which.
void TestCheck::outlinesTheNearlyCompleteBestLines_data()
{
    QTest::addColumn<QList<Cell>>("marked");
    QTest::addColumn<QList<QList<Cell>>>("groups");
    QTest::addColumn<QString>("said");

    QList<Cell> sixInRow2, sevenInRow2, row2, column3, row5, rising, sevensCrossing;
    for (int k = 0; k < Card::Size; ++k) {
        if (k < 6)
            sixInRow2 << Cell{k, 2};
        if (k < 7) {
            sevenInRow2 << Cell{k, 2};
            sevensCrossing << Cell{3, k};
            // (3, 5) lies on both lines and comes in with column 3 at k = 5, so row 5 leaves it
            // out. Each line then has seven of its nine cells marked.
            if (k != 3)
                sevensCrossing << Cell{k, 5};
        }
        row2 << Cell{k, 2};
        column3 << Cell{3, k};
        row5 << Cell{k, 5};
        rising << Cell{k, 8 - k};
    }
    QTest::newRow("six: none") << sixInRow2 << QList<QList<Cell>>{} << QString();
    // The outline covers the whole row, its two unmarked cells included. The text counts from 1,
    // so row 2 is called the third.
    QTest::newRow("seven in a row")
        << sevenInRow2 << QList<QList<Cell>>{row2} << "最も近い列: 3 行目";
    QTest::newRow("two lines of seven")
        << sevensCrossing << QList<QList<Cell>>{column3, row5} << "最も近い列: 4 列目、6 行目";
    QTest::newRow("complete rising diagonal")
        << rising << QList<QList<Cell>>{rising} << "そろった列: 左下から右上への斜め";
    // Row 2 has eight marks and lacks only column 7, but column 3 has nine. Only lines with the
    // best count are outlined, so the row is left out.
    QTest::newRow("complete column beside eight in a row")
        << column3 + sevenInRow2 + QList<Cell>{{8, 2}} << QList<QList<Cell>>{column3}
        << "そろった列: 4 列目";
}

void TestCheck::outlinesTheNearlyCompleteBestLines()
{
    QFETCH(QList<Cell>, marked);
    QFETCH(QList<QList<Cell>>, groups);
    QFETCH(QString, said);
    const LineEvaluation lines = evaluateLines(cardMarkedAt(marked));
    QList<QList<Cell>> outlined;
    for (const CellGroup &group : outlinedGroups(lines))
        outlined << QList<Cell>(group.begin(), group.end());
    QCOMPARE(outlined, groups);
    QCOMPARE(outlinedLinesText(lines), said);
}

void TestCheck::verdict_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("bingo");
    QTest::addColumn<QString>("message"); // the count box, for a card without a bingo

    // 99 is on no cell, but the centre of TestRows is marked from the start. The best line has 1
    // of 9, which leaves 8.
    QTest::newRow("no hit") << QByteArray("99") << false << "最低あと 8 必要です。";
    // 41 and 45 stand in column 4 together with the marked centre: three of nine, which leaves 6.
    QTest::newRow("two in the centre column")
        << QByteArray("41, 45") << false << "最低あと 6 必要です。";
    // Eight fields fill the nine cells of row 0, because 12 stands at both its ends. The 7 is a
    // hit outside that row.
    QTest::newRow("whole row 0 and more")
        << QByteArray("12,15,22,31,47,52,68,74,7") << true << QString();
}

void TestCheck::verdict()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, bingo);
    QFETCH(QString, message);

    Card card = cardFromRows(TestRows);
    const CheckOutcome outcome = runCheck(card, entry.toStdString());
    QCOMPARE(outcome.lines.isComplete(), bingo);
    if (!bingo)
        QCOMPARE(stillNeededMessage(Card::Size - outcome.lines.bestCount), message);
    // The marked centre keeps the best count of a TestRows card at 1 or more, so nine to go cannot
    // come up in the rows above and is asked for directly.
    QCOMPARE(stillNeededMessage(Card::Size), QString("最低あと 9 必要です。"));
}

// This main function creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
