#include "card/card.h"
#include "durable/apperror.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "journal/cardjournal.h"
#include "session/cardsession.h"
#include "testfiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

using Answer = Prompts::Answer;

const QString RestoreQuestion = QStringLiteral("question: 前回初期化したカードを戻しますか？");
const QString ImportMessage = QStringLiteral("confirmation: INIFILEにビンゴデータがありません。");

// The example card with its hits and a last-saved date in the ja_JP form.
QByteArray savedCardFile()
{
    return exampleCardFileText() + "[DateStatus]\r\nLastUpDate=2024/03/09\r\n";
}

} // namespace

// An initialise at close can be taken back at the next start.
class TestInitialisedCard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void initialiseQuestionDefaultsToNo();
    void initialisedCardIsOfferedBack_data();
    void initialisedCardIsOfferedBack();
    void saveDropsTheKeptCard();
    void initialisingAFileWithoutCardKeepsNothing();
    void withoutStateFolderNothingIsKept();
    void initialiseThatCannotKeepTheCardIsAbandoned();
    void hugeKeptCopyIsLeftAlone();
    void largeCardFileIsGivenBack();

private:
    // One run in the card folder: the start-up load, then the close with closeAnswers. Returns
    // the status text of the load.
    std::string run(Card &card, FakePrompts &prompts, const QList<Answer> &closeAnswers);
    QStringList keptCopies() const
    {
        return QDir(m_folder).entryList({QStringLiteral("*.initialised")}, QDir::Files);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_folder;
};

void TestInitialisedCard::initTestCase()
{
    // Nothing of the user's own state is touched, whatever a test does.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8());
}

void TestInitialisedCard::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    m_folder = m_state->filePath("kivrel");
}

std::string TestInitialisedCard::run(Card &card, FakePrompts &prompts,
                                     const QList<Answer> &closeAnswers)
{
    CardJournal journal(m_folder);
    const std::string status =
        loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    prompts.answers.insert(prompts.answers.end(), closeAnswers.begin(), closeAnswers.end());
    closeCardFile(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    return status;
}

void TestInitialisedCard::initialiseQuestionDefaultsToNo()
{
    // One Enter after a routine No must not wipe the card.
    writeAll(m_dir->filePath("QUORVEL.ini"), savedCardFile());
    FakePrompts prompts;
    Card card;
    run(card, prompts, {Answer::No, Answer::No});
    QCOMPARE(prompts.dialogTexts(),
             QStringList({"INIFILEに保存しますか？", "INIFILEを初期化しますか？",
                          "INIFILEを変更しません。"}));
    QCOMPARE(prompts.questionDefaults, QList<Answer>({Answer::Yes, Answer::No}));
    QCOMPARE(readAll(m_dir->filePath("QUORVEL.ini")), savedCardFile());
}

void TestInitialisedCard::initialisedCardIsOfferedBack_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("Yes") << Answer::Yes;
    QTest::newRow("No") << Answer::No;
    QTest::newRow("closed") << Answer::Closed;
}

void TestInitialisedCard::initialisedCardIsOfferedBack()
{
    QFETCH(Answer, answer);
    writeAll(m_dir->filePath("QUORVEL.ini"), savedCardFile());
    {
        FakePrompts prompts;
        Card card;
        run(card, prompts, {Answer::No, Answer::Yes});
    }
    const QByteArray initialised = readAll(m_dir->filePath("QUORVEL.ini"));
    QVERIFY(!initialised.contains("RowData"));
    QCOMPARE(keptCopies().size(), 1);

    FakePrompts prompts;
    prompts.setAnswers({answer});
    Card card;
    CardJournal journal(m_folder);
    const std::string status =
        loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(prompts.questionDefaults, QList<Answer>{Answer::No});
    if (answer == Answer::Yes) {
        // As a load of the old card file: its cells, its marks and its date.
        QCOMPARE(prompts.shown, QStringList{RestoreQuestion});
        QCOMPARE(card, exampleCard());
        QCOMPARE(status, std::string("Last Check Date 2024/03/09"));
        QCOMPARE(keptCopies().size(), 1);
    } else {
        QCOMPARE(prompts.shown, QStringList({RestoreQuestion, ImportMessage, "open"}));
        QCOMPARE(card, Card());
        QVERIFY(status.empty());
        QVERIFY(keptCopies().isEmpty());
    }
    // The card file changes only at a save.
    QCOMPARE(readAll(m_dir->filePath("QUORVEL.ini")), initialised);
}

