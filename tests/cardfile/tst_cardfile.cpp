/*
 * Tests the path of a card between memory, the INI card file and a card text file, from the rules
 * for a single cell up to the questions asked at start and close. The lower tests feed bytes to
 * the cell, INI and date functions directly; the upper ones call loadCardAtStartup, closeCardFile
 * and importCardText on temporary folders, with FakePrompts giving scripted answers and recording
 * what was shown. Failure tests bring about real errors through permissions, links, a file size
 * limit or a failing file system, and then check that the old file and the card in memory are
 * still whole. Their order does not matter, as they share only read-only fixtures.
 */
#include "card/card.h"
#include "card/cp932.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardfile/inidocument.h"
#include "cardfile/saveddate.h"
#include "cardtext/cardimport.h"
#include "durable/apperror.h"
#include "durable/fileerror.h"
#include "durable/recordingfilesystem.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "filesizelimit.h"
#include "session/cardsession.h"
#include "testfiles.h"
#include "unprivileged.h"

#include <fcntl.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using Answer = Prompts::Answer;

namespace
{

// The macro has to be a string literal given by the build, since QStringLiteral accepts nothing
// else. It names the folder with the example files, which the tests copy or read but do not write.
const QString Fixtures = QStringLiteral(KIVREL_FIXTURES);

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot ending in
// _data first to fill the table for its test. A new slot must be declared here to be run at all.
class TestCardFile : public QObject
{
    Q_OBJECT

private slots:
    // The cell rules every other module relies on.
    void cellRules_data();
    void cellRules();
    void cp932AgreesWithTheConverter();

    // INI rules.
    void iniReadsValues_data();
    void iniReadsValues();
    void iniDropsQuotationMarks_data();
    void iniDropsQuotationMarks();
    void iniWriteKeepsForeignLines();
    void iniEraseRemovesWholeSection();
    void iniWrittenBytesAreReadAsTheyGo_data();
    void iniWrittenBytesAreReadAsTheyGo();

    // Card file.
    void exampleCardFileLoads();
    void quotedCardFileLoads_data();
    void quotedCardFileLoads();
    void cardFileFoundWhateverTheCase();
    void flagValues_data();
    void flagValues();
    void cellFieldsOfShortRows_data();
    void cellFieldsOfShortRows();
    void rowTextPadsShortCells_data();
    void rowTextPadsShortCells();
    void missingRowsAndDateGiveDefaults();
    void savedDateRoundTrips_data();
    void savedDateRoundTrips();
    void savedDateWrittenForm_data();
    void savedDateWrittenForm();
    void savedDateReadsBackInEveryLocale();
    void savedDateFromAnotherLocale_data();
    void savedDateFromAnotherLocale();
    void cardFileFromAnotherLocaleShowsItsDate();
    void unparsableDateShowsToday();
    void saveThenLoadGivesEveryCellBack();
    void saveThatWouldNotReadBackIsRefused_data();
    void saveThatWouldNotReadBackIsRefused();
    void saveLeavesNoOldNumbersBehind();
    void ownValuesReadBackAsThemselves_data();
    void ownValuesReadBackAsThemselves();
    void closeFlowAsksInOrder_data();
    void closeFlowAsksInOrder();
    void saveKeepsForeignLinesAndFileName();
    void saveKeepsQuotedLinesAndWritesNoMarks();
    void saveWritesThroughSymbolicLink();
    void cardFileThatIsAFolderFailsTheSave();
    void danglingLinkFailsTheSave();
    void fullDiskLeavesOldFileWhole();
    void readOnlyCardFileIsNotReplaced();
    void readOnlyFolderFailsTheSave();
    void saveErrorNamesTheCardFileFound_data();
    void saveErrorNamesTheCardFileFound();
    void unreadableFolderIsSaidFirstAndRefusesTheSave();

    // Card text import.
    void exampleCardTextImports();
    void importLines_data();
    void importLines();
    void lineEndTwinsImportTheSameCard_data();
    void lineEndTwinsImportTheSameCard();
    void longLineKeepsItsFields();
    void importFailures_data();
    void importFailures();
    void unreadableCardTextFileIsRefused();
    void noCardFileOffersImport();
    void cancelledImportLeavesCardEmpty();
};

void TestCardFile::cellRules_data()
{
    // One table serves three functions: trimming, the test for a mark and the test for an empty
    // cell, whose answer follows from the trimmed text.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("trimmed");
    QTest::addColumn<bool>("marked");

    QTest::newRow("hit marker") << QByteArray(" ** ") << QByteArray("**") << true;
    QTest::newRow("bare asterisks") << QByteArray("**") << QByteArray("**") << true;
    QTest::newRow("asterisks, blank on one side") << QByteArray("** ") << QByteArray("**") << true;
    QTest::newRow("tabs and blanks") << QByteArray("\t 12 \t") << QByteArray("12") << false;
    // Bytes up to the blank are trimmed at the ends, while 0x7f stays. The literal is split
    // because a hex escape takes in every hex digit after it: "\x1f7" would be read as one
    // character.
    QTest::newRow("control bytes") << QByteArray("\x01\x1f"
                                                 "7\x7f",
                                                 4)
                                   << QByteArray("7\x7f") << false;
    // The two bytes of a full-width blank are both above 0x20, so trimming by bytes leaves them
    // alone.
    QTest::newRow("full-width blank stays") << QByteArray("\x81\x40"
                                                          "12")
                                            << QByteArray("\x81\x40"
                                                          "12")
                                            << false;
    QTest::newRow("blanks only") << QByteArray("    ") << QByteArray() << false;
    // A mark is exactly two asterisks after trimming; a third one makes it ordinary text.
    QTest::newRow("three asterisks") << QByteArray("***") << QByteArray("***") << false;
}

void TestCardFile::cellRules()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, trimmed);
    QFETCH(bool, marked);
    // The fetched variable hides the function of the same name, so the call has to name the global
    // scope.
    QCOMPARE(QByteArray::fromStdString(std::string(::trimmed(text.toStdString()))), trimmed);
    QCOMPARE(isMarked(text.toStdString()), marked);
    QCOMPARE(isEmptyCell(text.toStdString()), trimmed.isEmpty());
}

// Plain ASCII skips the converter; the texts must come out as the converter would give them,
// also for the control bytes that code page 932 maps elsewhere.
void TestCardFile::cp932AgreesWithTheConverter()
{
    // Backslash and tilde are here because Shift_JIS tables differ on them: some give a yen sign
    // and an overline. A shortcut for ASCII must not disagree with the converter on such bytes.
    std::vector<std::string> texts = {"Last Check Date 2024/03/09", "  15", " ** ",
                                      "\x93\xfa\x96\x7b", "a\\b~c"};
    // Puts each byte value in front of "12". The digit 1 is 0x31, which cannot be a trail byte, so
    // the lead bytes also try how a broken pair is handled.
    for (int byte = 0; byte < 256; ++byte)
        texts.push_back(std::string(1, char(byte)) + "12");
    for (const auto &text : texts) {
        // The converters keep state between calls. A new pair for each text prevents an unfinished
        // lead byte from reaching into the next one.
        QStringDecoder decoder("Shift_JIS");
        const QString expected =
            decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
        QCOMPARE(fromCp932(text), expected);
        QStringEncoder encoder("Shift_JIS");
        // The way back starts from the decoded text, not from the first bytes: a broken pair has
        // become a replacement character by now, and both encoders must treat that alike.
        QCOMPARE(toCp932(expected), QByteArray(encoder.encode(expected)).toStdString());
    }
}

