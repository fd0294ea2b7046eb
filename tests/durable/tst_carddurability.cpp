// The durable writes when the disk refuses a step: a flush, a rename or a folder's flush that
// fails, injected through the file calls.
#include "card/card.h"
#include "card/rowformat.h"
#include "cardfile/cardfile.h"
#include "cardshapes.h"
#include "durable/apperror.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "journal/cardjournal.h"
#include "recordingfilesystem.h"
#include "session/cardsession.h"
#include "testfiles.h"

#include <fcntl.h>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using Answer = Prompts::Answer;
using Kind = FileOp::Kind;

namespace
{

// The 90-ball card in the card file: its three rows, the six rows below them blank, and its shape.
const QByteArray NinetyBallCardFileText = "[RowData]\r\n"
                                          "0=|   1|    |  21|    |  45|  52|    |    |  83|\r\n"
                                          "1=|   7|  13|    |  36|    |  55|    |  79|    |\r\n"
                                          "2=|    |  18|  27|    |  41|    |  66|  72|    |\r\n"
                                          "3=|    |    |    |    |    |    |    |    |    |\r\n"
                                          "4=|    |    |    |    |    |    |    |    |    |\r\n"
                                          "5=|    |    |    |    |    |    |    |    |    |\r\n"
                                          "6=|    |    |    |    |    |    |    |    |    |\r\n"
                                          "7=|    |    |    |    |    |    |    |    |    |\r\n"
                                          "8=|    |    |    |    |    |    |    |    |    |\r\n"
                                          "[RegStatus]\r\nregistered=1\r\n"
                                          "[CardShape]\r\nRows=3\r\nColumns=9\r\n";

// A card the card file holds, and the same card with two marks made in play.
struct CardInPlay {
    QByteArray fileText;
    Card card; // as the start-up gives it from fileText
    Card marked;
};

// shape: "9 x 9" for the example card, whose marks have no numbers kept; "3 x 9" for the 90-ball
// card with its blanks, imported, whose marks keep their numbers.
CardInPlay cardInPlay(const QString &shape)
{
    CardInPlay play;
    if (shape == "3 x 9") {
        play.fileText = NinetyBallCardFileText;
        play.card = ninetyBallCard();
        play.marked = play.card;
        play.marked.setCell(0, 0, std::string(HitMarker));
        play.marked.setCell(2, 0, std::string(HitMarker));
    } else {
        play.fileText = exampleCardFileText();
        play.card = exampleCard();
        play.marked = play.card;
        play.marked.setCell(0, 0, std::string(HitMarker));
        play.marked.setCell(1, 0, std::string(HitMarker));
    }
    return play;
}

// What is wrong with a card file's bytes as a save of card writes them, or nothing: the nine
// rows (blank outside the card's shape, where card holds nothing), the shape section where the
// card is not 9 x 9, and what a start-up reads from them, the shape and the numbers of the marks
// included.
QString differenceFromSaved(const QByteArray &text, const Card &card)
{
    for (int row = 0; row < Card::Size; ++row) {
        const QByteArray line =
            QByteArray::number(row) + "=" + QByteArray::fromStdString(rowText(card, row)) + "\r\n";
        if (!text.contains(line))
            return "no line " + QString::fromLatin1(line);
    }
    const QByteArray shape = QStringLiteral("[CardShape]\r\nRows=%1\r\nColumns=%2\r\n")
                                 .arg(card.shape().rows)
                                 .arg(card.shape().columns)
                                 .toLatin1();
    if (text.contains("[CardShape]") != !card.shape().isFull() ||
        (!card.shape().isFull() && !text.contains(shape)))
        return QStringLiteral("the shape section is wrong");
    const CardFile read = CardFile::fromText(text.toStdString());
    if (!read.holdsCard() || read.card() != card)
        return QStringLiteral("it reads as another card");
    for (int i = 0; i < Card::CellCount; ++i)
        if (read.card().knownNumber(i) != card.knownNumber(i))
            return QStringLiteral("the number of cell %1 is lost").arg(i);
    return {};
}

// What makes a call fail: its kind and the path it is made on, or nothing.
struct Failure {
    Kind kind = Kind::Open;
    QString path;
    int error = 0;
};

} // namespace

class TestCardDurability : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void failedStepFailsTheSave_data();
    void failedStepFailsTheSave();
    void failedCardFileFlushKeepsTheJournal_data();
    void failedCardFileFlushKeepsTheJournal();
    void failedJournalFolderFlushIsSaidOnce_data();
    void failedJournalFolderFlushIsSaidOnce();
    void newCardFileTakesTheUmask();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_folder;
};

