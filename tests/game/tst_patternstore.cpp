/*
 * Checks how PatternStore reads, merges and writes its settings file, and how it keeps a separate
 * pattern for a card in a state folder. Tests write the settings text by hand or through a store,
 * act on one or more stores, then look at the result through a fresh store, a raw QSettings or the
 * plain bytes, so that nothing held in memory can hide what was kept. What a store has read before
 * it writes matters: the merge tests read a list first, let a forked process change the file, and
 * save afterwards. Expected warnings are registered ahead of the call that gives them.
 */
#include "check/pattern.h"
#include "game/patternstore.h"
#include "unprivileged.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A shape named name whose one cell is entry (column * 9 + row).
Pattern shape(const QString &name, int entry = 0)
{
    // The entry is the bit number in the mask: 40 is column 4, row 4, the centre, since 4 * 9 + 4
    // = 40.
    CellMask cells;
    cells.set(std::size_t(entry));
    return shapePattern(name, cells);
}

QStringList namesOf(const std::vector<Pattern> &shapes)
{
    QStringList names;
    for (const Pattern &shape : shapes)
        names << shape.name;
    return names;
}

// The settings lines of one shapes entry, index counted from 1.
QByteArray entryLines(int index, const Pattern &pattern)
{
    // Gives the array form of QSettings, "2\name=..." for index 2. The caller adds the "[shapes]"
    // heading before the entries and the "size=" line that says how many there are.
    const QByteArray prefix = QByteArray::number(index) + "\\";
    return prefix + "name=" + pattern.name.toUtf8() + "\n" + prefix +
           "cells=" + shapeText(pattern.ways.front()).toUtf8() + "\n";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A failed check here leaves this helper, not the test that called it. The file is closed when
    // the helper returns, so a store made afterwards sees all the bytes.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    // A file that cannot be opened reads as empty, so comparing the result with non-empty text
    // also proves that the file is there.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs change in another process, as another Kivrel would, and waits for it.
template <typename Change> void inAnotherProcess(Change change)
{
    // The child starts with a copy of the parent's memory, so stores made before the fork keep
    // their own state in the parent, and the two processes meet only through files.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // _exit() skips destructors and exit handlers. With a normal exit the child could clean up
        // things the parent still uses.
        change();
        ::_exit(0);
    }
    int status = 0;
    // Waiting here fixes the order: the child's changes to the file are done before the parent
    // goes on. WIFEXITED is false if a signal ended the child, so a crash in change fails the
    // test.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

} // namespace

class TestPatternStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() by its name before each test function, and again before each row of a
    // test with data.
    void init();

    void hostileShapeCountIsReadAtOnce();
    void atMostAThousandShapesAreRead();
    void oversizedSettingsFileIsLeftAlone();

    void shapesOfTwoKivrelsBothStay();
    void shapeRemovedInOneKivrelStaysRemoved();
    void entriesThisVersionCannotReadStay();
    void ownShapesKeepTheirCardShape();

    void changeThatCannotBeKeptIsSaidOnce();
    void readOnlyFolderKeepsNothing();

    void eachCardKeepsItsOwnPattern();
    void cardWithoutPatternStartsWithTheSingleSetting();
    void unreadableCardPatternIsLeftOut_data();
    void unreadableCardPatternIsLeftOut();
    void withoutStateFolderTheSingleSettingIsKept();

private:
    QString settingsFile() const { return m_dir->filePath("kivrel.conf"); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPatternStore::init()
{
    // The new folder replaces the last one, whose destructor removes it with its files. No test
    // finds settings left by another.
    m_dir = std::make_unique<QTemporaryDir>();
}

// "size=2147483647" made the dialog read two thousand million entries.
void TestPatternStore::hostileShapeCountIsReadAtOnce()
{
    // One entry exists while the size claims the largest 32-bit int, so the expected result is
    // that one name, with the missing entries giving no shapes.
    writeFile(settingsFile(), "[shapes]\n" + entryLines(1, shape("星")) + "size=2147483647\n");
    PatternStore store(settingsFile());
    // The message must be registered before ownShapes() gives it, and the test fails if it never
    // comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kivrel: .* lists 2147483647 own shapes; "
                                                          "only the first 1000 are read"));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(namesOf(store.ownShapes()), QStringList{"星"});
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

void TestPatternStore::atMostAThousandShapesAreRead()
{
    QByteArray text = "[shapes]\n";
    // 1001 is one past the limit. The numbered names differ, so the last one read shows where
    // reading stopped.
    for (int i = 1; i <= 1001; ++i)
        text += entryLines(i, shape(QStringLiteral("形%1").arg(i)));
    writeFile(settingsFile(), text + "size=1001\n");
    PatternStore store(settingsFile());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kivrel: .* lists 1001 own shapes; only "
                                                          "the first 1000 are read"));
    const QStringList names = namesOf(store.ownShapes());
    QCOMPARE(names.size(), 1000);
    QCOMPARE(names.back(), QStringLiteral("形1000"));
}