void TestInitialisedCard::saveDropsTheKeptCard()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), savedCardFile());
    Card card;
    FakePrompts first;
    run(card, first, {Answer::No, Answer::Yes});
    FakePrompts second;
    second.setAnswers({Answer::Yes});
    run(card, second, {Answer::Yes});
    QVERIFY(keptCopies().isEmpty());
    FakePrompts third;
    Card loaded;
    run(loaded, third, {Answer::No, Answer::No});
    QCOMPARE(loaded, exampleCard());
    QVERIFY(!third.shown.contains(RestoreQuestion));
}

void TestInitialisedCard::initialisingAFileWithoutCardKeepsNothing()
{
    // Initialised twice: the second replaces no card, and the copy of the first goes too.
    writeAll(m_dir->filePath("QUORVEL.ini"), savedCardFile());
    Card card;
    FakePrompts first;
    run(card, first, {Answer::No, Answer::Yes});
    FakePrompts second;
    second.setAnswers({Answer::No});
    run(card, second, {Answer::No, Answer::Yes});
    QVERIFY(keptCopies().isEmpty());
}

void TestInitialisedCard::withoutStateFolderNothingIsKept()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), savedCardFile());
    FakePrompts prompts;
    prompts.setAnswers({Answer::No, Answer::Yes});
    Card card;
    closeCardFile(card, prompts, m_dir->path(), QLocale("ja_JP"), nullptr);
    QVERIFY(!readAll(m_dir->filePath("QUORVEL.ini")).contains("RowData"));
    QVERIFY(!QFileInfo::exists(m_folder));
}

// Where the card file cannot be kept for the next start, the initialise is abandoned as a failed
// write is: the error goes to the error box, the card file and the journal stay as they were.
void TestInitialisedCard::initialiseThatCannotKeepTheCardIsAbandoned()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), savedCardFile());
    {
        FakePrompts prompts;
        Card card;
        run(card, prompts, {Answer::No, Answer::Yes});
    }
    const QString copy = m_folder + "/" + keptCopies().value(0);
    QVERIFY(QFile::remove(copy));
    // A folder where the copy goes: no file can be written there.
    QVERIFY(QDir().mkpath(copy + "/in-the-way"));
    writeAll(m_dir->filePath("QUORVEL.ini"), savedCardFile());

    FakePrompts prompts;
    Card card;
    CardJournal journal(m_folder);
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    prompts.setAnswers({Answer::No, Answer::Yes});
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("kivrel: cannot keep the card file before .*"));
    QVERIFY_THROWS_EXCEPTION(
        AppError, closeCardFile(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal));
    QCOMPARE(readAll(m_dir->filePath("QUORVEL.ini")), savedCardFile());
    journal.flush();
    QVERIFY(QFile::exists(journal.path()));
}

// A kept copy larger than any card file a program keeps there (put there by hand, or damaged) is
// neither read nor offered nor removed; the start goes on as if there were none.
void TestInitialisedCard::hugeKeptCopyIsLeftAlone()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), savedCardFile());
    {
        FakePrompts prompts;
        Card card;
        run(card, prompts, {Answer::No, Answer::Yes});
    }
    const QString copy = m_folder + "/" + keptCopies().value(0);
    {
        // Still a card file holding the card, behind two megabytes of other keys.
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray notes = "[Notes]\r\n";
        while (notes.size() < 2 * 1024 * 1024)
            notes += "note=a value that some other program keeps here\r\n";
        file.write(notes + savedCardFile());
    }
    const qint64 size = QFileInfo(copy).size();

    FakePrompts prompts;
    Card card;
    CardJournal journal(m_folder);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kivrel: .*\\.initialised.*"));
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(prompts.shown, QStringList({ImportMessage, "open"}));
    QCOMPARE(QFileInfo(copy).size(), size);
}

// A card file that holds much besides the card is kept by the card's own values, well under the
// size a copy may have, and given back as any other.
void TestInitialisedCard::largeCardFileIsGivenBack()
{
    QByteArray notes = "[Notes]\r\n";
    while (notes.size() < 2 * 1024 * 1024)
        notes += "note=a value that some other program keeps here\r\n";
    writeAll(m_dir->filePath("QUORVEL.ini"), notes + savedCardFile());
    {
        FakePrompts prompts;
        Card card;
        run(card, prompts, {Answer::No, Answer::Yes});
    }
    QCOMPARE(keptCopies().size(), 1);
    QVERIFY(QFileInfo(m_folder + "/" + keptCopies().front()).size() < 4096);

    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    Card card;
    CardJournal journal(m_folder);
    const std::string status =
        loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QCOMPARE(prompts.shown, QStringList{RestoreQuestion});
    QCOMPARE(card, exampleCard());
    QCOMPARE(status, std::string("Last Check Date 2024/03/09"));
}

QTEST_GUILESS_MAIN(TestInitialisedCard)
#include "tst_initialisedcard.moc"
