#include "card/card.h"
#include "check/drawcheck.h"
#include "durable/filelock.h"
#include "durable/recordingfilesystem.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "journal/cardjournal.h"
#include "journal/journalformat.h"
#include "session/cardsession.h"
#include "testfiles.h"
#include "unprivileged.h"

#include <atomic>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

using Answer = Prompts::Answer;

namespace
{

const QString Question = QStringLiteral("前回は正しく終了しませんでした。続きから再開しますか？");
const QString NoCardData = QStringLiteral("INIFILEにビンゴデータがありません。");

// The example card after the numbers 3 and 15 were drawn.
Card markedCard()
{
    Card card = exampleCard();
    card.setCell(0, 0, std::string(HitMarker));
    card.setCell(1, 0, std::string(HitMarker));
    return card;
}

// The imported example card after 3 and 15 were drawn: markedCard() with the numbers kept.
Card markedCardWithNumbers()
{
    Card card = importedExampleCard();
    card.setCell(0, 0, std::string(HitMarker));
    card.setCell(1, 0, std::string(HitMarker));
    card.setCell(2, 0, std::string(HitMarker));
    return card;
}

// A journal as runs wrote it before the kept texts were journaled: the cells only.
QByteArray firstVersionJournal(const QString &cardFilePath, const Card &card)
{
    const auto record = [](const QByteArray &bytes) {
        return QByteArray::number(bytes.size()) + ":" + bytes + "\n";
    };
    QByteArray out = "kivrel card journal 1\n" + record(cardFilePath.toUtf8());
    for (int i = 0; i < Card::CellCount; ++i)
        out += record(QByteArray::fromStdString(card.cell(i)));
    return out + "end\n";
}

// What a run killed in dir leaves behind: the journal of card, and no running holder.
QString leaveJournal(const QString &folder, const QString &dir, const Card &card)
{
    CardJournal journal(folder);
    if (!journal.open(journaledCardFile(dir)))
        return {};
    journal.write(card);
    journal.close();
    return journal.path();
}

// A journal opened just to look at what dir's journal holds; nothing when there is none.
std::optional<Card> journalIn(const QString &folder, const QString &dir)
{
    CardJournal journal(folder);
    return journal.open(journaledCardFile(dir)) ? journal.read() : std::nullopt;
}

// Another Kivrel's hold on the journal of the card file in dir: a process of its own, started and
// let go at once, that takes the journal, writes markedCard() to it and holds it until it is
// stopped or killed.
class OtherRun
{
public:
    OtherRun(const QString &folder, const QString &dir)
    {
        m_process.setProgram(QStringLiteral(JOURNAL_HOLDER));
        m_process.setArguments({folder, dir});
        m_process.start();
    }
    ~OtherRun()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Lets it take the journal.
    void go() { m_process.write("go\n"); }
    // Whether it holds the journal: "held" or "yielded", once it has tried.
    QByteArray answer()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(10000))
                return "no answer";
        return m_process.readLine().trimmed();
    }
    // What it said on standard error so far.
    QByteArray said() { return m_process.readAllStandardError(); }
    // Ends it as a power cut or SIGKILL would, without a close.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// A check as the window makes it: the drawn numbers in entry marked on the card, and the card
// journaled when the check changed it.
CheckOutcome checkAndJournal(Card &card, CardJournal &journal, std::string_view entry)
{
    CheckOutcome outcome = runCheck(card, entry);
    if (outcome.cardChanged)
        journal.write(card);
    return outcome;
}

} // namespace

class TestCardJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    // The journal's bytes.
    void anyCellTextRoundTrips();
    void keptTextsRoundTrip();
    void firstVersionJournalReadsWithoutNumbers();
    void damagedJournalsAreRefused_data();
    void damagedJournalsAreRefused();
    void everyTruncatedJournalIsRefused();
    void folderFollowsXdgStateHome_data();
    void folderFollowsXdgStateHome();
    void eachCardFileHasItsOwnJournal();

    // Start-up.
    void interruptedGameIsOffered_data();
    void interruptedGameIsOffered();
    void journalLikeTheCardFileAsksNothing();
    void journalWithOtherNumbersAsksNothing_data();
    void journalWithOtherNumbersAsksNothing();
    void resumedGameKeepsItsNumbers();
    void damagedJournalIsIgnoredAndReplaced();
    void loadIsJournaled();

    // Close.
    void everyCloseRemovesTheJournal_data();
    void everyCloseRemovesTheJournal();
    void failedSaveKeepsTheJournal();

    // Other runs and failures.
    void journalHeldByARunningKivrelIsLeftAlone();
    void twoLiveRunsExcludeEachOther();
    void killedRunsJournalIsOffered();
    void staleLockIsTakenOver_data();
    void staleLockIsTakenOver();
    void runsStartedAtOnceLetOneHoldTheJournal_data();
    void runsStartedAtOnceLetOneHoldTheJournal();
    void withoutAJournalTheLockWaitsForTheFirstWrite();
    void lockTakenElsewhereBeforeTheFirstWriteIsLeftAlone();
    void unusableJournalDoesNotStopTheGame_data();
    void unusableJournalDoesNotStopTheGame();
    void cardFileFlushFailureIsSaidAfterAJournalFailure();

private:
    std::unique_ptr<QTemporaryDir> m_dir; // the card folder
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_folder; // the journal folder
};

void TestCardJournal::initTestCase()
{
    // Nothing of the user's own state is touched, whatever a test does.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8());
}

void TestCardJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    m_folder = m_state->filePath("kivrel");
}

void TestCardJournal::anyCellTextRoundTrips()
{
    // Cells come from files: line ends, colons, digits, NUL and code page 932 bytes, and lengths
    // beyond the four bytes of a field.
    Card card = exampleCard();
    card.setCell(0, 0, "");
    card.setCell(1, 0, "12:\n3");
    card.setCell(2, 0, std::string("\0\xff\r\n", 4));
    card.setCell(3, 0, "4:  x\nend\n");
    card.setCell(4, 0, "\x82\xa0\x8e\x9a");
    card.setCell(8, 8, std::string(5000, '7'));
    const QString path = QStringLiteral("/tmp/カード\n/QUORVEL.ini");
    QCOMPARE(decodeJournal(encodeJournal(path, card), path), std::optional<Card>(card));

    // And through the file, as a later run reads it.
    leaveJournal(m_folder, m_dir->path(), card);
    QCOMPARE(journalIn(m_folder, m_dir->path()), std::optional<Card>(card));
}

void TestCardJournal::keptTextsRoundTrip()
{
    Card card = markedCardWithNumbers();
    // Kept texts hold any byte, as cells do, and may differ from the cell.
    card.setKeptText(0, 1, "12:\n3");
    card.setKeptText(1, 1, std::string("\0\xff\r\n", 4));
    card.setKeptText(8, 8, std::string(5000, '7'));
    const QString path = "/cards/QUORVEL.ini";
    const auto decoded = decodeJournal(encodeJournal(path, card), path);
    QCOMPARE(decoded, std::optional<Card>(card));
    QVERIFY(decoded->sameKeptTexts(card));
    QCOMPARE(decoded->knownNumber(2, 0), std::optional<std::string_view>("  25"));

    leaveJournal(m_folder, m_dir->path(), card);
    const auto read = journalIn(m_folder, m_dir->path());
    QCOMPARE(read, std::optional<Card>(card));
    QVERIFY(read->sameKeptTexts(card));
}

void TestCardJournal::firstVersionJournalReadsWithoutNumbers()
{
    const QString path = "/cards/QUORVEL.ini";
    const auto decoded = decodeJournal(firstVersionJournal(path, markedCardWithNumbers()), path);
    QCOMPARE(decoded, std::optional<Card>(markedCardWithNumbers()));
    for (int i = 0; i < Card::CellCount; ++i)
        QCOMPARE(decoded->keptText(i), decoded->cell(i));
    QVERIFY(!decoded->hasKnownNumber());

    // Cut short, it is refused as any journal is.
    const QByteArray whole = firstVersionJournal(path, markedCard());
    for (qsizetype size = 0; size < whole.size(); ++size)
        QVERIFY2(!decodeJournal(whole.left(size), path), qPrintable(QString::number(size)));
}

