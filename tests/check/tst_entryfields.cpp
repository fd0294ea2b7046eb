/*
 * Checks how an entry is split into fields and how one number is taken out of it. Text goes to
 * code page 932 bytes, is folded in width, split into fields and compared with the number. The
 * edits found are byte ranges, which a helper applies before converting back. A card matters
 * because a cell text that stands as a field of its own is kept whole, even with a blank or hyphen
 * inside. Most tests read rows from a table, while one builds thousands of entries and compares
 * the fields before and after a removal. No state is shared between tests.
 */
#include "card/card.h"
#include "card/cp932.h"
#include "card/widthfold.h"
#include "check/entrybytes.h"
#include "check/entryfields.h"

#include <functional>
#include <QtTest>

namespace
{

// The fold works on code page bytes, so the text makes a round trip through them. A character that
// the code page lacks would be changed by the conversion alone, so only text that survives the
// trip tells anything about the fold.
QString folded(const QString &text)
{
    return fromCp932(foldedWidth(toCp932(text)));
}

// entry with the edits that editsWithout gives for number.
QString without(const QString &entry, const QString &number, const Card &card = {})
{
    // The edits count bytes of this string, not characters of entry: a kanji is one QChar but two
    // bytes here. The pieces are therefore cut from the bytes and converted back only once they
    // are joined.
    const std::string bytes = toCp932(entry);
    std::string rest;
    std::size_t at = 0;
    // Each round copies what lies between the last edit and this one, then the replacement. This
    // needs the edits in ascending order and without overlap: edit.begin - at is unsigned and
    // would wrap round if an edit began before the last one ended.
    for (const EntryEdit &edit : editsWithout(bytes, toCp932(number), WholeCellTexts(card))) {
        rest += bytes.substr(at, edit.begin - at);
        rest += edit.replacement;
        at = edit.end;
    }
    // What follows the last edit is kept. With no edits at all, at is still 0 and the whole entry
    // comes back unchanged.
    return fromCp932(rest + bytes.substr(at));
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the test of the same name, which then runs once per row.
class TestEntryFields : public QObject
{
    Q_OBJECT

private slots:
    void foldsFullWidthAsciiAsCompatibilityDoes();
    void foldsHalfWidthKatakanaAsCompatibilityDoes();
    void foldsNothingElse_data();
    void foldsNothingElse();
    void removesANumberFromTheEntry_data();
    void removesANumberFromTheEntry();
    void removalKeepsACellWithABlankInsideWhole();
    void removalLeavesTheOtherFieldsAsTheyWere_data();
    void removalLeavesTheOtherFieldsAsTheyWere();
    void removalNeverJoinsOrPartsTheFieldsLeft();
    void removalKeepsACellTextWhole();
    void circledNumbersAreReadBeforeConversion_data();
    void circledNumbersAreReadBeforeConversion();
    void entryWithoutNumberKeepsTheRestAsTyped_data();
    void entryWithoutNumberKeepsTheRestAsTyped();
};

void TestEntryFields::foldsFullWidthAsciiAsCompatibilityDoes()
{
    // Compatibility normalisation is the reference for these characters, one by one; the fold
    // works on the code page's bytes.
    for (char16_t c = 0xFF01; c <= 0xFF5E; ++c) {
        // The range mirrors ASCII 0x21 to 0x7E at a fixed distance of 0xFEE0: U+FF21, the wide A,
        // becomes U+0041.
        const QString wide(QChar{c});
        QCOMPARE(folded(wide), wide.normalized(QString::NormalizationForm_KC));
        QCOMPARE(folded(wide).size(), 1);
    }
    // The ideographic space lies outside the range above, so it needs its own check.
    QCOMPARE(folded(QStringLiteral("\u3000")), QStringLiteral(" "));
}

void TestEntryFields::foldsHalfWidthKatakanaAsCompatibilityDoes()
{
    // The range stops before the sound marks U+FF9E and U+FF9F. Normalisation turns those into
    // combining marks, while the fold gives the spacing ones, so they can't be compared this way.
    for (char16_t c = 0xFF61; c <= 0xFF9D; ++c) {
        const QString narrow(QChar{c});
        QCOMPARE(folded(narrow), narrow.normalized(QString::NormalizationForm_KC));
        // With a sound mark: the joined letter where the code page holds it, else the letter and
        // the full-width mark.
        for (const char16_t mark : {u'\uFF9E', u'\uFF9F'}) {
            // Three cases arise. ｶ with ﾞ joins to ガ, which the code page holds. ｱ with ﾞ stays
            // two characters, so ア゛ is expected. ﾜ with ﾞ joins to ヷ in Unicode, but that doesn't
            // survive the round trip, so ワ゛ is expected.
            const QString joined = (narrow + QChar{mark}).normalized(QString::NormalizationForm_KC);
            const QString expected = joined.size() == 1 && fromCp932(toCp932(joined)) == joined
                                         ? joined
                                         : folded(narrow) + (mark == u'\uFF9E' ? u'゛' : u'゜');
            QCOMPARE(folded(narrow + QChar{mark}), expected);
        }
    }
    // In a run, each mark must join the letter just before it and leave the next letter alone:
    // eight characters become four.
    QCOMPARE(folded(QStringLiteral("ｳﾞｶﾞﾊﾟﾎﾟ")), QStringLiteral("ヴガパポ"));
    // Marks with no letter before them have nothing to join and become the full-width marks.
    QCOMPARE(folded(QStringLiteral("ﾞﾟ")), QStringLiteral("゛゜"));
}

void TestEntryFields::foldsNothingElse_data()
{
    // Each text must come back unchanged. Compatibility normalisation would go further, making ① a
    // 1 and ㍉ the two letters ミリ, so these rows mark where the fold stops following it.
    QTest::addColumn<QString>("text");
    QTest::newRow("circled digit") << QStringLiteral("①⑫");
    QTest::newRow("squared word") << QStringLiteral("㍉");
    QTest::newRow("full-width katakana and kanji") << QStringLiteral("ガ漢字");
    QTest::newRow("full-width yen and macron") << QStringLiteral("￥￣");
    QTest::newRow("ASCII and controls") << QStringLiteral("a1 ,\t\r\n~");
}

void TestEntryFields::foldsNothingElse()
{
    QFETCH(QString, text);
    QCOMPARE(folded(text), text);
}

void TestEntryFields::removesANumberFromTheEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("rest");

    // Commas alone, as the entry always was: the fields left joined by one comma each.
    QTest::newRow("middle") << "3,12,15"
                            << "12"
                            << "3,15";
    // There is no comma before the first field, so the one after it has to go instead.
    QTest::newRow("first") << "12,3"
                           << "12"
                           << "3";
    // The number is given padded with blanks, and must match the field without regard to them. The
    // blank after the field goes with it.
    QTest::newRow("last, with blanks") << "3, 12 "
                                       << "  12"
                                       << "3";
    // Every field equal to the number goes, not just the first, and no comma is left at the front.
    QTest::newRow("twice at the start") << "12,12,5"
                                        << "12"
                                        << "5";
    QTest::newRow("twice at the end") << "3,12,12"
                                      << "12"
                                      << "3";
    QTest::newRow("alone") << "12"
                           << "12"
                           << "";
    // The entry has four fields: 3, an empty one, 12 and another empty one. Without the 12 three
    // are left, which takes two commas.
    QTest::newRow("empty fields stay") << "3,,12,"
                                       << "12"
                                       << "3,,";
    QTest::newRow("not there") << "3,15"
                               << "99"
                               << "3,15";
    // Typed and pasted: found folded, the other separators kept as typed.
    QTest::newRow("full-width after ideographic comma") << "3、１５"
                                                        << "15"
                                                        << "3";
    // Only the separator next to the removed field goes. The full-width comma further on must not
    // turn into a plain one.
    QTest::newRow("full-width first") << "１５、3，7"
                                      << "15"
                                      << "3，7";
    QTest::newRow("between blanks") << "3 15 7"
                                    << "15"
                                    << "3 7";
    // The blanks before the removed first field go with it, but the one at the end belongs to what
    // is kept.
    QTest::newRow("blanks around kept") << "  12 15 "
                                        << "12"
                                        << "15 ";
    // A carriage return and line feed must go together. Taking one of the two would leave half a
    // line break between 3 and 7.
    QTest::newRow("line breaks") << "3\r\n15\r\n7"
                                 << "15"
                                 << "3\r\n7";
    // The number is folded as well as the entry, so a wide number from a card finds a narrow one
    // typed.
    QTest::newRow("full-width number in the card") << "3、15"
                                                   << "１５"
                                                   << "3";
    // Decorated as a chat writes it: the fields that read as the number go too.
    QTest::newRow("brackets one after the other") << "【12】【45】"
                                                  << "12"
                                                  << "【45】";
    QTest::newRow("the second of two brackets") << "【12】【45】"
                                                << "45"
                                                << "【12】";
    // Both #12 and B-12 read as 12 here, since this card has no cell with either text. Each takes
    // one separator along, which leaves 3・15.
    QTest::newRow("decorated, among new separators") << "3・#12・15；B-12"
                                                     << "12"
                                                     << "3・15";
    // The field 12番です！ reads as 12 and goes whole, with the blank before it. The time and the name
    // before it are other fields and stay.
    QTest::newRow("in a chat line") << "[20:01] 司会: 12番です！"
                                    << "12"
                                    << "[20:01] 司会:";
    QTest::newRow("a time is no number") << "20:01,3"
                                         << "20"
                                         << "20:01,3";
    // The hyphen alone doesn't decide: B-12 reads as 12 above, but with a digit before the hyphen
    // the field is neither 1 nor 9.
    QTest::newRow("a range is no number") << "1-9,3"
                                          << "9"
                                          << "1-9,3";
}

void TestEntryFields::removesANumberFromTheEntry()
{
    QFETCH(QString, entry);
    QFETCH(QString, number);
    QFETCH(QString, rest);
    QCOMPARE(without(entry, number), rest);
}

// The same entry is read with and without a cell that holds "A 1", to show that the card decides
// whether the blank splits it.
void TestEntryFields::removalKeepsACellWithABlankInsideWhole()
{
    Card card;
    card.setLoadedCell(0, 0, " A 1");
    card.setLoadedCell(1, 0, "   1");
    // "A 1" is that cell's number, one field: the 1 in it is not the other cell's 1.
    QCOMPARE(without(QStringLiteral("A 1,1"), QStringLiteral("1"), card), QStringLiteral("A 1"));
    // The number carries the cell's leading blank, which must not keep it from matching the field.
    QCOMPARE(without(QStringLiteral("A 1,1"), QStringLiteral(" A 1"), card), QStringLiteral("1"));
    // Without such a cell the blank splits.
    QCOMPARE(without(QStringLiteral("A 1,1"), QStringLiteral("1")), QStringLiteral("A"));
}

void TestEntryFields::removalKeepsACellTextWhole()
{
    Card card;
    card.setLoadedCell(0, 0, "B-12");
    card.setLoadedCell(1, 0, "  12");
    // "B-12" is that cell's own text, not a 12 decorated.
    QCOMPARE(without(QStringLiteral("B-12,12,【12】"), QStringLiteral("12"), card),
             QStringLiteral("B-12"));
    // The other way round, asking for B-12 must leave the plain 12 alone.
    QCOMPARE(without(QStringLiteral("B-12,12"), QStringLiteral("B-12"), card),
             QStringLiteral("12"));
    // On a card without it, it is a 12.
    QCOMPARE(without(QStringLiteral("B-12,12"), QStringLiteral("12")), QString());
}

void TestEntryFields::circledNumbersAreReadBeforeConversion_data()
{
    // The expected values are bytes because a character the code page lacks ends up as a
    // replacement mark, and converting back could not tell that mark from a typed one.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("bytes");

    // The code page has no circled numbers above twenty, so they must become digits before the
    // conversion loses them. The literal is split because a hex escape runs on through every hex
    // digit that follows: \x41 directly before 35 would be read as one escape.
    QTest::newRow("above twenty, as digits") << QStringLiteral("㉑、㉟ ㊱【㊿】")
                                             << QByteArray("21\x81\x41"
                                                           "35 36\x81\x79"
                                                           "50\x81\x7a");
    // These have codes of their own and need no digits put in. They stay circled in the bytes, and
    // the fold leaves them as they are too.
    QTest::newRow("up to twenty, the code page's own")
        << QStringLiteral("①⑫⑳") << QByteArray("\x87\x40\x87\x4b\x87\x53");
    // Written as digits, 1㉑ would read as 121, a number nobody typed. Beside a digit, narrow or
    // wide, the circled number therefore becomes a mark instead.
    QTest::newRow("beside a digit, as a mark")
        << QStringLiteral("1㉑ ㉑２") << QByteArray("1\x81\x48 \x81\x48\x82\x51");
    // As digits, ㉑㉒ would run together into 2122.
    QTest::newRow("beside another, as marks")
        << QStringLiteral("⑳㉑㉒") << QByteArray("\x87\x53\x81\x48\x81\x48");
    // The combining circle belongs to the character before it, so the two together give one mark,
    // not digits and a mark.
    QTest::newRow("with a mark of its own, as a mark")
        << QStringLiteral("㉑\u20dd") << QByteArray("\x81\x48");
    // The emoji is two UTF-16 units but still one character, and gives a single mark.
    QTest::newRow("other text as it converts")
        << QStringLiteral("12番です😀") << QByteArray("12\x94\xd4\x82\xc5\x82\xb7\x81\x48");
}

void TestEntryFields::circledNumbersAreReadBeforeConversion()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QByteArray::fromStdString(entryBytes(entry)), bytes);
}