// A settings file far larger than any written here is neither read for shapes nor rewritten
// with them.
void TestPatternStore::oversizedSettingsFileIsLeftAlone()
{
    QByteArray text = "[shapes]\n" + entryLines(1, shape("星")) + "size=1\n[notes]\n";
    // Adds lines until the text is at least one byte over the limit. The shape at the top is
    // readable, so an empty list can only come from the size.
    for (int i = 0; text.size() <= PatternStore::MaxSettingsSize; ++i)
        text += "note" + QByteArray::number(i) + "=a value that some other program keeps here\n";
    writeFile(settingsFile(), text);
    PatternStore store(settingsFile());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kivrel: .* is larger than any settings "
                                                          "file written here .*"));
    QVERIFY(store.ownShapes().empty());
    // Each ignoreMessage() takes up one message, so the refused write must warn again after the
    // refused read.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kivrel: .* is larger than any settings "
                                                          "file written here .*"));
    store.setOwnShapes({shape("月")});
    QCOMPARE(readFile(settingsFile()), text);
}

// Two Kivrels, each started before the other saved: both shapes are kept.
void TestPatternStore::shapesOfTwoKivrelsBothStay()
{
    PatternStore first(settingsFile());
    // This read tells the first store that the list was empty. The shape the child adds next is
    // therefore unknown to it, and its save must not treat that shape as removed.
    QVERIFY(first.ownShapes().empty());
    inAnotherProcess([this] {
        PatternStore second(settingsFile());
        second.ownShapes();
        second.setOwnShapes({shape("shape-A", 1)});
    });
    first.setOwnShapes({shape("shape-B", 2)});
    // The shape already in the file comes first and the newly saved one after it.
    QCOMPARE(namesOf(PatternStore(settingsFile()).ownShapes()),
             QStringList({"shape-A", "shape-B"}));
}

// A shape removed in one Kivrel is not brought back by another that still lists it.
void TestPatternStore::shapeRemovedInOneKivrelStaysRemoved()
{
    writeFile(settingsFile(), "[shapes]\n" + entryLines(1, shape("ばつ")) + "size=1\n");
    PatternStore first(settingsFile());
    QCOMPARE(namesOf(first.ownShapes()), QStringList{"ばつ"});
    inAnotherProcess([this] {
        PatternStore second(settingsFile());
        second.ownShapes();
        second.setOwnShapes({});
    });
    // The first store read ばつ earlier and the file no longer has it, so it counts as removed
    // elsewhere. まる was never read from the file, so it counts as new and is added.
    first.setOwnShapes({shape("ばつ"), shape("まる", 5)});
    QCOMPARE(namesOf(PatternStore(settingsFile()).ownShapes()), QStringList{"まる"});
}

// A newer Kivrel's shapes, which this one cannot read, survive its write whole.
void TestPatternStore::entriesThisVersionCannotReadStay()
{
    // Entry 1 has cells in a form that is not read here and a key of its own, colour. Both must
    // come through the save.
    writeFile(settingsFile(), "[shapes]\n"
                              "1\\name=新しい形\n1\\cells=rings:2\n1\\colour=red\n" +
                                  entryLines(2, shape("星")) + "size=2\n");
    PatternStore store(settingsFile());
    QCOMPARE(namesOf(store.ownShapes()), QStringList{"星"});
    QVERIFY(store.setOwnShapes({shape("星"), shape("月", 7)}));

    // Read with plain QSettings, because a PatternStore would leave out the very entry this test
    // is about.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    const int count = settings.beginReadArray("shapes");
    QStringList entries;
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        QStringList keys = settings.allKeys();
        // Sorting makes the joined text independent of the order in which the keys are stored.
        keys.sort();
        QStringList values;
        for (const QString &key : keys)
            values << key + "=" + settings.value(key).toString();
        entries << values.join(' ');
    }
    settings.endArray();
    QCOMPARE(entries,
             QStringList({"cells=rings:2 colour=red name=新しい形",
                          "cells=" + shapeText(shape("星").ways.front()) + " name=星",
                          "cells=" + shapeText(shape("月", 7).ways.front()) + " name=月"}));
}