void TestCardJournal::damagedJournalsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString path = "/cards/QUORVEL.ini";
    const QByteArray good = encodeJournal(path, markedCard());
    QVERIFY(good.contains("4:  47\n"));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another card file's") << encodeJournal("/elsewhere/QUORVEL.ini", markedCard());
    QTest::newRow("another header") << QByteArray(good).replace("journal 2", "journal 3");
    QTest::newRow("bytes after the end") << good + "x";
    QTest::newRow("end twice") << good + "end\n";
    QTest::newRow("a length too long") << QByteArray(good).replace("4:  47\n", "5:  15\n");
    QTest::newRow("a length too short") << QByteArray(good).replace("4:  47\n", "3:  15\n");
    QTest::newRow("a signed length") << QByteArray(good).replace("4:  47\n", "+4:  15\n");
    QTest::newRow("a length of eight digits")
        << QByteArray(good).replace("4:  47\n", "00000004:  15\n");
    QTest::newRow("a cell short") << QByteArray(good).replace("4:  47\n", "");
    // Each version has its own number of records.
    QTest::newRow("second version without kept texts")
        << QByteArray(firstVersionJournal(path, markedCard())).replace("journal 1", "journal 2");
    QTest::newRow("first version with kept texts")
        << QByteArray(good).replace("journal 2", "journal 1");
    QTest::newRow("larger than any journal") << good + QByteArray(MaxJournalSize, ' ');
}

void TestCardJournal::damagedJournalsAreRefused()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(decodeJournal(bytes, "/cards/QUORVEL.ini"), std::nullopt);
}

void TestCardJournal::everyTruncatedJournalIsRefused()
{
    // A journal cut at any byte, as a disk that kept only part of it would leave it.
    const QByteArray good = encodeJournal("/cards/QUORVEL.ini", markedCard());
    QVERIFY(decodeJournal(good, "/cards/QUORVEL.ini"));
    for (qsizetype size = 0; size < good.size(); ++size)
        QVERIFY2(!decodeJournal(good.left(size), "/cards/QUORVEL.ini"),
                 qPrintable(QString::number(size)));
}

void TestCardJournal::folderFollowsXdgStateHome_data()
{
    QTest::addColumn<QString>("xdgStateHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");
    QTest::newRow("XDG_STATE_HOME") << "/x/state/"
                                    << "/home/u"
                                    << "/x/state/kivrel";
    QTest::newRow("unset") << ""
                           << "/home/u"
                           << "/home/u/.local/state/kivrel";
    // A relative XDG_STATE_HOME is ignored, as the XDG base directories ask.
    QTest::newRow("relative") << "state"
                              << "/home/u"
                              << "/home/u/.local/state/kivrel";
    QTest::newRow("neither") << ""
                             << ""
                             << "";
}

void TestCardJournal::folderFollowsXdgStateHome()
{
    QFETCH(QString, xdgStateHome);
    QFETCH(QString, home);
    QFETCH(QString, folder);
    QCOMPARE(journalFolder(xdgStateHome, home), folder);
}

void TestCardJournal::eachCardFileHasItsOwnJournal()
{
    QTemporaryDir other;
    const QString first = leaveJournal(m_folder, m_dir->path(), markedCard());
    const QString second = leaveJournal(m_folder, other.path(), exampleCard());
    QVERIFY(!first.isEmpty());
    QVERIFY(first != second);
    QCOMPARE(QFileInfo(first).absolutePath(), m_folder);
    QCOMPARE(journalIn(m_folder, m_dir->path()), std::optional<Card>(markedCard()));
    QCOMPARE(journalIn(m_folder, other.path()), std::optional<Card>(exampleCard()));
}

void TestCardJournal::interruptedGameIsOffered_data()
{
    QTest::addColumn<bool>("cardFile");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("resumed");

    QTest::newRow("card file, yes") << true << Answer::Yes << true;
    QTest::newRow("card file, no") << true << Answer::No << false;
    QTest::newRow("card file, close box") << true << Answer::Closed << false;
    // An imported card that was never saved: yes skips the import offer.
    QTest::newRow("no card file, yes") << false << Answer::Yes << true;
    QTest::newRow("no card file, no") << false << Answer::No << false;
}