// These rows take the number out of the text as typed. A round trip through the code page, as in
// the removal tests above, would lose ㉑ and the emoji even where they are not touched.
void TestEntryFields::entryWithoutNumberKeepsTheRestAsTyped_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("rest");

    QTest::newRow("full-width, ideographic space kept")
        << QStringLiteral("3、１３　14") << "13" << QStringLiteral("3　14");
    // One character the code page lacks, of two UTF-16 units; one that converts to no byte.
    QTest::newRow("emoji kept") << QStringLiteral("😀、１３　14") << "13" << QStringLiteral("😀　14");
    // The byte order mark takes a place in the text but none in the bytes, so a position counted
    // in bytes has to be moved by one to fit the text.
    QTest::newRow("byte order mark kept")
        << QStringLiteral("\ufeff13、14") << "14" << QStringLiteral("\ufeff13");
    // ㊺ is found as 45, while ㉑ must stay circled and not come back as the digits it was read as.
    QTest::newRow("circled number above twenty")
        << QStringLiteral("㉑、⑫ ㊺") << "45" << QStringLiteral("㉑、⑫");
    // ⑫ is found as 12 although its bytes are not digits. The ideographic comma goes with it and
    // the blank stays.
    QTest::newRow("circled number up to twenty")
        << QStringLiteral("㉑、⑫ ㊺") << "12" << QStringLiteral("㉑ ㊺");
    // 1㉑ reads as neither 21 nor 121, so only the typed 21 goes.
    QTest::newRow("circled number beside a digit is none")
        << QStringLiteral("1㉑,21") << "21" << QStringLiteral("1㉑");
    // か with a combining sound mark must stay two characters. Normalising the text would join them
    // into が and change what was typed.
    QTest::newRow("combining marks kept")
        << QStringLiteral("e\u0301、12、か\u3099") << "12" << QStringLiteral("e\u0301、か\u3099");
    QTest::newRow("nothing to take out")
        << QStringLiteral("㉑、😀") << "12" << QStringLiteral("㉑、😀");
}

