/*
 * Checks how a card keeps the number under a hit mark, first in memory and then through the card
 * file's [Numbers] section. A card carries two texts per cell, the cell itself and a kept text,
 * and a number counts as known when the cell is marked and the kept text is neither blank nor a
 * mark. The file tests save through closeCardFile with scripted answers, then compare the bytes on
 * disk or read the card back with loadCardAtStartup or CardFile::read. They work in temporary
 * folders of their own, so no test depends on what another one left behind.
 */
#include "card/card.h"
#include "card/cp932.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardfile/saveddate.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "session/cardsession.h"
#include "testfiles.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

using Answer = Prompts::Answer;

namespace
{

// The imported example card after 3, 15 and 25 were drawn: the same cells as exampleCard() with
// (0, 0) and (1, 0) marked too.
Card markedExampleCard()
{
    // setCell changes the cell and leaves the kept text, so the three squares show marks while "
    // 3", "  15" and "  25" stay behind them.
    Card card = importedExampleCard();
    for (const int column : {0, 1, 2})
        card.setCell(column, 0, std::string(HitMarker));
    return card;
}

// The [Numbers] section that markedExampleCard() is saved with.
QByteArray markedExampleNumbersSection()
{
    QByteArray text = "[Numbers]\r\n";
    for (int row = 0; row < Card::Size; ++row) {
        // The example rows have a mark at (2, 0), where the imported card keeps 25, so row 0 needs
        // that one field put back. The marked centre in row 4 stays a mark, because the import
        // never gave it a number.
        QByteArray line = QByteArray::fromStdString(exampleCardRows()[std::size_t(row)]);
        if (row == 0)
            line.replace("| ** |", "|  25|");
        text += QByteArray::number(row) + "=" + line + "\r\n";
    }
    return text;
}

QByteArray savedDateLine()
{
    // The date is taken when the function runs and written in code page 932 under ja_JP, the same
    // locale that save() passes on. The line therefore fits a save made on the same day.
    return "LastUpDate=" +
           QByteArray::fromStdString(
               toCp932(formatSavedDate(QDate::currentDate(), QLocale("ja_JP")))) +
           "\r\n";
}

void save(const Card &card, const QString &dir)
{
    // A single Yes is enough: it answers the first question, whether to save, and the flow then
    // asks nothing more.
    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    closeCardFile(card, prompts, dir, QLocale("ja_JP"));
}

QStringList keptRowsOf(const Card &card)
{
    // Reads the kept texts in the card file's row form, so that a failed comparison shows whole
    // rows instead of single cells.
    QStringList rows;
    for (int row = 0; row < Card::Size; ++row)
        rows << QString::fromStdString(keptRowText(card, row));
    return rows;
}

} // namespace

class TestCardNumbers : public QObject
{
    Q_OBJECT

private slots:
    // In memory.
    void knownNumber_data();
    void knownNumber();
    void setCellLeavesTheKeptText();
    void equalCardsIgnoreKeptTexts();

    // In the card file.
    void saveWritesNumbersOnlyWhenOneIsKnown_data();
    void saveWritesNumbersOnlyWhenOneIsKnown();
    void savedNumbersReadBack();
    void quotedNumbersReadBack();
    void fileWithoutNumbersLoads();
    void rowDisagreeingWithRowDataLosesItsNumbers_data();
    void rowDisagreeingWithRowDataLosesItsNumbers();
    void staleNumbersAreRemoved_data();
    void staleNumbersAreRemoved();
};

void TestCardNumbers::knownNumber_data()
{
    // Each row sets one cell and its kept text and names the number expected from the pair. The
    // kept bytes must come back as they are, blanks included: "  12" stays four bytes long.
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QByteArray>("number"); // empty: none known

    QTest::newRow("marked, number kept")
        << QByteArray(" ** ") << QByteArray("  12") << QByteArray("  12");
    QTest::newRow("marked without blanks")
        << QByteArray("**") << QByteArray("7") << QByteArray("7");
    // An unmarked cell shows its own text, so nothing is reported as known even though the kept
    // text is a number.
    QTest::newRow("unmarked") << QByteArray("  12") << QByteArray("  12") << QByteArray();
    // The free square, and a mark from before numbers were kept.
    QTest::newRow("kept text is a mark")
        << QByteArray(" ** ") << QByteArray(" ** ") << QByteArray();
    // The kept text is judged after trimming: a tab and two asterisks are a mark just as " ** "
    // is.
    QTest::newRow("kept text trims to a mark")
        << QByteArray(" ** ") << QByteArray("\t**") << QByteArray();
    QTest::newRow("nothing kept") << QByteArray(" ** ") << QByteArray() << QByteArray();
    QTest::newRow("blanks kept") << QByteArray(" ** ") << QByteArray("    ") << QByteArray();
    QTest::newRow("full-width digit kept")
        << QByteArray(" ** ") << QByteArray("\x82\x50") << QByteArray("\x82\x50");
}