void TestCardJournal::interruptedGameIsOffered()
{
    QFETCH(bool, cardFile);
    QFETCH(Answer, answer);
    QFETCH(bool, resumed);

    if (cardFile)
        writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    leaveJournal(m_folder, m_dir->path(), markedCard());

    CardJournal journal(m_folder);
    FakePrompts prompts;
    prompts.setAnswers({answer});
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);

    const Card fromFile = cardFile ? exampleCard() : Card();
    QCOMPARE(card, resumed ? markedCard() : fromFile);
    QCOMPARE(prompts.shown.front(), "question: " + Question);
    const bool importOffered = !cardFile && !resumed;
    const QStringList asked =
        importOffered ? QStringList{Question, NoCardData} : QStringList{Question};
    QCOMPARE(prompts.dialogTexts(), asked);
    QCOMPARE(prompts.fileDialogs(), importOffered ? 1 : 0);
    // The card file stays as it was; the journal holds the card now in play.
    QCOMPARE(QFile::exists(m_dir->filePath("QUORVEL.ini")), cardFile);
    journal.flush();
    QCOMPARE(journal.read(), std::optional<Card>(card));
}

void TestCardJournal::journalLikeTheCardFileAsksNothing()
{
    // A run that saved its marks at close and was killed afterwards, or one that marked nothing.
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    leaveJournal(m_folder, m_dir->path(), exampleCard());

    CardJournal journal(m_folder);
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(card, exampleCard());
    QVERIFY(prompts.shown.isEmpty());
}

void TestCardJournal::journalWithOtherNumbersAsksNothing_data()
{
    QTest::addColumn<bool>("numbersInJournal");
    QTest::addColumn<bool>("numbersInCardFile");

    // A card file saved before numbers were kept, and the journal of the run that loaded it.
    QTest::newRow("only the journal has them") << true << false;
    // A journal of a run before numbers were journaled.
    QTest::newRow("only the card file has them") << false << true;
}

void TestCardJournal::journalWithOtherNumbersAsksNothing()
{
    QFETCH(bool, numbersInJournal);
    QFETCH(bool, numbersInCardFile);

    // The same cells: nothing to resume, and the numbers that either side knows stay known.
    Card marked = markedCardWithNumbers();
    if (numbersInCardFile) {
        FakePrompts closing;
        closing.setAnswers({Answer::Yes});
        closeCardFile(marked, closing, m_dir->path(), QLocale("ja_JP"));
        QVERIFY(readAll(m_dir->filePath("QUORVEL.ini")).contains("[Numbers]"));
    } else {
        QByteArray file = exampleCardFileText();
        file.replace("0=|   3|  15|", "0=| ** | ** |");
        writeAll(m_dir->filePath("QUORVEL.ini"), file);
    }
    const QString path = leaveJournal(m_folder, m_dir->path(), marked);
    if (!numbersInJournal)
        writeAll(path, firstVersionJournal(journaledCardFile(m_dir->path()), marked));

    CardJournal journal(m_folder);
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QVERIFY(prompts.shown.isEmpty());
    QCOMPARE(card, marked);
    QVERIFY(card.sameKeptTexts(marked));
    journal.flush();
    QVERIFY(journal.read()->sameKeptTexts(marked));
}

void TestCardJournal::resumedGameKeepsItsNumbers()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    leaveJournal(m_folder, m_dir->path(), markedCardWithNumbers());

    CardJournal journal(m_folder);
    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(prompts.dialogTexts(), QStringList{Question});
    QCOMPARE(card, markedCardWithNumbers());
    QCOMPARE(card.knownNumber(0, 0), std::optional<std::string_view>("   3"));
}

void TestCardJournal::damagedJournalIsIgnoredAndReplaced()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    const QString path = leaveJournal(m_folder, m_dir->path(), markedCard());
    const QByteArray good = readAll(path);
    writeAll(path, good.left(good.size() / 2));

    CardJournal journal(m_folder);
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(card, exampleCard());
    QVERIFY(prompts.shown.isEmpty());
    journal.flush();
    QCOMPARE(journal.read(), std::optional<Card>(exampleCard()));
}

void TestCardJournal::loadIsJournaled()
{
    // A card imported at start-up is in the journal before any check.
    FakePrompts prompts;
    prompts.chosenFile = QStringLiteral(KIVREL_FIXTURES) + "/example-card.txt";
    CardJournal journal(m_folder);
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(card.cell(4, 4), std::string(HitMarker));
    journal.flush();
    QCOMPARE(journal.read(), std::optional<Card>(card));
}