void TestCardFile::iniReadsValues_data()
{
    // The reader is called with "default" as its fallback, so a row that expects this word says
    // that the key must not be found.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("plain") << QByteArray("[A]\r\nk=v\r\n") << QByteArray("A") << QByteArray("k")
                           << QByteArray("v");
    QTest::newRow("names without regard to case")
        << QByteArray("[rowdata]\r\nKEY=v\r\n") << QByteArray("RowData") << QByteArray("key")
        << QByteArray("v");
    QTest::newRow("blanks around value and key")
        << QByteArray("[A]\r\n  k \t=  a b  \r\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("a b");
    // The line is "k==x=y". The key ends at the first equals sign, and what follows is value,
    // further equals signs included.
    QTest::newRow("first equals sign splits") << QByteArray("[A]\r\nk==x=y\r\n") << QByteArray("A")
                                              << QByteArray("k") << QByteArray("=x=y");
    // A lone CR ends a line as well; otherwise "x=1\rk=v" would be one key x and k would not be
    // found.
    QTest::newRow("LF and CR line ends")
        << QByteArray("[A]\nx=1\rk=v\n") << QByteArray("A") << QByteArray("k") << QByteArray("v");
    // When a section name occurs twice, the first section answers and the second is not consulted.
    QTest::newRow("first of two sections") << QByteArray("[A]\r\nk=1\r\n[A]\r\nk=2\r\n")
                                           << QByteArray("A") << QByteArray("k") << QByteArray("1");
    QTest::newRow("key of another section")
        << QByteArray("[B]\r\nk=v\r\n[A]\r\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("default");
    QTest::newRow("value cut at 2047 bytes")
        << QByteArray("[A]\r\nk=" + QByteArray(3000, 'x') + "\r\n") << QByteArray("A")
        << QByteArray("k") << QByteArray(2047, 'x');
    // One of these bytes is 0x5c, the backslash. It is the second half of a character here and
    // must not start an escape.
    QTest::newRow("code page 932 bytes pass through")
        << QByteArray("[A]\r\nk=\x95\x5c\x82\xa0\r\n") << QByteArray("A") << QByteArray("k")
        << QByteArray("\x95\x5c\x82\xa0");
}

void TestCardFile::iniReadsValues()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    const auto ini = IniDocument::parse(file.toStdString());
    QCOMPARE(QByteArray::fromStdString(
                 ini.readString(section.toStdString(), key.toStdString(), "default")),
             value);
}

// A value that begins and ends with the same quotation mark loses the two marks, after the blanks
// around it are gone and before the length limit; nothing else about it changes.
void TestCardFile::iniDropsQuotationMarks_data()
{
    QTest::addColumn<QByteArray>("line"); // what follows "k=" on the key's line
    QTest::addColumn<QByteArray>("value");

    // The marks must be the same character at both ends, and one pair at most is removed.
    QTest::newRow("double") << QByteArray("\"abc\"") << QByteArray("abc");
    QTest::newRow("single") << QByteArray("'abc'") << QByteArray("abc");
    QTest::newRow("blanks inside the marks stay")
        << QByteArray("\"  3 \t\"") << QByteArray("  3 \t");
    QTest::newRow("blanks outside the marks go")
        << QByteArray(" \t \"abc\"  \t") << QByteArray("abc");
    QTest::newRow("only an opening mark") << QByteArray("\"abc") << QByteArray("\"abc");
    QTest::newRow("only a closing mark") << QByteArray("abc'") << QByteArray("abc'");
    QTest::newRow("two different marks") << QByteArray("\"abc'") << QByteArray("\"abc'");
    // A single mark is the first and the last byte at once, so a check of the two ends alone would
    // take it for a pair. It needs a length of two or more.
    QTest::newRow("a lone double mark") << QByteArray("\"") << QByteArray("\"");
    QTest::newRow("a lone single mark, blanks around") << QByteArray("  '  ") << QByteArray("'");
    QTest::newRow("empty double marks") << QByteArray("\"\"") << QByteArray("");
    QTest::newRow("empty single marks") << QByteArray("''") << QByteArray("");
    QTest::newRow("marks inside a value stay") << QByteArray("a\"b\"c") << QByteArray("a\"b\"c");
    QTest::newRow("a mark after the blank at the end")
        << QByteArray("abc \"") << QByteArray("abc \"");
    // Only the outer pair goes: ""x"" becomes "x" with its inner marks, not a bare x.
    QTest::newRow("one pair only") << QByteArray("\"\"x\"\"") << QByteArray("\"x\"");
    QTest::newRow("the other mark inside") << QByteArray("'\"'") << QByteArray("\"");
    QTest::newRow("code page 932 inside")
        << QByteArray("\"\x95\x5c\x82\xa0\"") << QByteArray("\x95\x5c\x82\xa0");
    // Cut first, the closing mark would be gone and both marks would stay.
    QTest::newRow("marks dropped before the cut")
        << QByteArray("\"" + QByteArray(3000, 'x') + "\"") << QByteArray(2047, 'x');
    // The raw value is 2049 bytes long, over the limit, but 2047 once the marks are gone, so
    // nothing is cut.
    QTest::newRow("2047 bytes between the marks")
        << QByteArray("'" + QByteArray(2047, 'x') + "'") << QByteArray(2047, 'x');
}

void TestCardFile::iniDropsQuotationMarks()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, value);
    const auto ini = IniDocument::parse(("[A]\r\nk=" + line + "\r\n[B]\r\n").toStdString());
    QCOMPARE(QByteArray::fromStdString(ini.readString("A", "k", "default")), value);
    // The same through the reader of several keys, which the start-up load uses.
    const IniDocument::Key keys[] = {{"A", "k"}};
    // The fallback differs from the one used above, so a failure tells which of the two readers
    // did not find the key.
    QCOMPARE(QByteArray::fromStdString(ini.readValues(keys).front().value_or("missing")), value);
}

void TestCardFile::iniWriteKeepsForeignLines()
{
    // The input has LF line ends, a line without an equals sign, blank lines between sections and
    // no end on its last line. These are the things a rewrite could easily lose or glue together.
    auto ini =
        IniDocument::parse("; note\n[Other]\nmine=1\n\n[RowData]\n0=old\nlost line\n\n[Tail]\nx=y");
    ini.writeString("ROWDATA", "0", "new");
    // A new key goes after the last line of its section that is not blank, so "1=added" stands
    // before the empty line and not next to [Tail].
    ini.writeString("RowData", "1", "added");
    ini.writeString("RegStatus", "registered", "1");
    // Foreign lines keep text and order, while line ends all become CR LF. The last line gets one
    // too, or the appended [RegStatus] would be joined to "x=y".
    QCOMPARE(ini.toBytes(),
             QByteArray("; note\r\n[Other]\r\nmine=1\r\n\r\n[RowData]\r\n0=new\r\nlost line\r\n"
                        "1=added\r\n\r\n[Tail]\r\nx=y\r\n[RegStatus]\r\nregistered=1\r\n"));
}

void TestCardFile::iniEraseRemovesWholeSection()
{
    auto ini =
        IniDocument::parse("[RowData]\r\n0=a\r\n; kept? no\r\n[regstatus]\r\nregistered=1\r\n"
                           "[DateStatus]\r\nLastUpDate=1\r\n[Mine]\r\nk=v\r\n[rowdata]\r\n0=b\r\n");
    // One call takes out both sections of this name, whatever their case, together with the note
    // inside the first. If the second stayed, its row would come back to life at the next read.
    ini.eraseSection("rowdata");
    ini.eraseSection("DateStatus");
    // Erasing a section that is not there changes nothing.
    ini.eraseSection("Absent");
    ini.writeString("RegStatus", "registered", "0");
    // The header keeps its lower-case spelling: the write found the existing section and did not
    // add a second one.
    QCOMPARE(ini.toBytes(), QByteArray("[regstatus]\r\nregistered=0\r\n[Mine]\r\nk=v\r\n"));
}

void TestCardFile::iniWrittenBytesAreReadAsTheyGo_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("CR LF, the last line without its end")
        << QByteArray("[Other]\r\nk=v\r\n[RowData]\r\n0=old\r\n[Tail]\r\nx=y");
    QTest::newRow("LF and CR") << QByteArray("[Other]\nk=v\r[RowData]\n0=old\r\n\n[Tail]\rx=y\n");
    // A value of 300 KiB should span several output blocks, so the reader has to put one line
    // together from pieces.
    QTest::newRow("a line longer than a block")
        << "[Other]\r\nk=" + QByteArray(300 * 1024, 'v') + "\r\n[RowData]\r\n0=old\r\n";
    QTest::newRow("empty") << QByteArray();
}

// What a save writes goes out in blocks, read as they go by the reader of the card file: the
// bytes are the text's, and the reader reads from them what a read of the whole text does.
void TestCardFile::iniWrittenBytesAreReadAsTheyGo()
{
    QFETCH(QByteArray, text);
    // The view covers the fetched bytes, which live until the end of the test. The size is passed
    // along, so the length does not rest on a terminating zero.
    auto ini = IniDocument::parse(std::string_view(text.constData(), std::size_t(text.size())));
    ini.writeString("RowData", "0", "new");
    ini.writeString("RowData", "1", "added");
    ini.writeString("RegStatus", "registered", "1");
    // The last key is missing in two of the texts, so an absent value is compared as well as those
    // just written.
    const std::vector<IniDocument::Key> keys = {
        {"RowData", "0"}, {"RowData", "1"}, {"RegStatus", "registered"}, {"Tail", "x"}};
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    IniDocument::ValueReader reader(keys);
    // The reader sees the bytes as they go to the device, and its values are taken after the write
    // has ended.
    QVERIFY(ini.writeTo(buffer, &reader));
    QCOMPARE(buffer.data(), ini.toBytes());
    const auto values = reader.takeValues();
    QCOMPARE(values, ini.readValues(keys));
    // The two readers could agree by both finding nothing. This pins one value that was certainly
    // written.
    QCOMPARE(values[0], std::optional<std::string>("new"));
}

