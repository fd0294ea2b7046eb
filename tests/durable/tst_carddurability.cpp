// The durable writes when the disk refuses a step: a flush, a rename or a folder's flush that
// fails, injected through the file calls.
#include "card/card.h"
#include "cardfile/cardfile.h"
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

Card markedCard()
{
    Card card = exampleCard();
    card.setCell(0, 0, std::string(HitMarker));
    card.setCell(1, 0, std::string(HitMarker));
    return card;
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
    void failedCardFileFlushKeepsTheJournal();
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
        << Kind::Fsync << "folder" << EIO << true << false << true;
    QTest::newRow("folder flush, disk full")
        << Kind::Fsync << "folder" << ENOSPC << true << false << true;
    QTest::newRow("folder flush, quota")
        << Kind::Fsync << "folder" << EDQUOT << true << false << true;
    QTest::newRow("folder cannot be opened")
        << Kind::Open << "folder" << EACCES << true << false << true;
    // A file system that cannot flush a folder keeps its entries in order by itself.
    QTest::newRow("folder flush, not supported")
        << Kind::Fsync << "folder" << EINVAL << true << true << true;
    // Before the rename: the old file stays, and nothing else is left, whether the temporary file
    // had a name from the start or not.
    for (const bool unnamedFiles : {true, false}) {
        const char *const how = unnamedFiles ? "" : ", named from the start";
        QTest::addRow("data flush%s", how)
            << Kind::Fdatasync << "temporary" << EIO << unnamedFiles << false << false;
        QTest::addRow("write%s", how)
            << Kind::Write << "temporary" << ENOSPC << unnamedFiles << false << false;
        QTest::addRow("close%s", how)
            << Kind::Close << "temporary" << EIO << unnamedFiles << false << false;
        QTest::addRow("rename%s", how)
            << Kind::Rename << "temporary" << EXDEV << unnamedFiles << false << false;
    }
    // A FAT stick makes no file without a name, and without /proc it cannot be named: the file is
    // written again with a name from the start.
    QTest::newRow("no files without a name")
        << Kind::Open << "unnamed" << EOPNOTSUPP << true << true << true;
    QTest::newRow("no /proc to name the file by")
        << Kind::Link << "temporary" << ENOENT << true << true << true;
}

void TestCardDurability::failedStepFailsTheSave()
{
    QFETCH(Kind, kind);
    QFETCH(QString, where);
    QFETCH(int, error);
    QFETCH(bool, unnamedFiles);
    QFETCH(bool, saved);
    QFETCH(bool, replaced);

    const QString path = m_dir->filePath("QUORVEL.ini");
    writeAll(path, exampleCardFileText());
    {
        CardJournal game(m_folder);
        QVERIFY(game.open(journaledCardFile(m_dir->path())));
        game.write(markedCard());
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
        closeCardFile(markedCard(), prompts, m_dir->path(), QLocale("ja_JP"), &journal);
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
    if (!saved)
        QCOMPARE(journal.read(), std::optional<Card>(markedCard()));
    const QByteArray now = readAll(path);
    QCOMPARE(now.contains("0=| ** | ** | ** |"), replaced);
    if (!replaced)
        QCOMPARE(now, exampleCardFileText());
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QUORVEL.ini"});
}

void TestCardDurability::failedCardFileFlushKeepsTheJournal()
{
    // The card file left as it is at close, but it cannot be flushed: without it on the disk, the
    // journal is all there is of the marks.
    const QString path = m_dir->filePath("QUORVEL.ini");
    writeAll(path, exampleCardFileText());
    const QByteArray file = QFile::encodeName(QFileInfo(path).canonicalFilePath());
    RecordingFileSystem files;
    files.failWith = [&](const FileOp &op) {
        return op.kind == Kind::Fsync && op.path == file ? EIO : 0;
    };
    CardJournal journal(m_folder, files);
    QVERIFY(journal.open(journaledCardFile(m_dir->path())));
    journal.write(markedCard());
    FakePrompts prompts;
    prompts.setAnswers({Answer::No, Answer::No});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^kivrel: cannot flush the card file"));
    closeCardFile(markedCard(), prompts, m_dir->path(), QLocale("ja_JP"), &journal);
    QVERIFY(QFile::exists(journal.path()));

    CardJournal next(m_folder);
    QVERIFY(next.open(journaledCardFile(m_dir->path())));
    QCOMPARE(next.read(), std::optional<Card>(markedCard()));
}

void TestCardDurability::failedJournalFolderFlushIsSaidOnce()
{
    writeAll(m_dir->filePath("QUORVEL.ini"), exampleCardFileText());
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
    journal.write(markedCard());
    journal.flush();
    QCOMPARE(card, exampleCard());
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