void TestCardJournal::everyCloseRemovesTheJournal_data()
{
    QTest::addColumn<QList<Answer>>("answers");
    QTest::newRow("save") << QList<Answer>{Answer::Yes};
    QTest::newRow("initialise") << QList<Answer>{Answer::No, Answer::Yes};
    QTest::newRow("leave unchanged") << QList<Answer>{Answer::No, Answer::No};
}

void TestCardJournal::everyCloseRemovesTheJournal()
{
    QFETCH(QList<Answer>, answers);
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    CardJournal journal(m_folder);
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    checkAndJournal(card, journal, "3");

    prompts.setAnswers(answers);
    closeCardFile(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QVERIFY(!QFile::exists(journal.path()));
    // The lock file stays, let go.
    QCOMPARE(FileLock(journal.lockPath()).status(), FileLock::Status::Held);
    // Nothing after the close brings it back, not even a check run during the celebration.
    checkAndJournal(card, journal, "15");
    journal.flush();
    QStringList left = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
    // An initialise keeps the card file it replaced beside the lock; that copy is no journal.
    left.removeIf([](const QString &name) { return name.endsWith(".initialised"); });
    QCOMPARE(left, QStringList{QFileInfo(journal.lockPath()).fileName()});
}

void TestCardJournal::failedSaveKeepsTheJournal()
{
    // A card file that is a folder cannot be written: the window stays open, and so does the
    // journal.
    QVERIFY(QDir(m_dir->path()).mkdir("QUORVEL.ini"));
    CardJournal journal(m_folder);
    FakePrompts prompts;
    Card card = exampleCard();
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    checkAndJournal(card, journal, "3,15");
    prompts.setAnswers({Answer::Yes});
    QVERIFY_THROWS_EXCEPTION(
        std::exception, closeCardFile(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal));
    journal.flush();
    QCOMPARE(journal.read(), std::optional<Card>(markedCard()));
}

void TestCardJournal::journalHeldByARunningKivrelIsLeftAlone()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    const QString path = leaveJournal(m_folder, m_dir->path(), markedCard());
    const QByteArray before = readAll(path);
    // The first run, still going: this process holds the lock, as a live kivrel would.
    const FileLock held(path + ".lock");
    QCOMPARE(held.status(), FileLock::Status::Held);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^kivrel: another Kivrel holds"));
    CardJournal journal(m_folder);
    FakePrompts prompts;
    prompts.setAnswers({Answer::No, Answer::No});
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(card, exampleCard());
    QVERIFY(prompts.shown.isEmpty());
    checkAndJournal(card, journal, "47");
    closeCardFile(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(readAll(path), before);
}

void TestCardJournal::twoLiveRunsExcludeEachOther()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    const QString path = leaveJournal(m_folder, m_dir->path(), exampleCard());
    {
        // This run first: the other one yields and leaves the journal alone.
        CardJournal journal(m_folder);
        QVERIFY(journal.open(journaledCardFile(m_dir->path())));
        OtherRun other(m_folder, m_dir->path());
        other.go();
        QCOMPARE(other.answer(), QByteArray("yielded"));
        QVERIFY(other.said().startsWith("kivrel: another Kivrel holds the journal"));
        QCOMPARE(journal.read(), std::optional<Card>(exampleCard()));
    }

    // The other one first, in the same folder: this one yields, asks nothing and keeps nothing.
    OtherRun other(m_folder, m_dir->path());
    other.go();
    QCOMPARE(other.answer(), QByteArray("held"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^kivrel: another Kivrel holds"));
    CardJournal journal(m_folder);
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(card, exampleCard());
    QVERIFY(prompts.shown.isEmpty());
    journal.flush();
    QCOMPARE(readAll(path), encodeJournal(journaledCardFile(m_dir->path()), markedCard()));
}

void TestCardJournal::killedRunsJournalIsOffered()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    OtherRun killed(m_folder, m_dir->path());
    killed.go();
    QCOMPARE(killed.answer(), QByteArray("held"));
    killed.kill();

    // The kernel let its lock go with it: the next start takes the journal and offers its card.
    CardJournal journal(m_folder);
    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(prompts.dialogTexts(), QStringList{Question});
    QCOMPARE(card, markedCard());
}

void TestCardJournal::staleLockIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("lockFile");
    // What a lock file of a run that is gone may hold: a process id, an application name, a host
    // name and a machine id, or less, or anything.
    QProcess gone;
    gone.start("true");
    QVERIFY(gone.waitForStarted());
    const QByteArray pid = QByteArray::number(gone.processId());
    QVERIFY(gone.waitForFinished());
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    QTest::newRow("a process that is gone") << pid + "\nKivrel\n" + host + "\n";
    // A home folder shared over the network, or kept through a reinstall: the process id cannot be
    // checked there, and this one's own is alive.
    QTest::newRow("another machine's id")
        << QByteArray::number(QCoreApplication::applicationPid()) + "\nKivrel\nother-host\n" +
               QByteArray(32, 'f') + "\n";
    QTest::newRow("empty, from a crash while it was made") << QByteArray();
    static const char garbage[] = "\0\xff\xfe\n\n-1\nKivrel";
    QTest::newRow("garbage") << QByteArray(garbage, sizeof garbage - 1);
}