void TestEntryFields::entryWithoutNumberKeepsTheRestAsTyped()
{
    QFETCH(QString, entry);
    QFETCH(QString, number);
    QFETCH(QString, rest);
    QCOMPARE(entryWithoutNumber(entry, toCp932(number), Card()), rest);
}

namespace
{

// A card whose cells hold texts, "1 2" among them: a whole cell that blanks do not split.
Card cardOf(const QStringList &texts)
{
    Card card;
    for (int i = 0; i < texts.size(); ++i)
        card.setLoadedCell(i, toCp932(texts[i]));
    return card;
}

// The fields of entry as a check reads them on card: each folded and trimmed.
QStringList fieldTexts(const QString &entry, const Card &card)
{
    // The fields are ranges in these bytes. Folding comes before trimming, so that an ideographic
    // space is already a plain blank when the ends are trimmed.
    const std::string bytes = toCp932(entry);
    QStringList texts;
    for (const EntryField &field : entryFields(bytes, WholeCellTexts(card)))
        texts << fromCp932(trimmed(
            foldedWidth(std::string_view(bytes).substr(field.begin, field.end - field.begin))));
    return texts;
}

} // namespace

void TestEntryFields::removalLeavesTheOtherFieldsAsTheyWere_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("rest");

    // The card holds "1 2", "1", "2", "3" and "5".
    QTest::newRow("first of three between blanks") << "5 1 2"
                                                   << "5"
                                                   << "1, 2";
    // Cutting out the 5 alone would leave 1 and 2 with only blanks between them, and the card
    // holds "1 2": two fields would have become one. A comma keeps them apart.
    QTest::newRow("middle of three between blanks") << "1 5 2"
                                                    << "5"
                                                    << "1, 2";
    // The comma can't simply go with the 5 here, as that too would leave "1 2".
    QTest::newRow("comma before, blank after") << "1,5 2"
                                               << "5"
                                               << "1, 2";
    // "1 2" was one field; with the comma gone it would be parted from the 3.
    QTest::newRow("a whole field and the next") << "1 2,5 3"
                                                << "5"
                                                << "1 2, 3";
    // The comma between 1 and 2 is already there, so no other is put in.
    QTest::newRow("nothing joins: as before") << "5 1,2"
                                              << "5"
                                              << "1,2";
    // Nothing goes, because with only a blank before the 5 this entry reads as 1, 2 and 5. "1 2"
    // is a whole field only where it stands by itself, as before the comma in the row above.
    QTest::newRow("the whole field itself") << "1 2 5"
                                            << "1 2"
                                            << "1 2 5";
}