void TestCardDurability::initTestCase()
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_STATE_HOME", (home.path() + "/state").toUtf8());
}

void TestCardDurability::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_state = std::make_unique<QTemporaryDir>();
    m_folder = m_state->filePath("kivrel");
}

void TestCardDurability::failedStepFailsTheSave_data()
{
    QTest::addColumn<QString>("shape"); // of the card saved, as cardInPlay takes it
    QTest::addColumn<Kind>("kind");
    // "folder" for the card folder, "temporary" for the temporary file, "unnamed" for its making
    // without a name
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("unnamedFiles"); // the file system makes files without a name
    QTest::addColumn<bool>("saved");        // the save still succeeds
    QTest::addColumn<bool>("replaced");     // the card file is the new one afterwards

    // The rename is made by then, but not known to be on the disk: the save fails, and the new
    // file is in place.
    QTest::newRow("folder flush, I/O error")
        << "9 x 9" << Kind::Fsync << "folder" << EIO << true << false << true;
    QTest::newRow("folder flush, disk full")
        << "9 x 9" << Kind::Fsync << "folder" << ENOSPC << true << false << true;
    QTest::newRow("folder flush, quota")
        << "9 x 9" << Kind::Fsync << "folder" << EDQUOT << true << false << true;
    QTest::newRow("folder cannot be opened")
        << "9 x 9" << Kind::Open << "folder" << EACCES << true << false << true;
    // A file system that cannot flush a folder keeps its entries in order by itself.
    QTest::newRow("folder flush, not supported")
        << "9 x 9" << Kind::Fsync << "folder" << EINVAL << true << true << true;
    // Before the rename: the old file stays, and nothing else is left, whether the temporary file
    // had a name from the start or not.
    for (const bool unnamedFiles : {true, false}) {
        const char *const how = unnamedFiles ? "" : ", named from the start";
        QTest::addRow("data flush%s", how)
            << "9 x 9" << Kind::Fdatasync << "temporary" << EIO << unnamedFiles << false << false;
        QTest::addRow("write%s", how)
            << "9 x 9" << Kind::Write << "temporary" << ENOSPC << unnamedFiles << false << false;
        QTest::addRow("close%s", how)
            << "9 x 9" << Kind::Close << "temporary" << EIO << unnamedFiles << false << false;
        QTest::addRow("rename%s", how)
            << "9 x 9" << Kind::Rename << "temporary" << EXDEV << unnamedFiles << false << false;
    }
    // A FAT stick makes no file without a name, and without /proc it cannot be named: the file is
    // written again with a name from the start.
    QTest::newRow("no files without a name")
        << "9 x 9" << Kind::Open << "unnamed" << EOPNOTSUPP << true << true << true;
    QTest::newRow("no /proc to name the file by")
        << "9 x 9" << Kind::Link << "temporary" << ENOENT << true << true << true;
    // A 90-ball card at each of the three ends: the new file in place though the save failed,
    // the old file kept, and the new file written again with a name from the start.
    QTest::newRow("3 x 9: folder flush, I/O error")
        << "3 x 9" << Kind::Fsync << "folder" << EIO << true << false << true;
    QTest::newRow("3 x 9: data flush")
        << "3 x 9" << Kind::Fdatasync << "temporary" << EIO << true << false << false;
    QTest::newRow("3 x 9: no files without a name")
        << "3 x 9" << Kind::Open << "unnamed" << EOPNOTSUPP << true << true << true;
}

