// Power cuts at every point of every durable step: each step's file operations are recorded, every
// state of the disk that a power cut could leave is built from the record (crashstates.h), and the
// real start-up is run on each to see the card the user gets back.
#include "card/card.h"
#include "cardfile/cardfile.h"
#include "cardshapes.h"
#include "crashstates.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "journal/cardjournal.h"
#include "journal/journalformat.h"
#include "session/cardsession.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using Answer = Prompts::Answer;

namespace
{

const QString Question = QStringLiteral("前回は正しく終了しませんでした。続きから再開しますか？");

enum class Step {
    Save,                   // the card file's save alone
    SaveAtClose,            // the save, then the journal's removal
    SaveAtCloseThroughLink, // the same, the card file a link into another folder
    InitialiseAtClose,
    LeaveUnchangedAtClose, // the journal's removal alone
    JournalWrite,          // a journal write over an older one
    FirstJournalWrite,     // an imported card's, with no journal folder yet
    NoToResume,            // after another program replaced the card file, unflushed
};

Card markedCard()
{
    Card card = exampleCard();
    card.setCell(0, 0, std::string(HitMarker));
    card.setCell(1, 0, std::string(HitMarker));
    return card;
}

// A 90-ball card, 3 x 9 with its blanks, marked: the card file gains its shape section and the
// journal its shape.
Card markedShapedCard()
{
    Card card = ninetyBallCard();
    card.setCell(0, 0, std::string(HitMarker));
    card.setCell(2, 0, std::string(HitMarker));
    return card;
}

std::optional<QByteArray> readIfThere(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The card a start-up gives for a card file of these bytes, without a journal.
Card cardOf(const QByteArray &cardFile)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("QUORVEL.ini"), cardFile);
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"));
    return card;
}

// A card folder and a state folder under one root, where every crash state is written in turn.
class Disk
{
public:
    Disk()
        : root(QDir(m_dir.path()).canonicalPath()), cardDir(root + "/card"),
          stateFolder(root + "/state/kivrel"), elsewhere(root + "/elsewhere")
    {
        QDir().mkpath(cardDir);
        QDir().mkpath(root + "/state");
        QDir().mkpath(elsewhere);
        cardFile = journaledCardFile(cardDir);
        CardJournal probe(stateFolder);
        probe.open(cardFile);
        journalPath = probe.path();
    }

private:
    QTemporaryDir m_dir;

public:
    const QString root;
    const QString cardDir;
    const QString stateFolder;
    const QString elsewhere; // another folder, as on another disk
    QString cardFile;
    QString journalPath;
};

// What a start-up finds on the disk and the card the user gets back from it, answering Yes to the
// resume question: the newest card there is to get.
struct StartUp {
    std::optional<QByteArray> cardFile;
    std::optional<QByteArray> journal;
    std::optional<Card> journalCard; // when the journal is whole
    Card card;
    bool asked = false;
};

StartUp startUp(const Disk &disk)
{
    UnflushedFileSystem files;
    StartUp found;
    found.cardFile = readIfThere(disk.cardFile);
    found.journal = readIfThere(disk.journalPath);
    if (found.journal)
        found.journalCard = decodeJournal(*found.journal, disk.cardFile);
    CardJournal journal(disk.stateFolder, files);
    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    loadCardAtStartup(found.card, prompts, disk.cardDir, QLocale("ja_JP"), &journal);
    found.asked = prompts.dialogTexts().contains(Question);
    journal.close();
    return found;
}

// A step's record and the files and cards it is judged by.
struct Recorded {
    DiskState before;
    std::vector<FileOp> operations;
    std::size_t from = 0;       // the step's first operation; those before it lead up to it
    QByteArray oldCardFile;     // before the step
    QByteArray newCardFile;     // after it
    Card newCard;               // what the step wrote to the journal, when it wrote one
    Card marked = markedCard(); // the card the step saves or journals
};