void TestCardFile::exampleCardFileLoads()
{
    QTemporaryDir dir;
    // The copy gets a name in another case than QUORVEL.ini, the name a save gives to a new file,
    // so the load also has to find it by name without regard to case.
    QVERIFY(QFile::copy(Fixtures + "/example-cardfile.ini", dir.filePath("Quorvel.ini")));
    Card card;
    FakePrompts prompts;
    const std::string savedDate = loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));

    QCOMPARE(rowsOf(card), rowsOf(exampleCard()));
    QCOMPARE(card.cell(2, 0), std::string(HitMarker));
    QCOMPARE(card.cell(4, 4), std::string(HitMarker));
    QCOMPARE(card.cell(0, 0), std::string("   3"));
    QCOMPARE(savedDate, std::string("Last Check Date 2024/03/09"));
    // Nothing was shown, which means that the file was accepted as holding a card and no import
    // was offered.
    QVERIFY(prompts.shown.isEmpty());
}

// A card file that someone edited by hand, or that another program wrote with quoted values:
// rows, flag and date all read without their marks.
void TestCardFile::quotedCardFileLoads_data()
{
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("close");

    QTest::newRow("double marks") << QByteArray("\"") << QByteArray("\"");
    QTest::newRow("single marks") << QByteArray("'") << QByteArray("'");
    // The blanks are outside the marks and must go first; the marks are not at the ends of the
    // value until then.
    QTest::newRow("marks with blanks outside them") << QByteArray(" \t\"") << QByteArray("\"  ");
}

void TestCardFile::quotedCardFileLoads()
{
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, close);
    // Each kind of value gets the marks. If they were kept, the fields of a row would shift by one
    // byte, "1" would not read as a number and the date would not parse.
    QByteArray text = "[RowData]\r\n";
    for (int row = 0; row < Card::Size; ++row)
        text += QByteArray::number(row) + "=" + open +
                QByteArray::fromStdString(exampleCardRows()[std::size_t(row)]) + close + "\r\n";
    text += "[RegStatus]\r\nregistered=" + open + "1" + close + "\r\n";
    text += "[DateStatus]\r\nLastUpDate=" + open + "2024/03/09" + close + "\r\n";
    QTemporaryDir dir;
    writeAll(dir.filePath("Quorvel.ini"), text);

    Card card;
    FakePrompts prompts;
    const std::string savedDate = loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    QVERIFY(prompts.shown.isEmpty()); // no import offered: the card is there
    QCOMPARE(rowsOf(card), rowsOf(exampleCard()));
    QCOMPARE(card.cell(0, 0), std::string("   3"));
    QCOMPARE(card.cell(2, 0), std::string(HitMarker));
    QCOMPARE(savedDate, std::string("Last Check Date 2024/03/09"));
}

void TestCardFile::cardFileFoundWhateverTheCase()
{
    QTemporaryDir dir;
    writeAll(dir.filePath("qUoRvEl.InI"),
             "[RegStatus]\r\nregistered=1\r\n[RowData]\r\n0=|  42|\r\n");
    // Reading and writing must settle on the same existing file. If the save took its own
    // spelling, a second card file would appear beside the first on a file system that tells cases
    // apart.
    QCOMPARE(resolveCardFile(dir.path(), CardFileReadName), dir.filePath("qUoRvEl.InI"));
    QCOMPARE(resolveCardFile(dir.path(), CardFileWriteName), dir.filePath("qUoRvEl.InI"));

    Card card;
    FakePrompts prompts;
    loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    QCOMPARE(card.cell(0, 0), std::string("  42"));

    QTemporaryDir empty;
    // With no card file in the folder, the name asked for is used as it is.
    QCOMPARE(resolveCardFile(empty.path(), CardFileWriteName), empty.filePath("QUORVEL.ini"));
}

void TestCardFile::flagValues_data()
{
    // The flag is an integer in decimal, or in hexadecimal after "$" or "0x", with an optional
    // sign. It is set when the whole text is such a number and not zero.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("set");

    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("2") << QByteArray("2") << true;
    QTest::newRow("-1") << QByteArray("-1") << true;
    QTest::newRow("+7") << QByteArray("+7") << true;
    QTest::newRow("$10") << QByteArray("$10") << true;
    QTest::newRow("0x1") << QByteArray("0x1") << true;
    QTest::newRow("0XfF") << QByteArray("0XfF") << true;
    // Hexadecimal may use all 32 bits, so this is accepted although the same amount in decimal
    // would overflow.
    QTest::newRow("$FFFFFFFF") << QByteArray("$FFFFFFFF") << true;
    QTest::newRow("-2147483648") << QByteArray("-2147483648") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("-0") << QByteArray("-0") << false;
    QTest::newRow("$0") << QByteArray("$0") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    // A number followed by anything else is no number at all; the leading 1 does not count.
    QTest::newRow("1a") << QByteArray("1a") << false;
    QTest::newRow("True") << QByteArray("True") << false;
    QTest::newRow("$") << QByteArray("$") << false;
    // One more than the largest signed 32-bit number. Overflow clears the flag instead of wrapping
    // round to a negative value that would set it.
    QTest::newRow("2147483648 overflows") << QByteArray("2147483648") << false;
    QTest::newRow("$100000000 overflows") << QByteArray("$100000000") << false;
    QTest::newRow("1 2") << QByteArray("1 2") << false;
}

void TestCardFile::flagValues()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, set);
    QCOMPARE(readFlag(value.toStdString()), set);
}

void TestCardFile::cellFieldsOfShortRows_data()
{
    // Field c begins at byte 5c + 1 and is at most four bytes long, so nine fields and ten bars
    // make 46 bytes. What lies past the end of a shorter row is left out.
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QByteArrayList>("fields");

    const QByteArray row46 = "|   3|  15|  22|  31|  47|  52|  68|  74|  89|";
    QTest::newRow("46 bytes") << row46 << QByteArrayList{"   3", "  15", "  22", "  31", "  47",
                                                         "  52", "  68", "  74", "  89"};
    // Column 5 covers bytes 26 to 29 and is just complete. Column 6 would begin at byte 31 and is
    // empty.
    QTest::newRow("30 bytes") << row46.left(30)
                              << QByteArrayList{"   3", "  15", "  22", "  31", "  47",
                                                "  52", "",     "",     ""};
    // Column 8 begins at byte 41, so a row of 43 bytes leaves it two bytes, both blanks.
    QTest::newRow("43 bytes") << row46.left(43)
                              << QByteArrayList{"   3", "  15", "  22", "  31", "  47",
                                                "  52", "  68", "  74", "  "};
    // This is what a row that is missing from the file reads as. Byte 0 is skipped as the place of
    // a bar, which leaves "000" for the first cell.
    QTest::newRow("missing row default")
        << QByteArray("0000") << QByteArrayList{"000", "", "", "", "", "", "", "", ""};
    // Position alone decides: the bytes between the fields are passed over whatever they are.
    QTest::newRow("no bars looked for")
        << QByteArray("xABCDxEFGHx") << QByteArrayList{"ABCD", "EFGH", "", "", "", "", "", "", ""};
}

void TestCardFile::cellFieldsOfShortRows()
{
    QFETCH(QByteArray, row);
    QFETCH(QByteArrayList, fields);
    const std::string text = row.toStdString();
    for (int column = 0; column < Card::Size; ++column)
        QCOMPARE(QByteArray::fromStdString(std::string(cellField(text, column))), fields[column]);
}

void TestCardFile::rowTextPadsShortCells_data()
{
    QTest::addColumn<QByteArrayList>("cells"); // row 0, columns 0 to 8
    QTest::addColumn<QByteArray>("row");

    // The ordinary case, in which each cell has its four bytes and the row comes to the 46 bytes
    // the reader counts on.
    QTest::newRow("four bytes each")
        << QByteArrayList{"   3", "  15", " ** ", "  31", "  47", "  52", "  68", "  74", "  89"}
        << QByteArray("|   3|  15| ** |  31|  47|  52|  68|  74|  89|");
    // Width is counted in bytes: the full-width digit takes two, so it gets two blanks in front
    // and not three.
    QTest::newRow("short cells get blanks in front")
        << QByteArrayList{"7", "", "000", "**", "  1", "\x82\x50", "", "", ""}
        << QByteArray("|   7|    | 000|  **|   1|  \x82\x50|    |    |    |");
    // The row grows to 47 bytes and its later fields move by one, so reading by position would
    // give other cells. The save has a check of its own against this.
    QTest::newRow("long cells stay whole")
        << QByteArrayList{"12345", "", "", "", "", "", "", "", ""}
        << QByteArray("|12345|    |    |    |    |    |    |    |    |");
    // A line end inside a cell would break the INI line in two. "1\n" becomes "1 " first and is
    // then filled up to "  1 ".
    QTest::newRow("line ends become blanks")
        << QByteArrayList{"1\n", "\r\n", "", "", "", "", "", "", ""}
        << QByteArray("|  1 |    |    |    |    |    |    |    |    |");
}