void TestCardJournal::staleLockIsTakenOver()
{
    QFETCH(QByteArray, lockFile);
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    const QString path = leaveJournal(m_folder, m_dir->path(), markedCard());
    writeAll(path + ".lock", lockFile);

    CardJournal journal(m_folder);
    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(prompts.dialogTexts(), QStringList{Question});
    QCOMPARE(card, markedCard());
    // Held now, and the next run yields to this one.
    QCOMPARE(FileLock(path + ".lock").status(), FileLock::Status::HeldElsewhere);
}

void TestCardJournal::runsStartedAtOnceLetOneHoldTheJournal_data()
{
    QTest::addColumn<bool>("lockFileThere");
    // Without a lock file, each run makes the folder and the lock file on its writer's thread.
    QTest::newRow("first runs ever") << false;
    QTest::newRow("a lock file left") << true;
}

void TestCardJournal::runsStartedAtOnceLetOneHoldTheJournal()
{
    QFETCH(bool, lockFileThere);
    constexpr int Rounds = 4;
    constexpr int Runs = 6;
    for (int round = 0; round < Rounds; ++round) {
        QTemporaryDir state;
        const QString folder = state.filePath("kivrel");
        if (lockFileThere)
            leaveJournal(folder, m_dir->path(), exampleCard());
        std::vector<std::unique_ptr<OtherRun>> runs;
        for (int i = 0; i < Runs; ++i)
            runs.push_back(std::make_unique<OtherRun>(folder, m_dir->path()));
        for (auto &run : runs)
            run->go();
        QByteArrayList answers;
        for (auto &run : runs)
            answers << run->answer();
        QCOMPARE(answers.count("held"), 1);
        QCOMPARE(answers.count("yielded"), Runs - 1);
    }
}

// The first start for a card file, with neither a journal nor a lock file: nothing touches the disk
// until the first write, which makes the folder and takes the lock. (A close leaves the lock file,
// which later starts lock at once.)
void TestCardJournal::withoutAJournalTheLockWaitsForTheFirstWrite()
{
    CardJournal journal(m_folder);
    QVERIFY(journal.open(journaledCardFile(m_dir->path())));
    QVERIFY(!QFileInfo::exists(m_folder));
    QCOMPARE(journal.read(), std::nullopt);
    QVERIFY(!QFileInfo::exists(m_folder));

    journal.write(markedCard());
    journal.flush();
    QVERIFY(QFileInfo::exists(journal.lockPath()));
    QCOMPARE(journal.read(), std::optional<Card>(markedCard()));
    // Held: another run now yields to this one.
    QCOMPARE(FileLock(journal.lockPath()).status(), FileLock::Status::HeldElsewhere);
    journal.remove();
    journal.close();
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(journal.lockPath()).fileName()});
}