// A shape drawn for a 5 x 5 card is kept with that shape; one kept without a shape, as every shape
// was before, is for 9 x 9; a shape with a cell off its card's shape is no shape of this version.
void TestPatternStore::ownShapesKeepTheirCardShape()
{
    // Indices start at 0, so (0, 0) and (4, 4) are opposite corners of a 5 x 5 card.
    CellMask corners;
    corners.set(std::size_t(Card::index(0, 0)));
    corners.set(std::size_t(Card::index(4, 4)));
    const Pattern small = shapePattern(QStringLiteral("角"), corners, {5, 5});
    // Entry 1 has no shape key. Entry 2 claims 5 x 5, where indices run from 0 to 4, but its cell
    // is (6, 6), so it is not listed.
    writeFile(settingsFile(), "[shapes]\n" + entryLines(1, shape("星")) +
                                  "2\\name=はみ出し\n2\\cells=" +
                                  shapeText(shape("x", Card::index(6, 6)).ways.front()).toUtf8() +
                                  "\n2\\shape=5x5\nsize=2\n");
    PatternStore store(settingsFile());
    QCOMPARE(namesOf(store.ownShapes()), QStringList{"星"});
    QCOMPARE(store.ownShapes().front().shape, CardShape());
    QVERIFY(store.setOwnShapes({shape("星"), small}));
    QVERIFY(readFile(settingsFile()).contains("\\shape=5x5\n"));
    const std::vector<Pattern> read = PatternStore(settingsFile()).ownShapes();
    QCOMPARE(read, (std::vector<Pattern>{shape("星"), small}));
    // The entry that was not listed is still in the file after the save.
    QVERIFY(readFile(settingsFile()).contains("はみ出し"));

    // The same cells for another card shape is a change of the shape.
    const Pattern moved = shapePattern(QStringLiteral("角"), corners, {5, 6});
    // Name and cells are unchanged and just the card shape differs, so a comparison by name and
    // cells alone would miss this change.
    QVERIFY(store.setOwnShapes({shape("星"), moved}));
    QCOMPARE(PatternStore(settingsFile()).ownShapes().back(), moved);

    QVERIFY(store.setPatternInPlay(small));
    QCOMPARE(PatternStore(settingsFile()).patternInPlay(), small);
    // Storing a 9 x 9 shape after a 5 x 5 one shows that the earlier card shape does not stick to
    // the setting.
    QVERIFY(store.setPatternInPlay(shape("星")));
    QCOMPARE(PatternStore(settingsFile()).patternInPlay(), shape("星"));
}

// Where the settings folder is a file, no change can be kept: the first failure is said, once.
void TestPatternStore::changeThatCannotBeKeptIsSaidOnce()
{
    // A plain file takes the folder's name, so kivrel/kivrel.conf cannot be created, whatever
    // rights the user has.
    writeFile(m_dir->filePath("kivrel"), "not a folder");
    PatternStore store(m_dir->filePath("kivrel/kivrel.conf"));
    QStringList said;
    store.setOnNotKept([&](const QString &text) { said << text; });
    // Three saves of two kinds fail, and each returns false, but the callback gets one text that
    // covers both the pattern and the shapes.
    QVERIFY(!store.setPatternInPlay(*findBuiltInPattern("四隅")));
    QVERIFY(!store.setOwnShapes({shape("星")}));
    QVERIFY(!store.setPatternInPlay(*findBuiltInPattern("X")));
    QCOMPARE(said, QStringList{QDir::toNativeSeparators(m_dir->filePath("kivrel/kivrel.conf")) +
                               " に書き込めません。役と自分で決めた形は、次に起動したときには"
                               "戻りません。"});
}

void TestPatternStore::readOnlyFolderKeepsNothing()
{
    // Root can write to a folder despite its mode bits, so this has to run as an ordinary user.
    // The temporary folder is made inside the lambda and so belongs to the user who runs it.
    runUnprivileged([] {
        QTemporaryDir dir;
        const QString folder = dir.filePath("kivrel");
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + "/kivrel.conf", "[pattern]\nname=X\n");
        // Without the write bit no file can be created or replaced in the folder, while the
        // settings file stays readable.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        PatternStore store(folder + "/kivrel.conf");
        int said = 0;
        store.setOnNotKept([&](const QString &) { ++said; });
        QVERIFY(!store.setOwnShapes({shape("星")}));
        QVERIFY(!store.setPatternInPlay(*findBuiltInPattern("四隅")));
        QCOMPARE(said, 1);
        QCOMPARE(readFile(folder + "/kivrel.conf"), QByteArray("[pattern]\nname=X\n"));
        // The write permission has to come back before dir goes out of scope, or QTemporaryDir
        // could not remove the file inside.
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    });
}