void TestCardFile::rowTextPadsShortCells()
{
    QFETCH(QByteArrayList, cells);
    QFETCH(QByteArray, row);
    Card card;
    for (int column = 0; column < Card::Size; ++column)
        card.setCell(column, 0, cells[column].toStdString());
    QCOMPARE(QByteArray::fromStdString(rowText(card, 0)), row);
}

void TestCardFile::missingRowsAndDateGiveDefaults()
{
    QTemporaryDir dir;
    // The flag says there is a card, so it is loaded from defaults and no import takes its place.
    writeAll(dir.filePath("QUORVEL.ini"), "[RegStatus]\r\nregistered=1\r\n");
    Card card;
    FakePrompts prompts;
    const std::string savedDate = loadCardAtStartup(card, prompts, dir.path(), QLocale("en_US"));
    for (int row = 0; row < Card::Size; ++row) {
        // A missing row reads as "0000", of which the first field gets bytes 1 to 3 and the others
        // nothing.
        QCOMPARE(card.cell(0, row), std::string("000"));
        for (int column = 1; column < Card::Size; ++column)
            QCOMPARE(card.cell(column, row), std::string());
    }
    // Without a stored date the status text shows today's, written in the form of the locale
    // passed in.
    QCOMPARE(savedDate, statusText(QDate::currentDate(), QLocale("en_US")));
}

void TestCardFile::savedDateRoundTrips_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");

    const QDate today = QDate::currentDate();
    // The locales put day, month and year in different orders, and some write the year with two
    // digits, so reading back also has to choose the century.
    for (const char *locale : {"ja_JP", "en_US", "de_DE", "fr_FR", "ko_KR"}) {
        QTest::addRow("%s today", locale) << QString(locale) << today;
        QTest::addRow("%s leap day 2000", locale) << QString(locale) << QDate(2000, 2, 29);
        QTest::addRow("%s new year's eve", locale)
            << QString(locale) << QDate(today.year() - 1, 12, 31);
        QTest::addRow("%s next decade", locale)
            << QString(locale) << QDate(today.year() + 10, 1, 2);
    }
}

void TestCardFile::savedDateRoundTrips()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    const QLocale loc(locale);
    const std::string written = toCp932(formatSavedDate(date, loc));
    // The text is read from its code page 932 bytes, as it would be from the file, and not from
    // the formatted string.
    QCOMPARE(parseSavedDate(written, loc), date);
}

void TestCardFile::savedDateWrittenForm_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("written");

    // The card files of these locales are the same bytes as ever.
    QTest::newRow("ja_JP") << "ja_JP" << QByteArray("2026/12/15");
    // The locales differ in order, separators and length of the year. These exact bytes are what
    // existing card files hold, so a change here would change the file format.
    QTest::newRow("C") << "C" << QByteArray("15 Dec 2026");
    QTest::newRow("en_US") << "en_US" << QByteArray("12/15/26");
    // Cyrillic fits the code page, and the quoted word is passed over on reading.
    QTest::newRow("bg_BG") << "bg_BG" << QByteArray("15.12.26 \x84\x73.");
    // Native digits and bidi marks do not fit: ASCII digits in the locale's order.
    QTest::newRow("fa_IR") << "fa_IR" << QByteArray("2026/12/15");
    QTest::newRow("ar_EG") << "ar_EG" << QByteArray("15/12/2026");
    QTest::newRow("bn_BD") << "bn_BD" << QByteArray("15/12/2026");
    QTest::newRow("ar_DZ, Latin digits and bidi marks") << "ar_DZ" << QByteArray("15/12/2026");
}

void TestCardFile::savedDateWrittenForm()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, written);
    const QLocale loc(locale);
    const QDate date(2026, 12, 15);
    // Checks the written bytes, the way back, and that the status text shows the very same bytes
    // after its prefix.
    QCOMPARE(QByteArray::fromStdString(toCp932(formatSavedDate(date, loc))), written);
    QCOMPARE(parseSavedDate(written.toStdString(), loc), date);
    QCOMPARE(QByteArray::fromStdString(statusText(date, loc)), "Last Check Date " + written);
}

// Every date that any of Qt's locales writes goes into the code page without substitutes and
// reads back as the same date under that locale.
void TestCardFile::savedDateReadsBackInEveryLocale()
{
    const int thisYear = QDate::currentDate().year();
    // Day before month and after it, one and two digits, a leap day, and years whose two-digit
    // form would read back in another century.
    const QDate dates[] = {QDate(2026, 12, 15), QDate(2000, 2, 29), QDate(thisYear, 3, 4),
                           QDate(thisYear - 60, 1, 31), QDate(thisYear + 70, 11, 9)};
    // Asks for the full set of locales Qt knows. The count is checked next, because with an empty
    // list the loops would run zero times and the test would pass without testing.
    const auto locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 300);
    QStringList failures;
    for (const QLocale &locale : locales)
        for (const QDate &date : dates) {
            // Failures are collected instead of stopping at the first, so one run shows how far a
            // problem reaches; the message is limited to ten of them.
            const QString text = formatSavedDate(date, locale);
            const std::string bytes = toCp932(text);
            // A character outside the code page would be replaced while encoding and differ after
            // decoding, so the first half finds substitutes and the second a wrong date.
            if (fromCp932(bytes) != text || parseSavedDate(bytes, locale) != date)
                failures << locale.name() + ": " + date.toString(Qt::ISODate) + " as " + text;
        }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join('\n')));
}

void TestCardFile::savedDateFromAnotherLocale_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QDate>("date"); // invalid where the text leaves doubt

    // The reader's own form is not the one written here. Another form is accepted only where it
    // leaves a single meaning; in the rows that leave doubt, an invalid date is expected.
    QTest::newRow("C read under ja_JP")
        << QByteArray("15 Dec 2026") << "ja_JP" << QDate(2026, 12, 15);
    QTest::newRow("ja_JP read under en_US")
        << QByteArray("2026/12/15") << "en_US" << QDate(2026, 12, 15);
    QTest::newRow("ISO read under de_DE")
        << QByteArray("2026-03-04") << "de_DE" << QDate(2026, 3, 4);
    // 15 cannot be a month, so it is the day, although en_US puts the month first.
    QTest::newRow("day first, day over 12, read under en_US")
        << QByteArray("15/12/2026") << "en_US" << QDate(2026, 12, 15);
    QTest::newRow("month first, day over 12, read under ja_JP")
        << QByteArray("12/15/2026") << "ja_JP" << QDate(2026, 12, 15);
    QTest::newRow("de_DE with four-digit year read under ja_JP")
        << QByteArray("15.12.2026") << "ja_JP" << QDate(2026, 12, 15);
    // This could be 3 April or 4 March. A wrong date would look as good as a right one, so none is
    // given.
    QTest::newRow("day and month both 12 or under")
        << QByteArray("03/04/2026") << "ja_JP" << QDate();
    QTest::newRow("two-digit year") << QByteArray("12/15/26") << "de_DE" << QDate();
    QTest::newRow("substitution bytes")
        << QByteArray("\x81\x48/\x81\x48/\x81\x48") << "ja_JP" << QDate();
}

void TestCardFile::savedDateFromAnotherLocale()
{
    QFETCH(QByteArray, written);
    QFETCH(QString, reader);
    QFETCH(QDate, date);
    // Two default-made dates compare equal, so rows that expect QDate() pass exactly when the text
    // was refused.
    QCOMPARE(parseSavedDate(written.toStdString(), QLocale(reader)), date);
}

// A card file saved under the C locale, loaded under ja_JP, shows its own date.
void TestCardFile::cardFileFromAnotherLocaleShowsItsDate()
{
    QTemporaryDir dir;
    writeAll(dir.filePath("QUORVEL.ini"),
             exampleCardFileText() + "[DateStatus]\r\nLastUpDate=15 Dec 2026\r\n");
    Card card;
    FakePrompts prompts;
    const std::string savedDate = loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    // The date is parsed from the C form and written anew for the reader's locale: "15 Dec 2026"
    // becomes "2026/12/15".
    QCOMPARE(savedDate, std::string("Last Check Date 2026/12/15"));
}