void TestCardNumbers::knownNumber()
{
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, number);

    // The other 80 cells stay as a new card has them, so hasKnownNumber() can turn true through
    // this cell alone.
    Card card;
    card.setCell(3, 5, cell.toStdString());
    card.setKeptText(3, 5, kept.toStdString());
    const auto known = card.knownNumber(3, 5);
    // An empty expected number stands for "none known". The two sides are compared as booleans
    // first, and the value is looked at only when there is one, since an empty optional must not
    // be dereferenced.
    QCOMPARE(known.has_value(), !number.isEmpty());
    if (known)
        QCOMPARE(QByteArray::fromStdString(std::string(*known)), number);
    // The overload taking a cell index must agree with the one taking column and row, and the
    // whole-card question with the single cell.
    QCOMPARE(card.knownNumber(Card::index(3, 5)), known);
    QCOMPARE(card.hasKnownNumber(), known.has_value());
}

void TestCardNumbers::setCellLeavesTheKeptText()
{
    Card card = importedExampleCard();
    card.setCell(0, 0, std::string(HitMarker));
    // Marking (0, 0) must not touch the kept text, for it is the one place where the 3 survives.
    QCOMPARE(card.keptText(0, 0), std::string("   3"));
    QCOMPARE(card.knownNumber(0, 0), std::optional<std::string_view>("   3"));
    // The free square was imported as a mark: its number is not known.
    QCOMPARE(card.keptText(4, 4), std::string(HitMarker));
    QCOMPARE(card.knownNumber(4, 4), std::nullopt);

    // Taking the mark back is setting the kept text again.
    card.setCell(0, 0, card.keptText(0, 0));
    // With (0, 0) unmarked again, the centre is the one marked cell left, and its kept text is a
    // mark. No number is known, and both the cells and the kept texts equal those of a fresh
    // import.
    QVERIFY(!card.hasKnownNumber());
    QCOMPARE(card, importedExampleCard());
    QVERIFY(card.sameKeptTexts(importedExampleCard()));
}

void TestCardNumbers::equalCardsIgnoreKeptTexts()
{
    // The same cells with and without numbers are one game; the kept texts still tell them apart
    // where that matters.
    Card withoutNumbers = markedExampleCard();
    // Copying each cell over its kept text gives what a file without [Numbers] gives: at (0, 0)
    // both texts are now " ** ", where the other card still keeps "   3".
    for (int i = 0; i < Card::CellCount; ++i)
        withoutNumbers.setKeptText(i, withoutNumbers.cell(i));
    QCOMPARE(withoutNumbers, markedExampleCard());
    QVERIFY(!withoutNumbers.sameKeptTexts(markedExampleCard()));
    Card otherCell = markedExampleCard();
    // Here only a cell differs and no kept text, so the inequality must come from the cells.
    otherCell.setCell(8, 8, "  88");
    QVERIFY(otherCell != markedExampleCard());
}

void TestCardNumbers::saveWritesNumbersOnlyWhenOneIsKnown_data()
{
    // The flag says whether a [Numbers] section is expected. One marked cell with a number is
    // enough for all nine rows to be written, not just the row it is in.
    QTest::addColumn<Card>("card");
    QTest::addColumn<bool>("numbersWritten");

    QTest::newRow("marks with numbers") << markedExampleCard() << true;
    Card oneMark = importedExampleCard();
    oneMark.setCell(8, 8, std::string(HitMarker));
    QTest::newRow("one mark with its number") << oneMark << true;
    // Only the free square is marked: nothing to keep.
    QTest::newRow("no mark but the free square") << importedExampleCard() << false;
    // Marks from a card file written before numbers were kept.
    QTest::newRow("marks without numbers") << exampleCard() << false;
}

void TestCardNumbers::saveWritesNumbersOnlyWhenOneIsKnown()
{
    QFETCH(Card, card);
    QFETCH(bool, numbersWritten);

    // The sections of today's card file come out byte for byte as before; the numbers follow
    // them in a section of their own.
    QTemporaryDir dir;
    // The file starts with a foreign section and a cleared flag. The save must turn the flag to 1
    // where it stands and add its missing sections behind.
    writeAll(dir.filePath("QUORVEL.ini"), "[Mine]\r\nk=v\r\n[RegStatus]\r\nregistered=0\r\n");
    save(card, dir.path());

    QByteArray rows = "[RowData]\r\n";
    for (int row = 0; row < Card::Size; ++row)
        rows +=
            QByteArray::number(row) + "=" + QByteArray::fromStdString(rowText(card, row)) + "\r\n";
    // Stays empty when no number is known, so the comparison below also proves that not even an
    // empty section header is written.
    QByteArray numbers;
    if (numbersWritten) {
        numbers = "[Numbers]\r\n";
        for (int row = 0; row < Card::Size; ++row)
            numbers += QByteArray::number(row) + "=" +
                       QByteArray::fromStdString(keptRowText(card, row)) + "\r\n";
    }
    QCOMPARE(readAll(dir.filePath("QUORVEL.ini")),
             "[Mine]\r\nk=v\r\n[RegStatus]\r\nregistered=1\r\n" + rows + "[DateStatus]\r\n" +
                 savedDateLine() + numbers);
}