void TestCardDurability::failedStepFailsTheSave()
{
    QFETCH(QString, shape);
    QFETCH(Kind, kind);
    QFETCH(QString, where);
    QFETCH(int, error);
    QFETCH(bool, unnamedFiles);
    QFETCH(bool, saved);
    QFETCH(bool, replaced);

    const CardInPlay play = cardInPlay(shape);
    const QString path = m_dir->filePath("QUORVEL.ini");
    writeAll(path, play.fileText);
    {
        CardJournal game(m_folder);
        QVERIFY(game.open(journaledCardFile(m_dir->path())));
        game.write(play.marked);
    }
    const QByteArray folder = QFile::encodeName(QDir(m_dir->path()).canonicalPath());
    RecordingFileSystem files;
    int failed = 0;
    files.failWith = [&](const FileOp &op) {
        const bool unnamed = op.kind == Kind::Open && (op.flags & O_TMPFILE) == O_TMPFILE;
        if (unnamed && !unnamedFiles)
            return EOPNOTSUPP;
        bool aimedAt = false;
        if (where == "folder")
            aimedAt = op.path == folder && !unnamed;
        else if (where == "unnamed")
            aimedAt = unnamed;
        else // the one file written to in the card folder, or the name it gets there
            aimedAt = (op.path == folder && (op.flags & O_ACCMODE) == O_WRONLY) ||
                      op.path.startsWith(folder + "/.QUORVEL");
        if (op.kind != kind || !aimedAt)
            return 0;
        ++failed;
        return error;
    };

    CardJournal journal(m_folder, files);
    QVERIFY(journal.open(journaledCardFile(m_dir->path())));
    FakePrompts prompts;
    prompts.setAnswers({Answer::Yes});
    QString message;
    try {
        closeCardFile(play.marked, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    } catch (const AppError &error) {
        message = error.message();
    }
    // A save that goes on past a folder's flush meets it again: the journal's removal flushes the
    // card folder once more.
    QCOMPARE(failed, where == "folder" && saved ? 2 : 1);
    QCOMPARE(message, saved ? QString() : path + " に書き込めません");
    // A failed save leaves the window open and the journal with the marks; a save that succeeded
    // removes it.
    QCOMPARE(QFile::exists(journal.path()), !saved);
    if (!saved) {
        const std::optional<Card> journaled = journal.read();
        QCOMPARE(journaled, std::optional<Card>(play.marked));
        QCOMPARE(journaled->knownNumber(0, 0), play.marked.knownNumber(0, 0));
    }
    const QByteArray now = readAll(path);
    if (replaced)
        QCOMPARE(differenceFromSaved(now, play.marked), QString());
    else
        QCOMPARE(now, play.fileText);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QUORVEL.ini"});
}

void TestCardDurability::failedCardFileFlushKeepsTheJournal_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("9 x 9") << "9 x 9";
    QTest::newRow("3 x 9") << "3 x 9";
}

void TestCardDurability::failedCardFileFlushKeepsTheJournal()
{
    QFETCH(QString, shape);
    const CardInPlay play = cardInPlay(shape);
    // The card file left as it is at close, but it cannot be flushed: without it on the disk, the
    // journal is all there is of the marks.
    const QString path = m_dir->filePath("QUORVEL.ini");
    writeAll(path, play.fileText);
    const QByteArray file = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    RecordingFileSystem files;
    files.failWith = [&](const FileOp &op) {
        return op.kind == Kind::Fsync && op.path == file ? EIO : 0;
    };
    CardJournal journal(m_folder, files);
    QVERIFY(journal.open(journaledCardFile(m_dir->path())));
    journal.write(play.marked);
    FakePrompts prompts;
    prompts.setAnswers({Answer::No, Answer::No});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^kivrel: cannot flush the card file"));
    closeCardFile(play.marked, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QVERIFY(QFile::exists(journal.path()));
    QCOMPARE(readAll(path), play.fileText);

    CardJournal next(m_folder);
    QVERIFY(next.open(journaledCardFile(m_dir->path())));
    const std::optional<Card> journaled = next.read();
    QCOMPARE(journaled, std::optional<Card>(play.marked));
    QCOMPARE(journaled->knownNumber(0, 0), play.marked.knownNumber(0, 0));
}

void TestCardDurability::failedJournalFolderFlushIsSaidOnce_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("9 x 9") << "9 x 9";
    QTest::newRow("3 x 9") << "3 x 9";
}

void TestCardDurability::failedJournalFolderFlushIsSaidOnce()
{
    QFETCH(QString, shape);
    const CardInPlay play = cardInPlay(shape);
    writeAll(m_dir->filePath("QUORVEL.ini"), play.fileText);
    RecordingFileSystem files;
    const QByteArray folder = QFile::encodeName(m_folder);
    files.failWith = [&](const FileOp &op) {
        return op.kind == Kind::Fsync && op.path == folder ? EIO : 0;
    };
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^kivrel: cannot write the journal .*cannot flush"));
    QTest::failOnWarning(QRegularExpression("^kivrel: "));
    CardJournal journal(m_folder, files);
    FakePrompts prompts;
    Card card;
    loadCardAtStartup(card, prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    journal.write(play.marked);
    journal.flush();
    QCOMPARE(card, play.card);
    QCOMPARE(card.shape(), play.card.shape());
}

void TestCardDurability::newCardFileTakesTheUmask()
{
    const mode_t before = ::umask(027);
    saveCardFile(exampleCard(), m_dir->path(), QLocale("ja_JP"));
    ::umask(before);
    struct stat info {
    };
    QCOMPARE(::stat(QFile::encodeName(m_dir->filePath("QUORVEL.ini")).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0640));
}

QTEST_GUILESS_MAIN(TestCardDurability)
#include "tst_carddurability.moc"