// Another program replaces the card file without flushing anything, as a copy does.
void replaceUnflushed(FileSystem &files, const QString &path, const QByteArray &bytes)
{
    const QByteArray temporary = QFile::encodeName(path + ".copy");
    const int fd = files.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(files.write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    QCOMPARE(files.close(fd), 0);
    QCOMPARE(files.rename(temporary, QFile::encodeName(path)), 0);
}

// Records step on disk. The calls are made without their flushes, which the model stands in for;
// without unnamedFiles, the file system makes no file without a name (as a FAT stick).
void recordStep(Step step, const Disk &disk, Recorded &recorded, bool unnamedFiles = true)
{
    UnflushedFileSystem unflushed;
    recorded.oldCardFile = exampleCardFileText();
    if (step == Step::SaveAtCloseThroughLink) {
        writeAll(disk.elsewhere + "/target.ini", recorded.oldCardFile);
        QVERIFY(QFile::link(disk.elsewhere + "/target.ini", disk.cardFile));
    } else if (step != Step::FirstJournalWrite) {
        writeAll(disk.cardFile, recorded.oldCardFile);
    }
    if (step != Step::FirstJournalWrite) {
        CardJournal journal(disk.stateFolder, unflushed);
        QVERIFY(journal.open(disk.cardFile));
        journal.write(step == Step::JournalWrite ? cardOf(recorded.oldCardFile) : recorded.marked);
    }
    recorded.before = readDisk(disk.root);

    RecordingFileSystem files(unflushed);
    if (!unnamedFiles)
        files.failWith = [](const FileOp &op) {
            return op.kind == FileOp::Kind::Open && (op.flags & O_TMPFILE) == O_TMPFILE ? EOPNOTSUPP
                                                                                        : 0;
        };
    CardJournal journal(disk.stateFolder, files);
    FakePrompts prompts;
    switch (step) {
    case Step::Save:
        saveCardFile(recorded.marked, disk.cardDir, QLocale("ja_JP"), files);
        break;
    case Step::SaveAtClose:
    case Step::SaveAtCloseThroughLink:
    case Step::InitialiseAtClose:
    case Step::LeaveUnchangedAtClose:
        QVERIFY(journal.open(disk.cardFile));
        prompts.setAnswers(step == Step::InitialiseAtClose       ? QList{Answer::No, Answer::Yes}
                           : step == Step::LeaveUnchangedAtClose ? QList{Answer::No, Answer::No}
                                                                 : QList{Answer::Yes});
        closeCardFile(recorded.marked, prompts, disk.cardDir, QLocale("ja_JP"), &journal);
        break;
    case Step::JournalWrite:
        QVERIFY(journal.open(disk.cardFile));
        journal.write(recorded.marked);
        recorded.newCard = recorded.marked;
        break;
    case Step::FirstJournalWrite: {
        prompts.chosenFile = QStringLiteral(KIVREL_FIXTURES) + "/example-card.txt";
        loadCardAtStartup(recorded.newCard, prompts, disk.cardDir, QLocale("ja_JP"), &journal);
        QCOMPARE(recorded.newCard.cell(4, 4), std::string(HitMarker));
        break;
    }
    case Step::NoToResume: {
        const Card chosen = numberedCard(1);
        QTemporaryDir other;
        saveCardFile(chosen, other.path(), QLocale("ja_JP"), unflushed);
        const QByteArray chosenFile = readAll(other.filePath("QUORVEL.ini"));
        replaceUnflushed(files, disk.cardFile, chosenFile);
        recorded.from = std::size_t(files.size());
        prompts.setAnswers({Answer::No});
        loadCardAtStartup(recorded.newCard, prompts, disk.cardDir, QLocale("ja_JP"), &journal);
        QCOMPARE(prompts.dialogTexts(), QStringList{Question});
        QCOMPARE(recorded.newCard, cardOf(chosenFile));
        break;
    }
    }
    journal.flush();
    journal.close();
    recorded.operations = files.operations();
    recorded.newCardFile = readIfThere(disk.cardFile).value_or(QByteArray());
}

// What is wrong with what the user gets back after a power cut at point, or nothing. The steps
// that end a game check that the marks are never lost; the others that nothing older than the
// last step that returned comes back.
QString judge(Step step, const Disk &disk, const Recorded &recorded, std::size_t point)
{
    const StartUp found = startUp(disk);
    const bool returned = point == recorded.operations.size();
    const Card marked = recorded.marked;
    const Card old = cardOf(recorded.oldCardFile);
    const bool oldFile = found.cardFile == recorded.oldCardFile;
    const bool newFile = found.cardFile == recorded.newCardFile;
    if (found.journal && !found.journalCard)
        return QStringLiteral("the journal is damaged");

    switch (step) {
    case Step::Save:
    case Step::SaveAtClose:
    case Step::SaveAtCloseThroughLink:
    case Step::InitialiseAtClose:
        if (!oldFile && !newFile)
            return QStringLiteral("the card file is neither the old one nor the new one");
        if (returned && !newFile)
            return QStringLiteral("the step returned, yet the card file is the old one");
        if (found.journalCard && found.journalCard != marked)
            return QStringLiteral("the journal holds another card");
        if (oldFile && !found.journalCard)
            return QStringLiteral("the card file is the old one and the journal is gone");
        if (step != Step::Save && returned && found.journal)
            return QStringLiteral("the close returned, yet the journal is still there");
        // Once an initialise is on the disk, the card file it replaced is kept, and the start-up's
        // Yes takes that card back.
        if (found.card != (step != Step::InitialiseAtClose || found.journalCard ? marked : old))
            return QStringLiteral("the user gets back another card");
        return {};
    case Step::LeaveUnchangedAtClose:
        if (!oldFile)
            return QStringLiteral("the card file changed");
        if (found.journalCard && found.journalCard != marked)
            return QStringLiteral("the journal holds another card");
        if (returned && found.journal)
            return QStringLiteral("the close returned, yet the journal is still there");
        if (found.card != (found.journalCard ? marked : old))
            return QStringLiteral("the user gets back another card");
        return {};
    case Step::JournalWrite:
        if (!oldFile)
            return QStringLiteral("the card file changed");
        if (!found.journalCard)
            return QStringLiteral("the journal written before is gone");
        if (found.journalCard != old && found.journalCard != marked)
            return QStringLiteral("the journal holds another card");
        if (returned && found.journalCard != marked)
            return QStringLiteral("the write returned, yet the journal holds the card before");
        if (found.card != *found.journalCard)
            return QStringLiteral("the user gets back another card");
        return {};
    case Step::FirstJournalWrite:
        if (found.cardFile)
            return QStringLiteral("a card file appeared");
        if (found.journalCard && found.journalCard != recorded.newCard)
            return QStringLiteral("the journal holds another card");
        if (returned && !found.journalCard)
            return QStringLiteral("the write returned, yet there is no journal");
        if (found.card != found.journalCard.value_or(Card()))
            return QStringLiteral("the user gets back another card");
        return {};
    case Step::NoToResume:
        // The journal may stay, and the question then comes again; once it is gone, the card
        // file must be the one the user chose to keep.
        if (found.journalCard == marked)
            return found.asked && found.card == marked
                       ? QString()
                       : QStringLiteral("the journal is there, yet its card is not offered");
        if (!newFile)
            return QStringLiteral("the journal is gone and the card file is not the one kept");
        if (found.journalCard && found.journalCard != recorded.newCard)
            return QStringLiteral("the journal holds another card");
        if (returned && !found.journalCard)
            return QStringLiteral("the start-up returned, yet its journal is not there");
        if (found.card != recorded.newCard)
            return QStringLiteral("the user gets back another card");
        return {};
    }
    return QStringLiteral("no such step");
}

// Judges every state a power cut during step may leave, the step saving or journaling marked.
void exploreEveryCrashState(Step step, bool unnamedFiles, const Card &marked)
{
    Disk disk;
    Recorded recorded;
    recorded.marked = marked;
    recordStep(step, disk, recorded, unnamedFiles);
    if (QTest::currentTestFailed())
        return;

    QElapsedTimer timer;
    timer.start();
    const Exploration found =
        exploreCrashStates(disk.root, recorded.before, recorded.operations, recorded.from,
                           [&](std::size_t point) { return judge(step, disk, recorded, point); });
    qInfo("%s: %zu operations, %d crash points, %d states, %d bad, in %lld ms",
          QTest::currentDataTag(), recorded.operations.size() - recorded.from, found.crashPoints,
          found.states, found.bad, timer.elapsed());
    for (const QString &fault : found.faults)
        qInfo("%s", qPrintable(fault));
    QVERIFY(found.states > found.crashPoints);
    QCOMPARE(found.bad, 0);
}

} // namespace