// Two events in two Kivrels: neither card's pattern is the other's, and the single setting is left
// as it was.
void TestPatternStore::eachCardKeepsItsOwnPattern()
{
    // Both cards have the same file name in different folders, so the whole path has to tell them
    // apart. 十字 differs from both card patterns, which shows at the end that the single setting
    // was not touched.
    writeFile(settingsFile(), "[pattern]\nname=十字\n");
    const QString state = m_dir->filePath("state");
    const Pattern diamond = shape("ひし形", 40);
    PatternStore first(settingsFile());
    first.setStateFolder(state);
    PatternStore second(settingsFile());
    second.setStateFolder(state);
    QVERIFY(first.setCardPattern("/events/one/QUORVEL.ini", *findBuiltInPattern("四隅")));
    QVERIFY(second.setCardPattern("/events/two/QUORVEL.ini", diamond));
    // State files only, in a folder made for them.
    QCOMPARE(QDir(state).entryList(QDir::Files).size(), 2);

    PatternStore later(settingsFile());
    later.setStateFolder(state);
    QCOMPARE(later.startingPattern("/events/one/QUORVEL.ini"), *findBuiltInPattern("四隅"));
    // An own shape is kept with its cells, whatever the list of shapes holds.
    QCOMPARE(later.startingPattern("/events/two/QUORVEL.ini"), diamond);
    QCOMPARE(later.patternInPlay(), *findBuiltInPattern("十字"));
}

void TestPatternStore::cardWithoutPatternStartsWithTheSingleSetting()
{
    PatternStore store(settingsFile());
    store.setStateFolder(m_dir->filePath("state"));
    QCOMPARE(store.cardPattern("/events/new/QUORVEL.ini"), std::nullopt);
    // With neither a card pattern nor a settings file, the start is oneLinePattern(). Once the
    // file is written, the same store must give X, so it cannot rely on what it found earlier.
    QCOMPARE(store.startingPattern("/events/new/QUORVEL.ini"), oneLinePattern());
    writeFile(settingsFile(), "[pattern]\nname=X\n");
    QCOMPARE(store.startingPattern("/events/new/QUORVEL.ini"), *findBuiltInPattern("X"));
}

void TestPatternStore::unreadableCardPatternIsLeftOut_data()
{
    // Each row is the whole content of a card's state file.
    QTest::addColumn<QByteArray>("kept");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("name=四隅");
    QTest::newRow("no name") << QByteArray("{\"cells\":\"#\"}");
    // 星 is not a built-in name, so without cells there is nothing to build the shape from.
    QTest::newRow("an unknown name without cells") << QByteArray("{\"name\":\"星\"}");
    QTest::newRow("cells that are no shape")
        << QByteArray("{\"name\":\"星\",\"cells\":\"#########\"}");
    // 四隅 is a built-in name and would be enough by itself, so the size of over 70000 bytes is what
    // rules this file out.
    QTest::newRow("larger than any pattern")
        << QByteArray("{\"name\":\"四隅\",\"x\":\"" + QByteArray(70000, 'x') + "\"}");
}

void TestPatternStore::unreadableCardPatternIsLeftOut()
{
    QFETCH(QByteArray, kept);
    // X differs from the 四隅 saved for the card, so the last check can tell the fallback from the
    // saved pattern.
    writeFile(settingsFile(), "[pattern]\nname=X\n");
    const QString state = m_dir->filePath("state");
    QVERIFY(QDir().mkpath(state));
    PatternStore store(settingsFile());
    store.setStateFolder(state);
    // Written once, so that the test writes the file the store reads.
    QVERIFY(store.setCardPattern("/events/one/QUORVEL.ini", *findBuiltInPattern("四隅")));
    // The store picks the file's name, so the test finds it by listing the folder, which must hold
    // exactly one file.
    const QStringList files = QDir(state).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    writeFile(QDir(state).filePath(files.front()), kept);
    QCOMPARE(store.cardPattern("/events/one/QUORVEL.ini"), std::nullopt);
    QCOMPARE(store.startingPattern("/events/one/QUORVEL.ini"), *findBuiltInPattern("X"));
}

// Where no journals are kept there is no state folder: the single setting is the pattern, as
// before.
void TestPatternStore::withoutStateFolderTheSingleSettingIsKept()
{
    // No setStateFolder() call is made, so setCardPattern() succeeds by writing the single
    // setting. The card has no pattern of its own, and a second card starts with the same 四隅.
    PatternStore store(settingsFile());
    QVERIFY(store.setCardPattern("/events/one/QUORVEL.ini", *findBuiltInPattern("四隅")));
    QCOMPARE(store.cardPattern("/events/one/QUORVEL.ini"), std::nullopt);
    QCOMPARE(PatternStore(settingsFile()).patternInPlay(), *findBuiltInPattern("四隅"));
    QCOMPARE(store.startingPattern("/events/two/QUORVEL.ini"), *findBuiltInPattern("四隅"));
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPatternStore)
#include "tst_patternstore.moc"