void TestCardFile::unparsableDateShowsToday()
{
    QTemporaryDir dir;
    // Under en_US this would be month 13 and day 45, neither of which exists. The load goes on
    // with today's date and does not fail.
    writeAll(dir.filePath("QUORVEL.ini"),
             "[RegStatus]\r\nregistered=1\r\n[DateStatus]\r\nLastUpDate=13/45/24\r\n");
    Card card;
    FakePrompts prompts;
    const std::string savedDate = loadCardAtStartup(card, prompts, dir.path(), QLocale("en_US"));
    QCOMPARE(savedDate, "Last Check Date " + toCp932(QLocale("en_US").toString(
                                                 QDate::currentDate(), QLocale::ShortFormat)));
}

void TestCardFile::saveThenLoadGivesEveryCellBack()
{
    // Four-byte texts, hit marks, and texts shorter than four bytes, which must not shift the
    // fields after them.
    Card card = exampleCard();
    // Row 1 begins with an empty cell followed by two short ones. Without padding, the 7 and the
    // cells after it would land in the wrong columns.
    card.setCell(0, 1, "");
    card.setCell(1, 1, "000");
    card.setCell(2, 1, "7");
    card.setCell(8, 8, "\x82\x50"); // a full-width digit
    card.setCell(3, 3, "**");
    card.setCell(5, 6, "1\r\n"); // written and read back with blanks for its line end

    QTemporaryDir dir;
    FakePrompts closing;
    closing.setAnswers({Answer::Yes});
    closeCardFile(card, closing, dir.path(), QLocale("ja_JP"));
    QVERIFY(QFile::exists(dir.filePath("QUORVEL.ini")));
    // The row must be in the file as plain text of fixed width, so that the check does not rest on
    // the reader alone.
    QVERIFY(readAll(dir.filePath("QUORVEL.ini"))
                .contains("0=|   3|  15| ** |  31|  47|  52|  68|  74|  89|\r\n"));

    Card loaded;
    FakePrompts starting;
    const std::string savedDate = loadCardAtStartup(loaded, starting, dir.path(), QLocale("ja_JP"));
    // Compared after trimming, because padding changes the bytes: "7" comes back as "   7". The
    // cell "1\r\n" is written as " 1  " and also trims to 1.
    for (int i = 0; i < Card::CellCount; ++i)
        QCOMPARE(trimmed(loaded.cell(i)), trimmed(card.cell(i)));
    QCOMPARE(savedDate, statusText(QDate::currentDate(), QLocale("ja_JP")));
}

void TestCardFile::saveThatWouldNotReadBackIsRefused_data()
{
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<QByteArray>("kept");

    QTest::newRow("a cell of five bytes") << QByteArray("12345") << QByteArray("12345");
    // The line end turns into a blank, so the cell still takes five bytes in its row although
    // trimming would leave four.
    QTest::newRow("a cell of five bytes and a line end")
        << QByteArray("1234\n") << QByteArray("1234\n");
    // The cell itself fits. It is the row in [Numbers] that would not read back, so the check must
    // cover kept texts too.
    QTest::newRow("a mark whose number has five bytes")
        << QByteArray(" ** ") << QByteArray("12345");
}

// The card file's fields are four bytes; a save that would give back another card than the one
// written replaces nothing, and the error says which cell.
void TestCardFile::saveThatWouldNotReadBackIsRefused()
{
    QFETCH(QByteArray, cell);
    QFETCH(QByteArray, kept);

    QTemporaryDir dir;
    const QByteArray before = "[Mine]\r\nk=v\r\n[RegStatus]\r\nregistered=0\r\n";
    writeAll(dir.filePath("QUORVEL.ini"), before);
    Card card = importedExampleCard();
    // Column 3 and row 2 count from zero. The message expected below counts from one and names the
    // row first: row 3, column 4.
    card.setCell(3, 2, cell.toStdString());
    card.setKeptText(3, 2, kept.toStdString());

    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    try {
        closeCardFile(card, prompts, dir.path(), QLocale("ja_JP"));
        // Reached only if no exception came. QFAIL records the failure and returns from the test.
        QFAIL("the save went through");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(dir.filePath("QUORVEL.ini") + " に書き込めません"),
                 qPrintable(error.message()));
        QVERIFY2(error.message().contains("3 行 4 列"), qPrintable(error.message()));
    }
    QCOMPARE(readAll(dir.filePath("QUORVEL.ini")), before);
    // Hidden files are listed too, so a temporary file left behind by the refused save would be
    // noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QUORVEL.ini"});
}

// A card file with its numbers section twice (joined from two files by hand, say): a save of a
// card without known numbers leaves neither, so that the marks it loads are the card's own.
void TestCardFile::saveLeavesNoOldNumbersBehind()
{
    QTemporaryDir dir;
    QByteArray numbers = "[Numbers]\r\n";
    for (int row = 0; row < Card::Size; ++row)
        numbers += QByteArray::number(row) + "=|  99|  99|  99|  99|  99|  99|  99|  99|  99|\r\n";
    // The two sections are apart, with a foreign one between them, so removing just the first or a
    // single run of lines would not do.
    writeAll(dir.filePath("QUORVEL.ini"), numbers + "[Mine]\r\nk=v\r\n" + numbers);

    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    closeCardFile(exampleCard(), prompts, dir.path(), QLocale("ja_JP"));

    const QByteArray after = readAll(dir.filePath("QUORVEL.ini"));
    QVERIFY2(!after.contains("[Numbers]"), after.constData());
    const Card loaded = CardFile::read(dir.path()).card();
    // (2, 0) is a mark in the example card. Had an old section survived, the kept text here could
    // have been 99.
    QCOMPARE(loaded.keptText(2, 0), std::string(" ** "));
}

void TestCardFile::ownValuesReadBackAsThemselves_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("a card with numbers, among other keys")
        << QByteArray("[Mine]\r\nk=v\r\n[RowData]\r\n0=|   3|  15| ** |\r\n[Numbers]\r\n"
                      "0=|   3|  15|  22|\r\n[RegStatus]\r\nregistered=1\r\n[DateStatus]\r\n"
                      "LastUpDate=2024/03/09\r\n");
    // Taken out of their outer marks, these values end in blanks, begin and end with blanks, or
    // are themselves in marks. Written back bare, each would read as something shorter.
    QTest::newRow("values read between quotation marks")
        << QByteArray("[RowData]\r\n0=\"|  \"\r\n1=' \"x\" '\r\n2=\"'y'\"\r\n[RegStatus]\r\n"
                      "registered='1'\r\n[DateStatus]\r\nLastUpDate=\" 2024/03/09\"\r\n");
    QTest::newRow("no card, no rows") << QByteArray("[RegStatus]\r\nregistered=0\r\n");
}

// What an initialise keeps of a card file: its own values alone, which read back as themselves.
void TestCardFile::ownValuesReadBackAsThemselves()
{
    QFETCH(QByteArray, text);
    const CardFile file = CardFile::fromText(std::string_view(text.constData(), text.size()));
    const std::string own = file.ownValuesText();
    // The copy is made from the card file's own keys; foreign sections must not get into it.
    QVERIFY(!QByteArray::fromStdString(own).contains("[Mine]"));
    const CardFile copy = CardFile::fromText(own);
    QCOMPARE(copy.holdsCard(), file.holdsCard());
    QCOMPARE(copy.savedDateText(), file.savedDateText());
    for (int row = 0; row < Card::Size; ++row) {
        // The stored texts are compared, not the cells, since cutting a row into fields could hide
        // a difference in its bytes.
        QCOMPARE(copy.storedRowText(row), file.storedRowText(row));
        QCOMPARE(copy.storedNumbersText(row), file.storedNumbersText(row));
    }
}

void TestCardFile::closeFlowAsksInOrder_data()
{
    // Two values of fileAfter are signals and not contents: empty means that the file must be
    // unchanged, and "save" that the expected text is put together in the test, because it holds
    // today's date.
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QByteArray>("fileAfter"); // empty: unchanged

    const QString save = "INIFILEに保存しますか？";
    const QString init = "INIFILEを初期化しますか？";
    const QString leave = "INIFILEを変更しません。";
    QTest::newRow("save") << QList<Answer>{Answer::Yes} << QStringList{save} << QByteArray("save");
    QTest::newRow("initialise") << QList<Answer>{Answer::No, Answer::Yes} << QStringList{save, init}
                                << QByteArray("[Mine]\r\nk=v\r\n[RegStatus]\r\nregistered=0\r\n");
    // Closing a question counts as No, so the next question still comes and nothing is saved by
    // accident.
    QTest::newRow("close box, then initialise")
        << QList<Answer>{Answer::Closed, Answer::Yes} << QStringList{save, init}
        << QByteArray("[Mine]\r\nk=v\r\n[RegStatus]\r\nregistered=0\r\n");
    // After two refusals a third box only informs that the file is left alone. It takes no answer,
    // so two answers serve three boxes.
    QTest::newRow("leave") << QList<Answer>{Answer::No, Answer::No}
                           << QStringList{save, init, leave} << QByteArray();
    QTest::newRow("leave by close boxes") << QList<Answer>{Answer::Closed, Answer::Closed}
                                          << QStringList{save, init, leave} << QByteArray();
}