class TestCrashStates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void modelKeepsOnlyWhatWasFlushed();
    void everyCrashStateGivesBackACardTheUserHad_data();
    void everyCrashStateGivesBackAShapedCard_data();
    void everyCrashStateGivesBackAShapedCard();
    void everyCrashStateGivesBackACardTheUserHad();
    void removingBeforeTheFolderIsFlushedLosesCards_data();
    void removingBeforeTheFolderIsFlushedLosesCards();
};

void TestCrashStates::initTestCase()
{
    // Nothing of the user's own state is touched, whatever a test does.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8());
}

// The explorer's own model, on a file of a block and a bit renamed into place: what was flushed
// stays, what was not may be missing or cut at a block.
void TestCrashStates::modelKeepsOnlyWhatWasFlushed()
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    const QByteArray bytes(4096 + 100, 'x');
    const auto states = [&](bool flushData, bool flushFolder) {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        RecordingFileSystem files;
        const int fd = files.open(QFile::encodeName(root + "/new"), O_WRONLY | O_CREAT, 0644);
        files.write(fd, bytes.constData(), size_t(bytes.size()));
        if (flushData)
            files.fdatasync(fd);
        files.close(fd);
        files.rename(QFile::encodeName(root + "/new"), QFile::encodeName(root + "/file"));
        if (flushFolder) {
            const int folder = files.open(QFile::encodeName(root), O_RDONLY | O_DIRECTORY, 0);
            files.fsync(folder);
            files.close(folder);
        }
        const auto operations = files.operations();
        return crashStates(root, {}, operations, operations.size());
    };
    // Nothing there, or the file under either name.
    QCOMPARE(states(true, false).size(), 3u);
    // Under either name: empty, zeros, one block, one block and zeros, or whole.
    QCOMPARE(states(false, false).size(), 1u + 2 * 5);
    // Flushed: only the whole file under its new name.
    const auto flushed = states(true, true);
    QCOMPARE(flushed.size(), 1u);
    QCOMPARE(flushed.front(), (DiskState{{QFile::encodeName(root + "/file"),
                                          DiskEntry{DiskEntry::Kind::File, bytes}}}));
    // The name flushed, the bytes not: the file may be cut, never missing.
    QCOMPARE(states(false, true).size(), 5u);
}