// An unmark takes its number out of the entry; what is left reads as the same fields as before,
// so that the next check hits no other cell.
void TestEntryFields::removalLeavesTheOtherFieldsAsTheyWere()
{
    QFETCH(QString, entry);
    QFETCH(QString, number);
    QFETCH(QString, rest);
    const Card card = cardOf({"1 2", "1", "2", "3", "5"});
    QCOMPARE(without(entry, number, card), rest);
}

// Every entry of up to four of "1", "2", "5" and "1 2" with blanks and commas between them: taking
// out any number leaves exactly the other fields, in order.
void TestEntryFields::removalNeverJoinsOrPartsTheFieldsLeft()
{
    const Card card = cardOf({"1 2", "1", "2", "5"});
    const QStringList items = {"1", "2", "5", "1 2"};
    const QStringList separators = {" ", ",", ", ", "、"};
    int tried = 0;
    // The lambda calls itself by name, which needs a declared type rather than auto. It returns
    // nothing, because QVERIFY2 leaves it with a plain return.
    const std::function<void(const QString &, int)> tryFrom = [&](const QString &entry, int left) {
        // A failed QVERIFY2 leaves only the innermost call. Without this check the callers would
        // go on and report one failure after another.
        if (QTest::currentTestFailed())
            return; // the first entry that fails is enough
        for (const QString &number : items) {
            // The expected fields come from the entry before the removal: all that differ from the
            // number, in their order. Every field equal to the number must go, repeated ones
            // included.
            QStringList expected;
            for (const QString &field : fieldTexts(entry, card))
                if (field != number)
                    expected << field;
            const QString rest = without(entry, number, card);
            QStringList got = fieldTexts(rest, card);
            if (expected.isEmpty() && got == QStringList{QString()})
                got.clear(); // an empty entry is one empty field
            QVERIFY2(got == expected,
                     qPrintable(
                         QStringLiteral("\"%1\" without %2 left \"%3\"").arg(entry, number, rest)));
            ++tried;
        }
        if (left == 0)
            return;
        // Each step adds one of four separators and one of four items, so an entry branches 16
        // ways.
        for (const QString &separator : separators)
            for (const QString &item : items)
                tryFrom(entry + separator + item, left - 1);
    };
    // Three further items after the first make four. Each first item gives 1 + 16 + 256 + 4096 =
    // 4369 entries, so the four give 17476, and with four numbers each that is 69904 tries.
    for (const QString &item : items)
        tryFrom(item, 3);
    // Guards against a recursion that ends early and passes without having tried much.
    QVERIFY(tried > 10000);
}

// Runs the tests without creating an application object. The include below is needed because the
// class with Q_OBJECT is defined in a source file.
QTEST_APPLESS_MAIN(TestEntryFields)
#include "tst_entryfields.moc"