void TestCardFile::closeFlowAsksInOrder()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QByteArray, fileAfter);

    QTemporaryDir dir;
    const QByteArray before =
        "[RowData]\r\n0=|  11|\r\n[Mine]\r\nk=v\r\n[RegStatus]\r\nregistered=1\r\n"
        "[DateStatus]\r\nLastUpDate=2024/03/09\r\n";
    writeAll(dir.filePath("QUORVEL.ini"), before);

    FakePrompts prompts;
    prompts.setAnswers(answers);
    closeCardFile(exampleCard(), prompts, dir.path(), QLocale("ja_JP"));

    QCOMPARE(prompts.dialogTexts(), asked);
    QVERIFY(prompts.shown.front().startsWith("question: "));
    // Three texts mean that the last one was the notice; with one or two, the last box was still a
    // question.
    QVERIFY(prompts.shown.back().startsWith(asked.size() == 3 ? "information: " : "question: "));
    // No answer is left over, so the flow asked as many questions as the row foresees.
    QVERIFY(prompts.answers.empty());
    const QByteArray after = readAll(dir.filePath("QUORVEL.ini"));
    if (fileAfter.isEmpty())
        QCOMPARE(after, before);
    else if (fileAfter == "save")
        QCOMPARE(after, exampleRowSection() +
                            "[Mine]\r\nk=v\r\n[RegStatus]\r\nregistered=1\r\n[DateStatus]\r\n"
                            "LastUpDate=" +
                            QByteArray::fromStdString(
                                toCp932(formatSavedDate(QDate::currentDate(), QLocale("ja_JP")))) +
                            "\r\n");
    else
        QCOMPARE(after, fileAfter);
    // Whichever way was taken, the folder holds the one card file and nothing beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"QUORVEL.ini"});
}

void TestCardFile::saveKeepsForeignLinesAndFileName()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Quorvel.ini");
    writeAll(path, "; written by hand\r\n[Notes]\r\nwho=me\r\n\r\n[RowData]\r\n0=old\r\n");
    // The group may read the file, which a newly created private file would not allow. The save
    // has to carry these bits over.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    closeCardFile(exampleCard(), prompts, dir.path(), QLocale("ja_JP"));

    // The file found keeps its own spelling; no QUORVEL.ini appears next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Quorvel.ini"});
    const QByteArray after = readAll(path);
    QVERIFY(
        after.startsWith("; written by hand\r\n[Notes]\r\nwho=me\r\n\r\n[RowData]\r\n0=|   3|"));
    QVERIFY(after.contains("\r\n8=|   6|  17|"));
    // Qt reports the rights of the owner and those of the current user separately. The test owns
    // the file, so both sets are expected; the mask keeps the permission bits alone.
    QCOMPARE(QFile::permissions(path) & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadUser | QFile::WriteUser |
                                                    QFile::ReadGroup);
}

// A save writes no marks around its own values, and every line of others stays byte for byte,
// quoted or not.
void TestCardFile::saveKeepsQuotedLinesAndWritesNoMarks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QUORVEL.ini");
    // Holds a quoted value, blanks around the equals sign and at the line's end, and a mark that
    // is never closed. Writing parsed values back would alter all three lines.
    const QByteArray others = "[Notes]\r\nwho=\"me\"\r\nwhat = ' a b '  \r\nhalf=\"open\r\n";
    writeAll(path, others + "[RowData]\r\n0=\"|   1|\"\r\n[RegStatus]\r\nregistered='1'\r\n");

    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    closeCardFile(exampleCard(), prompts, dir.path(), QLocale("ja_JP"));

    const QByteArray after = readAll(path);
    // The old quoted row is replaced in its place, while the lines before it stay as they were.
    QVERIFY(after.startsWith(others + "[RowData]\r\n0=|   3|  15| ** |  31|"));
    QVERIFY(after.contains("\r\n[RegStatus]\r\nregistered=1\r\n"));
    // Looks only behind the foreign lines, as those contain marks of their own.
    QVERIFY(!after.mid(others.size()).contains('"'));
    QVERIFY(!after.mid(others.size()).contains('\''));

    Card loaded;
    FakePrompts starting;
    loadCardAtStartup(loaded, starting, dir.path(), QLocale("ja_JP"));
    QVERIFY(starting.shown.isEmpty());
    QCOMPARE(rowsOf(loaded), rowsOf(exampleCard()));
}

void TestCardFile::saveWritesThroughSymbolicLink()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("real"));
    writeAll(dir.filePath("real/target.ini"), "[Mine]\r\nk=v\r\n");
    QVERIFY(QFile::link(dir.filePath("real/target.ini"), dir.filePath("QUORVEL.ini")));

    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    closeCardFile(exampleCard(), prompts, dir.path(), QLocale("ja_JP"));

    // Renaming a new file onto the link itself would turn it into an ordinary file and leave the
    // target old. The link must survive and its target hold the card.
    QVERIFY(QFileInfo(dir.filePath("QUORVEL.ini")).isSymLink());
    QVERIFY(readAll(dir.filePath("real/target.ini")).startsWith("[Mine]\r\nk=v\r\n[RowData]\r\n"));
}

void TestCardFile::cardFileThatIsAFolderFailsTheSave()
{
    QTemporaryDir dir;
    // The name differs in case from the one a save would choose, so the error must name the entry
    // found in the folder.
    QVERIFY(QDir(dir.path()).mkdir("quorvel.INI"));
    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    try {
        closeCardFile(exampleCard(), prompts, dir.path(), QLocale("ja_JP"));
        QFAIL("the save into a folder succeeded");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), dir.filePath("quorvel.INI") + " に書き込めません");
    }
    QVERIFY(QFileInfo(dir.filePath("quorvel.INI")).isDir());
}

void TestCardFile::danglingLinkFailsTheSave()
{
    QTemporaryDir dir;
    QVERIFY(QFile::link(dir.filePath("gone/nowhere.ini"), dir.filePath("QUORVEL.ini")));
    FakePrompts prompts;
    // No, then Yes takes the way of initialising, so it is covered that this way fails as a save
    // does.
    prompts.setAnswers({Answer::No, Answer::Yes});
    QVERIFY_THROWS_EXCEPTION(AppError,
                             closeCardFile(Card(), prompts, dir.path(), QLocale("ja_JP")));
    // The missing folder the link points to must not be created on the way.
    QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
}

void TestCardFile::fullDiskLeavesOldFileWhole()
{
    // A file size limit makes every write past it fail as a full disk would.
    QTemporaryDir dir;
    const QByteArray before = "[RegStatus]\r\nregistered=0\r\n";
    writeAll(dir.filePath("QUORVEL.ini"), before);

    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    bool failed = false;
    {
        // The nine rows alone come to 450 bytes, so the new text cannot fit within 100. The inner
        // block ends the limit before the test reads files back and reports.
        const FileSizeLimit limit(100);
        QVERIFY(limit.isInForce());
        // The exception is caught inside the block and only noted, so the checks run after the
        // limit is lifted.
        try {
            closeCardFile(exampleCard(), prompts, dir.path(), QLocale("ja_JP"));
        } catch (const AppError &error) {
            failed = error.message().endsWith(" に書き込めません");
        }
    }

    QVERIFY(failed);
    QCOMPARE(readAll(dir.filePath("QUORVEL.ini")), before);
    // A half-written temporary file must be gone too, hidden or not.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QUORVEL.ini"});
}

void TestCardFile::readOnlyCardFileIsNotReplaced()
{
    // Root passes over permission bits, so the refusal can only be seen without its rights. A
    // failed check inside the lambda returns from the lambda, not from the test slot.
    runUnprivileged([] {
        QTemporaryDir dir;
        const QString path = dir.filePath("QUORVEL.ini");
        const QByteArray before = "[RegStatus]\r\nregistered=0\r\n";
        writeAll(path, before);
        // The folder still allows writing, so a rename could replace the file in spite of its
        // mode. The save has to respect the file's own permission.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));

        FakePrompts prompts;
        prompts.setAnswers({Answer::Yes});
        QVERIFY_THROWS_EXCEPTION(AppError, closeCardFile(exampleCard(), prompts, dir.path()));
        QCOMPARE(readAll(path), before);
    });
}