// Another Kivrel that takes the lock between this one's start and its first write keeps its
// journal: this one writes, reads and removes nothing, and says why once.
void TestCardJournal::lockTakenElsewhereBeforeTheFirstWriteIsLeftAlone()
{
    CardJournal journal(m_folder);
    QVERIFY(journal.open(journaledCardFile(m_dir->path())));
    QVERIFY(QDir().mkpath(m_folder));
    const FileLock held(journal.lockPath());
    QCOMPARE(held.status(), FileLock::Status::Held);
    writeAll(journal.path(), encodeJournal(journaledCardFile(m_dir->path()), exampleCard()));
    const QByteArray before = readAll(journal.path());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^kivrel: another Kivrel holds"));
    QTest::failOnWarning(QRegularExpression("^kivrel: "));
    journal.write(markedCard());
    journal.write(markedCard());
    journal.flush();
    QCOMPARE(journal.read(), std::nullopt);
    journal.remove();
    journal.close();
    QCOMPARE(readAll(journal.path()), before);
}

void TestCardJournal::unusableJournalDoesNotStopTheGame_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("folder path runs through a file") << "file in the way";
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("journal path is a folder") << "journal is a folder";
}

void TestCardJournal::unusableJournalDoesNotStopTheGame()
{
    QFETCH(QString, how);
    // Permission bits bind only without root, so the scenario drops it where it has it.
    runUnprivileged([how] {
        QTemporaryDir dir;
        QTemporaryDir state;
        QString folder = state.filePath("kivrel");
        if (how == "file in the way") {
            writeAll(state.filePath("file"), "");
            folder = state.filePath("file/kivrel");
        } else if (how == "read-only folder") {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else {
            CardJournal probe(folder);
            QVERIFY(probe.open(journaledCardFile(dir.path())));
            QVERIFY(QDir().mkpath(probe.path()));
        }
        writeAll(dir.filePath("QUORVEL.ini"), exampleCardFileText());

        // Said once on standard error, however many writes fail.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^kivrel: .*journal"));
        QTest::failOnWarning(QRegularExpression("^kivrel: "));
        CardJournal journal(folder);
        FakePrompts prompts;
        Card card;
        loadCardAtStartup(card, prompts, dir.path(), QLocale("ja_JP"), &journal);
        QCOMPARE(card, exampleCard());
        checkAndJournal(card, journal, "3");
        checkAndJournal(card, journal, "15");
        journal.flush();
        QCOMPARE(card, markedCard());
        // No box about the journal: the game goes on.
        QVERIFY(prompts.shown.isEmpty());

        prompts.setAnswers({Answer::Yes});
        closeCardFile(card, prompts, dir.path(), QLocale("ja_JP"), &journal);
        QVERIFY(readAll(dir.filePath("QUORVEL.ini")).contains("0=| ** | ** | ** |"));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
}

void TestCardJournal::cardFileFlushFailureIsSaidAfterAJournalFailure()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
    const QByteArray journalFolder = QFile::encodeName(m_folder);
    const QByteArray cardFile = QFile::encodeName(journaledCardFile(m_dir->path()));
    // The journal's first write fails, then, at close, the card file's flush before the journal
    // goes.
    std::atomic<bool> journalWriteFailed = false;
    RecordingFileSystem files;
    files.failWith = [&](const FileOp &op) {
        if (op.kind == FileOp::Kind::Write && op.path.startsWith(journalFolder) &&
            !journalWriteFailed.exchange(true))
            return ENOSPC;
        return op.kind == FileOp::Kind::Fsync && op.path == cardFile ? EIO : 0;
    };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^kivrel: cannot write the journal"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^kivrel: cannot flush the card file .*stays$"));
    QTest::failOnWarning(QRegularExpression("^kivrel: "));

    CardJournal journal(m_folder, files);
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    journal.flush();
    QVERIFY(journalWriteFailed);
    checkAndJournal(card, journal, "3,15");
    prompts.setAnswers({Answer::Yes});
    closeCardFile(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QVERIFY(QFile::exists(journal.path()));

    // The journal left by that close holds the card saved: the next start has nothing to offer.
    CardJournal next(m_folder);
    FakePrompts nextPrompts;
    Card nextCard;
    loadCardAtStartup(nextCard, nextPrompts, m_dir->path(), QLocale("ja_JP"), &next);
    QCOMPARE(nextPrompts.shown, QStringList());
    QCOMPARE(nextCard, card);
    QCOMPARE(nextCard, markedCard());
}

QTEST_GUILESS_MAIN(TestCardJournal)
#include "tst_cardjournal.moc"