void TestCardNumbers::savedNumbersReadBack()
{
    QTemporaryDir dir;
    save(markedExampleCard(), dir.path());
    // In a new file the numbers come last, so the end of the file can be compared without knowing
    // what precedes it.
    QVERIFY(readAll(dir.filePath("QUORVEL.ini")).endsWith(markedExampleNumbersSection()));

    Card card;
    FakePrompts prompts;
    loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    QCOMPARE(rowsOf(card), rowsOf(markedExampleCard()));
    QCOMPARE(keptRowsOf(card), keptRowsOf(markedExampleCard()));
    // The numbers 3 and 25 come from [Numbers], as [RowData] holds marks at both places. The
    // centre was saved as a mark in both sections and still has no number after loading.
    QCOMPARE(card.knownNumber(0, 0), std::optional<std::string_view>("   3"));
    QCOMPARE(card.knownNumber(2, 0), std::optional<std::string_view>("  25"));
    QCOMPARE(card.knownNumber(4, 4), std::nullopt);
}

// [Numbers] goes through the same INI reader as the other sections: its values lose their marks.
void TestCardNumbers::quotedNumbersReadBack()
{
    QTemporaryDir dir;
    save(markedExampleCard(), dir.path());
    const QByteArray saved = readAll(dir.filePath("QUORVEL.ini"));
    const qsizetype numbersAt = saved.indexOf("[Numbers]\r\n");
    QVERIFY(numbersAt >= 0);
    QByteArray quoted = saved.left(numbersAt);
    // Splitting at LF leaves a CR at the end of each line. For a line with a key, chopped(1) takes
    // that CR off, the value gets its marks and two blanks after them, and the CR is put back. The
    // section header has no equals sign and is copied as it is.
    for (const QByteArray &line : saved.mid(numbersAt).split('\n')) {
        const qsizetype equals = line.indexOf('=');
        quoted += equals < 0
                      ? line
                      : line.left(equals + 1) + "'" + line.mid(equals + 1).chopped(1) + "'  \r";
        quoted += '\n';
    }
    // The saved text ends in LF, so the split gives one empty piece at the end, and the loop added
    // a line feed too many for it.
    quoted.chop(1);
    // Makes sure that the rewriting took place; otherwise the test would pass on an unquoted file.
    QVERIFY(quoted.contains("\r\n0='|   3|  15|  25|"));
    writeAll(dir.filePath("QUORVEL.ini"), quoted);

    Card card;
    FakePrompts prompts;
    loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    QCOMPARE(keptRowsOf(card), keptRowsOf(markedExampleCard()));
    QCOMPARE(card.knownNumber(2, 0), std::optional<std::string_view>("  25"));
}

void TestCardNumbers::fileWithoutNumbersLoads()
{
    // A card file of today's form: each cell's kept text is the cell, so no mark has a number.
    QTemporaryDir dir;
    writeAll(dir.filePath("QUORVEL.ini"), exampleCardFileText());
    Card card;
    FakePrompts prompts;
    loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    QCOMPARE(rowsOf(card), rowsOf(exampleCard()));
    for (int i = 0; i < Card::CellCount; ++i)
        QCOMPARE(card.keptText(i), card.cell(i));
    QVERIFY(!card.hasKnownNumber());
}