void TestCardFile::readOnlyFolderFailsTheSave()
{
    runUnprivileged([] {
        QTemporaryDir dir;
        const QByteArray before = "[RegStatus]\r\nregistered=0\r\n";
        writeAll(dir.filePath("QUORVEL.ini"), before);
        // Reading and entering the folder stay allowed, so the card file is found and read;
        // creating or renaming an entry is what fails.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                      QFile::ReadUser | QFile::ExeUser));

        FakePrompts prompts;
        prompts.setAnswers({Answer::Yes});
        QVERIFY_THROWS_EXCEPTION(AppError, closeCardFile(exampleCard(), prompts, dir.path()));
        // Write permission is given back so that the temporary folder can be removed at the end.
        QVERIFY(QFile::setPermissions(dir.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(readAll(dir.filePath("QUORVEL.ini")), before);
    });
}

void TestCardFile::exampleCardTextImports()
{
    Card card;
    importCardText(card, Fixtures + "/example-card.txt");
    // The corners show that rows and columns are not swapped, and the centre that the free square
    // arrives as a mark.
    QCOMPARE(card.cell(0, 0), std::string("   3"));
    QCOMPARE(card.cell(8, 0), std::string("  89"));
    QCOMPARE(card.cell(4, 4), std::string(HitMarker));
    QCOMPARE(card.cell(8, 8), std::string("  87"));
    QCOMPARE(card.cell(2, 2), std::string("  27"));
}

void TestCardFile::importLines_data()
{
    QTest::addColumn<QByteArray>("file");
    // In this form a bar stands before each cell and after the last. "|   1|||||||||" is one cell
    // of text and eight empty ones, and an empty row is ten bars.
    QTest::addColumn<QStringList>("rows"); // as rowsOf gives them; rows not listed are empty

    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("no card line") << QByteArray("title\r\nnotes\r\n") << QStringList{};
    QTest::newRow("CR only") << QByteArray("|   1|\r|   2|\r")
                             << QStringList{"|   1|||||||||", "|   2|||||||||"};
    QTest::newRow("LF only") << QByteArray("|   1|\n|   2|\n")
                             << QStringList{"|   1|||||||||", "|   2|||||||||"};
    // The LF ends the first line and the CR an empty one. That has no bar and is skipped, so the
    // rows still follow each other.
    QTest::newRow("LF CR is two line ends")
        << QByteArray("|   1|\n\r|   2|") << QStringList{"|   1|||||||||", "|   2|||||||||"};
    QTest::newRow("title and note ended by LF")
        << QByteArray("title\n|  10|  20\nnote\n") << QStringList{"|  10|  20||||||||"};
    // What stands before the end character is kept, so its line gives a cell of two blanks, and
    // the third line is never reached. The literal is split because the 2 would otherwise belong
    // to the hex escape.
    QTest::newRow("Ctrl-Z ends the text") << QByteArray("|   1|\r\n|  \x1a"
                                                        "2|\r\n|   3|\r\n")
                                          << QStringList{"|   1|||||||||", "|  |||||||||"};
    // A bar anywhere makes a card line, but fields go by position. In "x 2|" the first field is
    // bytes 1 to 4, of which three exist, so the cell is " 2|" with its bar.
    QTest::newRow("lines without a bar skipped") << QByteArray("a\r\n| 1\r\nb\r\n\r\nx 2|\r\n")
                                                 << QStringList{"| 1|||||||||", "| 2||||||||||"};
    // The word must fill the field exactly; lower case or three letters stay as the text they are.
    QTest::newRow("FREE only in capitals, whole")
        << QByteArray("|FREE|free|FRE |FRE") << QStringList{"| ** |free|FRE |FRE||||||"};
    QTest::newRow("last line without line end")
        << QByteArray("\r\n|  10|") << QStringList{"|  10|||||||||"};
    // The card has nine rows, and the tenth card line is ignored without an error.
    QTest::newRow("more than nine card lines")
        << QByteArray("|0\r\n|1\r\n|2\r\n|3\r\n|4\r\n|5\r\n|6\r\n|7\r\n|8\r\n|9\r\n")
        << QStringList{"|0|||||||||", "|1|||||||||", "|2|||||||||", "|3|||||||||", "|4|||||||||",
                       "|5|||||||||", "|6|||||||||", "|7|||||||||", "|8|||||||||"};
    // Bytes are searched, not characters: 0x7c counts as a bar even as the second half of a
    // character. The first field is then bytes 1 to 4, "|abc", and the d falls on the place
    // between two fields.
    QTest::newRow("bar as a trail byte")
        << QByteArray("\x83|abcd") << QStringList{"||abc|||||||||"};
}

void TestCardFile::importLines()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);

    QTemporaryDir dir;
    writeAll(dir.filePath("card.txt"), file);
    Card card = exampleCard(); // every cell must come from the file
    importCardText(card, dir.filePath("card.txt"));

    QStringList expected = rows;
    // Rows that the file does not give must be empty, so the missing ones are filled in instead of
    // being left out of the comparison.
    while (expected.size() < Card::Size)
        expected << "||||||||||";
    QCOMPARE(rowsOf(card), expected);
}

void TestCardFile::lineEndTwinsImportTheSameCard_data()
{
    QTest::addColumn<QByteArray>("file");

    const QByteArray crLf = exampleCardTextFileText();
    QByteArray lf = crLf, cr = crLf, mixed = crLf;
    lf.replace("\r\n", "\n");
    cr.replace("\r\n", "\r");
    // Each row with another line end; the last without one.
    const QList<QByteArray> lines = crLf.split('\n');
    mixed.clear();
    const QByteArray ends[] = {"\r\n", "\n", "\r"};
    // The last piece of the split, behind the final LF, is left out. The others lose their CR and
    // get the three line ends in turn by i % 3; the last line gets none.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        mixed += lines[i].chopped(1) + (i + 2 < lines.size() ? ends[i % 3] : QByteArray());
    QTest::newRow("CR LF") << crLf;
    QTest::newRow("LF") << lf;
    QTest::newRow("CR") << cr;
    QTest::newRow("mixed, no final line end") << mixed;
}

// A card text file written with the line ends of Linux, of old Mac OS or of Windows gives the
// same card.
void TestCardFile::lineEndTwinsImportTheSameCard()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    writeAll(dir.filePath("card.txt"), file);
    Card card;
    importCardText(card, dir.filePath("card.txt"));
    QCOMPARE(rowsOf(card), rowsOf(exampleCard()));
}

void TestCardFile::longLineKeepsItsFields()
{
    // A first line far longer than any read block, with its only bar at its very end.
    QTemporaryDir dir;
    QByteArray line(3 * 1024 * 1024, 'x');
    // Ten bytes replace ten, so the length stays 3 MiB. The first two fields get numbers and the
    // later ones are made of x.
    line.replace(0, 10, "|  42|  43");
    line.append('|');
    writeAll(dir.filePath("long.txt"), line + "\r\n|   5|\r\n");
    Card card;
    importCardText(card, dir.filePath("long.txt"));
    QCOMPARE(card.cell(0, 0), std::string("  42"));
    QCOMPARE(card.cell(1, 0), std::string("  43"));
    // Column 8 is bytes 41 to 44 of the line; everything behind them is read over.
    QCOMPARE(card.cell(8, 0), std::string("xxxx"));
    // The next card line must become row 1, which shows that the end of the long line was found
    // and not lost between two reads.
    QCOMPARE(card.cell(0, 1), std::string("   5"));
}

void TestCardFile::importFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // The folder exists and only the file is missing, which has a message of its own. A fault in
    // the path leading there is reported as a bad name.
    QTest::newRow("missing file") << "missing.txt"
                                  << "ファイルが見つかりません";
    // The name the user gave is at fault, not a file that went missing.
    QTest::newRow("missing folder") << "nowhere/card.txt"
                                    << "不正なファイル名です";
    // The dialog shows a name that is not UTF-8 with replacement characters; the file exists,
    // but not under the name it shows.
    QTest::newRow("name not UTF-8") << QFile::decodeName("caf\xe9.txt") << "不正なファイル名です";
    QTest::newRow("file used as folder") << "plain.txt/card.txt"
                                         << "不正なファイル名です";
    // 300 bytes are more than the 255 that common Linux file systems allow in a name.
    QTest::newRow("name too long") << QString(300, 'n') << "不正なファイル名です";
    // A folder can be opened on Linux but not read as a file; the message is the one for refused
    // access.
    QTest::newRow("folder") << "folder"
                            << "ファイルへのアクセスが拒否されました";
}