void TestCrashStates::everyCrashStateGivesBackACardTheUserHad_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("unnamedFiles");
    QTest::newRow("save") << Step::Save << true;
    QTest::newRow("save at close") << Step::SaveAtClose << true;
    QTest::newRow("save at close through a link") << Step::SaveAtCloseThroughLink << true;
    QTest::newRow("initialise at close") << Step::InitialiseAtClose << true;
    QTest::newRow("leave unchanged at close") << Step::LeaveUnchangedAtClose << true;
    QTest::newRow("journal write") << Step::JournalWrite << true;
    QTest::newRow("first journal write") << Step::FirstJournalWrite << true;
    QTest::newRow("no to resume") << Step::NoToResume << true;
    // Where the temporary file has a name from the start, a cut may leave it behind, cut short.
    QTest::newRow("save at close, named temporary file") << Step::SaveAtClose << false;
    QTest::newRow("journal write, named temporary file") << Step::JournalWrite << false;
    QTest::newRow("first journal write, named temporary file") << Step::FirstJournalWrite << false;
}

void TestCrashStates::everyCrashStateGivesBackACardTheUserHad()
{
    QFETCH(Step, step);
    QFETCH(bool, unnamedFiles);
    exploreEveryCrashState(step, unnamedFiles, markedCard());
}

void TestCrashStates::everyCrashStateGivesBackAShapedCard_data()
{
    QTest::addColumn<Step>("step");
    QTest::newRow("save") << Step::Save;
    QTest::newRow("save at close") << Step::SaveAtClose;
    QTest::newRow("initialise at close") << Step::InitialiseAtClose;
    QTest::newRow("leave unchanged at close") << Step::LeaveUnchangedAtClose;
    QTest::newRow("journal write") << Step::JournalWrite;
}

void TestCrashStates::everyCrashStateGivesBackAShapedCard()
{
    QFETCH(Step, step);
    exploreEveryCrashState(step, true, markedShapedCard());
}

void TestCrashStates::removingBeforeTheFolderIsFlushedLosesCards_data()
{
    // The same steps with the folder flushes that guard them left out: the card folder's (as
    // QSaveFile does), or the flush of the journal folder's parent that makes the folder last.
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("unflushed");
    QTest::newRow("save at close") << Step::SaveAtClose << "card";
    QTest::newRow("save at close through a link") << Step::SaveAtCloseThroughLink << "elsewhere";
    QTest::newRow("initialise at close") << Step::InitialiseAtClose << "card";
    QTest::newRow("no to resume") << Step::NoToResume << "card";
    QTest::newRow("first journal write") << Step::FirstJournalWrite << "state";
}

// The explorer finds the fault of such an order: without the flush, a power cut may keep the
// journal's removal and lose the rename, or lose the journal folder.
void TestCrashStates::removingBeforeTheFolderIsFlushedLosesCards()
{
    QFETCH(Step, step);
    QFETCH(QString, unflushed);
    Disk disk;
    Recorded recorded;
    recordStep(step, disk, recorded);
    if (QTest::currentTestFailed())
        return;

    const QByteArray folder = QFile::encodeName(disk.root + "/" + unflushed);
    std::vector<FileOp> withoutFlush;
    for (const FileOp &op : recorded.operations)
        if (op.kind != FileOp::Kind::Fsync ||
            (op.path != folder && !op.path.startsWith(folder + "/")) ||
            op.path.startsWith(QFile::encodeName(disk.stateFolder)))
            withoutFlush.push_back(op);
    QVERIFY(withoutFlush.size() < recorded.operations.size());
    recorded.operations = withoutFlush;

    const Exploration found =
        exploreCrashStates(disk.root, recorded.before, recorded.operations, recorded.from,
                           [&](std::size_t point) { return judge(step, disk, recorded, point); });
    qInfo("%s, %s unflushed: %d crash points, %d states, %d bad", QTest::currentDataTag(),
          qPrintable(unflushed), found.crashPoints, found.states, found.bad);
    for (const QString &fault : found.faults)
        qInfo("%s", qPrintable(fault));
    QVERIFY(found.bad > 0);
}

QTEST_GUILESS_MAIN(TestCrashStates)
#include "tst_crashstates.moc"