void TestCardNumbers::rowDisagreeingWithRowDataLosesItsNumbers_data()
{
    // The expected list covers columns 0 to 2 of row 0. A row of numbers is taken whole or not at
    // all: its fields must equal the unmarked cells of [RowData], and if one differs, the kept
    // texts fall back to the cells.
    QTest::addColumn<QByteArray>("numbersRow0"); // the value of key 0; empty: no key
    QTest::addColumn<QStringList>("keptRow0");

    // Row 0 of the card file is "| ** |  15| ** |  31|  47|  52|  68|  74|  89|".
    QTest::newRow("agrees") << QByteArray("|   3|  15|  25|  31|  47|  52|  68|  74|  89|")
                            << QStringList{"   3", "  15", "  25"};
    // Another program put 16 where the card had 15: the file's row wins, its numbers are gone.
    QTest::newRow("an unmarked cell differs")
        << QByteArray("|   3|  16|  25|  31|  47|  52|  68|  74|  89|")
        << QStringList{" ** ", "  15", " ** "};
    // The difference is in column 8, yet the numbers at columns 0 and 2 are lost too.
    QTest::newRow("the last cell differs")
        << QByteArray("|   3|  15|  25|  31|  47|  52|  68|  74|  88|")
        << QStringList{" ** ", "  15", " ** "};
    // The three fields present would agree, but the missing ones read as empty and disagree with
    // 31, 47 and the rest.
    QTest::newRow("row cut short")
        << QByteArray("|   3|  15|  25|") << QStringList{" ** ", "  15", " ** "};
    QTest::newRow("row missing") << QByteArray() << QStringList{" ** ", "  15", " ** "};
    // A marked cell may keep anything, a mark included.
    QTest::newRow("a marked cell kept as a mark")
        << QByteArray("| ** |  15|  25|  31|  47|  52|  68|  74|  89|")
        << QStringList{" ** ", "  15", "  25"};
}

void TestCardNumbers::rowDisagreeingWithRowDataLosesItsNumbers()
{
    QFETCH(QByteArray, numbersRow0);
    QFETCH(QStringList, keptRow0);

    // Row 0 holds marks at (0, 0) and (2, 0); row 1 at (2, 1), whose number 24 is kept.
    QByteArray file = exampleCardFileText().replace("0=|   3|", "0=| ** |");
    // Row 1 gets a mark and a matching row of numbers, so it can show that a bad row 0 does not
    // spoil its neighbour.
    file.replace("1=|   7|  12|  24|", "1=|   7|  12| ** |");
    file += "[Numbers]\r\n";
    if (!numbersRow0.isEmpty())
        file += "0=" + numbersRow0 + "\r\n";
    file += "1=|   7|  12|  24|  36|  43|  55|  61|  79|  85|\r\n";
    QTemporaryDir dir;
    writeAll(dir.filePath("QUORVEL.ini"), file);

    const CardFile cardFile = CardFile::read(dir.path());
    const Card card = cardFile.card();
    QCOMPARE(card.cell(0, 0), std::string(HitMarker));
    QCOMPARE(card.cell(1, 0), std::string("  15"));
    QStringList kept;
    for (int column = 0; column < 3; ++column)
        kept << QString::fromStdString(card.keptText(column, 0));
    QCOMPARE(kept, keptRow0);
    // The other rows are read on their own.
    QCOMPARE(card.knownNumber(2, 1), std::optional<std::string_view>("  24"));
    // Key 2 is missing from [Numbers], and the stored numbers of that row then read as its
    // [RowData] text.
    QCOMPARE(cardFile.storedNumbersText(2), cardFile.storedRowText(2));
}

void TestCardNumbers::staleNumbersAreRemoved_data()
{
    QTest::addColumn<bool>("initialise");
    QTest::newRow("save without a known number") << false;
    QTest::newRow("initialise") << true;
}

void TestCardNumbers::staleNumbersAreRemoved()
{
    QFETCH(bool, initialise);

    QTemporaryDir dir;
    save(markedExampleCard(), dir.path());
    // The first save puts the section in the file, and the check after it makes sure there is
    // something to remove.
    QByteArray withNumbers = readAll(dir.filePath("QUORVEL.ini"));
    QVERIFY(withNumbers.contains("[Numbers]"));
    // Lines after the numbers stay.
    writeAll(dir.filePath("QUORVEL.ini"), withNumbers + "[Mine]\r\nk=v\r\n");

    FakePrompts prompts;
    // Initialising is offered only after saving was declined, hence No before Yes.
    prompts.setAnswers(initialise ? QList<Answer>{Answer::No, Answer::Yes}
                                  : QList<Answer>{Answer::Yes});
    closeCardFile(exampleCard(), prompts, dir.path(), QLocale("ja_JP"));
    const QByteArray after = readAll(dir.filePath("QUORVEL.ini"));
    // Initialising takes out rows, date and numbers and clears the flag. Saving a card without
    // known numbers takes out [Numbers] alone and rewrites the rest in place. The foreign section
    // stays in both cases.
    if (initialise)
        QCOMPARE(after, QByteArray("[RegStatus]\r\nregistered=0\r\n[Mine]\r\nk=v\r\n"));
    else
        QCOMPARE(after, exampleRowSection() + "[RegStatus]\r\nregistered=1\r\n[DateStatus]\r\n" +
                            savedDateLine() + "[Mine]\r\nk=v\r\n");
}

// The tests need no window, so a core application is enough and no display has to be there. The
// moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestCardNumbers)
#include "tst_cardnumbers.moc"