void TestCardFile::importFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    QTemporaryDir dir;
    writeAll(dir.filePath("plain.txt"), "|   1|\r\n");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    // QTemporaryDir cannot remove a name that it reads with replacement characters.
    const QByteArray latin1Name = QFile::encodeName(dir.path()) + "/caf\xe9.txt";
    // The file is made with the system call, because a QString cannot carry this byte: Qt would
    // write the name in UTF-8.
    const int latin1Named = ::open(latin1Name.constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(latin1Named >= 0);
    ::close(latin1Named);
    // Declared after the temporary folder and so run before its destructor, which then finds the
    // folder without this entry.
    const auto removeLatin1Named = qScopeGuard([&] { ::unlink(latin1Name.constData()); });
    Card card = exampleCard();
    try {
        importCardText(card, dir.filePath(name));
        QFAIL("the import succeeded");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), message);
    }
    // The card was full before, so this shows that a failed import leaves the cells as they were
    // and does not clear them first.
    QCOMPARE(rowsOf(card), rowsOf(exampleCard()));
}

void TestCardFile::unreadableCardTextFileIsRefused()
{
    runUnprivileged([] {
        QTemporaryDir dir;
        writeAll(dir.filePath("card.txt"), "|   1|\r\n");
        // The owner may write but not read, so the file is found and opening it for reading is
        // refused.
        QVERIFY(QFile::setPermissions(dir.filePath("card.txt"), QFile::WriteOwner));
        Card card;
        try {
            importCardText(card, dir.filePath("card.txt"));
            QFAIL("the import succeeded");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), QString("ファイルへのアクセスが拒否されました"));
        }
        // An error without a text of its own is shown with its number, so that it can still be
        // looked up.
        QCOMPARE(fileErrorMessage(EIO), QString("I/O エラー (%1)").arg(EIO));
    });
}

void TestCardFile::saveErrorNamesTheCardFileFound_data()
{
    QTest::addColumn<QString>("existing"); // the card file's name; empty for none
    QTest::addColumn<int>("folderMode");   // the folder's permission bits during the save
    QTest::addColumn<bool>("flushFails");  // the folder's flush after the rename
    QTest::addColumn<QString>("named");
    QTest::addColumn<bool>("unlisted"); // the message says the folder cannot be read
    // 0500 allows listing and entering but no new entry: the file is found under its own spelling
    // and the write fails.
    QTest::newRow("read-only folder") << "Quorvel.ini" << 0500 << false << "Quorvel.ini" << false;
    QTest::newRow("read-only folder without a card file")
        << "" << 0500 << false << "QUORVEL.ini" << false;
    // The folder allows everything and the failure comes from the file system object, after the
    // new file has taken its place.
    QTest::newRow("folder flush fails") << "Quorvel.ini" << 0700 << true << "Quorvel.ini" << false;
    // The names cannot be listed, so the file is not found: a new one beside it would split the
    // card in two.
    QTest::newRow("folder without read permission")
        << "Quorvel.ini" << 0300 << false << "QUORVEL.ini" << true;
}

void TestCardFile::saveErrorNamesTheCardFileFound()
{
    QFETCH(QString, existing);
    QFETCH(int, folderMode);
    QFETCH(bool, flushFails);
    QFETCH(QString, named);
    QFETCH(bool, unlisted);
    runUnprivileged([&] {
        QTemporaryDir dir;
        const QByteArray before = "[Mine]\r\nk=v\r\n";
        if (!existing.isEmpty())
            writeAll(dir.filePath(existing), before);
        // The mode is changed after the old file was written; with 0500 it could no longer be
        // created.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(folderMode)) == 0);
        const auto openUp = [&] { ::chmod(QFile::encodeName(dir.path()).constData(), 0700); };
        // Gives the rights back even when a check leaves the lambda early. It is declared after
        // the folder, so it runs before the folder is removed.
        const auto restore = qScopeGuard(openUp);
        RecordingFileSystem files;
        // A nonzero result makes the operation fail with that error code, and zero lets it go on.
        // Only the flush is made to fail, and only in the row that asks for it.
        files.failWith = [&](const FileOp &op) {
            return flushFails && op.kind == FileOp::Kind::Fsync ? EIO : 0;
        };
        // Stays empty if the save succeeds, so the comparison with the expected message also
        // catches a missing error.
        QString message;
        try {
            saveCardFile(exampleCard(), dir.path(), QLocale("ja_JP"), files);
        } catch (const AppError &error) {
            message = error.message();
        }
        QString expected = dir.filePath(named) + " に書き込めません";
        if (unlisted)
            expected += "（フォルダー " + dir.path() + " を読み取れません）";
        QCOMPARE(message, expected);

        // The folder must be readable again before it can be listed; the guard above would come
        // too late for that.
        openUp();
        // Nothing new in the folder; the old file is as it was unless only the flush failed.
        const QStringList entries = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(entries, existing.isEmpty() ? QStringList() : QStringList{existing});
        // When only the flush fails, the rename is already done and the file holds the new card,
        // so the old bytes are not expected.
        if (!existing.isEmpty() && !flushFails)
            QCOMPARE(readAll(dir.filePath(existing)), before);
    });
}

void TestCardFile::unreadableFolderIsSaidFirstAndRefusesTheSave()
{
    runUnprivileged([] {
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        writeAll(dir.filePath("Quorvel.ini"), exampleCardFileText());
        writeAll(elsewhere.filePath("card.txt"), exampleCardTextFileText());
        // Without any right on the folder, neither its names nor its files can be reached, though
        // the card file is in it.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0) == 0);
        const auto openUp = [&] { ::chmod(QFile::encodeName(dir.path()).constData(), 0700); };
        const auto restore = qScopeGuard(openUp);

        // The card file is there but cannot be read: the folder is named first, then the import
        // is offered as for any file without a card.
        FakePrompts prompts;
        // The text file is in a second folder that stays readable, so the import itself can
        // succeed.
        prompts.chosenFile = elsewhere.filePath("card.txt");
        Card card;
        loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
        // The order matters: the user learns first that the folder could not be read, and only
        // then that no card data was found.
        QCOMPARE(prompts.shown,
                 QStringList({"error: フォルダー " + dir.path() + " を読み取れません.",
                              "confirmation: INIFILEにビンゴデータがありません。", "open"}));

        // The imported card is not saved over the card file it never saw.
        prompts.clearShown();
        // The user agrees to save, and the save must still refuse. Otherwise the imported card
        // would stand beside or replace a card that could not be seen.
        prompts.setAnswers({Answer::Yes});
        QString message;
        try {
            closeCardFile(card, prompts, dir.path(), QLocale("ja_JP"));
        } catch (const AppError &error) {
            message = error.message();
        }
        QCOMPARE(message, dir.filePath("QUORVEL.ini") + " に書き込めません（フォルダー " +
                              dir.path() + " を読み取れません）");
        // Opens the folder to prove that the old file is the only one there and has its old bytes.
        openUp();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Quorvel.ini"});
        QCOMPARE(readAll(dir.filePath("Quorvel.ini")), exampleCardFileText());
    });
}

void TestCardFile::noCardFileOffersImport()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    writeAll(elsewhere.filePath("card.txt"), exampleCardTextFileText());
    FakePrompts prompts;
    prompts.chosenFile = elsewhere.filePath("card.txt");
    Card card;
    const std::string savedDate = loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));

    // The notice comes before the file dialog, and no error is shown: an empty folder is an
    // ordinary first start.
    QCOMPARE(prompts.shown,
             QStringList({"confirmation: INIFILEにビンゴデータがありません。", "open"}));
    // The free square of the text form is the marked centre of the card file's form.
    QCOMPARE(rowsOf(card), rowsOf(exampleCard()));
    // An imported card has not been saved yet, so there is no date to show.
    QCOMPARE(savedDate, std::string());
    QVERIFY(QDir(dir.path()).isEmpty()); // the load writes nothing
}

void TestCardFile::cancelledImportLeavesCardEmpty()
{
    // An initialised card file holds no card either.
    QTemporaryDir dir;
    // A flag of 0 means no card, so the import is offered. With a flag of 1 and no rows, the load
    // would have filled the first column with "000".
    writeAll(dir.filePath("QUORVEL.ini"), "[RegStatus]\r\nregistered=0\r\n");
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    // The dialog came up once and is not offered again after no file was chosen.
    QCOMPARE(prompts.fileDialogs(), 1);
    for (int i = 0; i < Card::CellCount; ++i)
        QVERIFY(card.cell(i).empty());
}

// Runs on a core application, as the dialogs are replaced by FakePrompts and no display is needed.
// The included moc file belongs to the class declared above in this source file.
QTEST_GUILESS_MAIN(TestCardFile)
#include "tst_cardfile.moc"
