/*
 * Runs the startup functions for the command line against scratch folders on the real file system.
 * Tables of arguments go through parseCommandLine, and the tests compare the action, folders, exit
 * status and text it returns. Others call applyCommandLine, dataFolder and enterDataFolder, which
 * depend on the process's current folder and on XDG_DATA_HOME. Both are shared by the whole
 * process, so a test that changes them relies on cleanup() to put the next one back on known
 * ground.
 */
#include "startup/commandline.h"

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the table
    // first, then the test runs once for each row.
    void parsesArguments_data();
    void parsesArguments();
    void cardFoldersAreOpenedOnce_data();
    void cardFoldersAreOpenedOnce();
    void folderNamesThatAreNotUtf8_data();
    void folderNamesThatAreNotUtf8();
    void currentFolderNameThatIsNotUtf8();
    void usageSaysWhereTheCardFileIs();
    void dataFolderFollowsXdgDataHome();
    void enterDataFolderCreatesMissingFolders();
    void enterDataFolderFailsWhereAFileBlocksTheWay();
    void cleanup();

private:
    // Read while the test object is built, before a test has changed the current folder, so it
    // stays a valid place to return to once a scratch folder is gone.
    QString m_startFolder = QDir::currentPath();
};

using Action = CommandLine::Action;

void TestCommandLine::parsesArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("useDataFolder");
    // 2 marks a command line that is refused; help, version and an opened window all give 0.
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<QString>("outputStart"); // the first line of what is printed

    const QString usage = QStringLiteral("Usage: kivrel [options] [FOLDER...]");
    // The two literals are joined by the compiler, so KIVREL_VERSION has to be defined as a quoted
    // string.
    const QString version = QStringLiteral("kivrel " KIVREL_VERSION);
    // No arguments: the window, as always, in the current folder.
    QTest::newRow("none") << QStringList{} << Action::OpenWindow << false << 0 << QString();
    QTest::newRow("launcher") << QStringList{"--data-folder"} << Action::OpenWindow << true << 0
                              << QString();
    QTest::newRow("--help") << QStringList{"--help"} << Action::Exit << false << 0 << usage;
    QTest::newRow("-h") << QStringList{"-h"} << Action::Exit << false << 0 << usage;
    // One dash before a whole word must still mean help, not the bundled letters h, e, l and p.
    QTest::newRow("-help") << QStringList{"-help"} << Action::Exit << false << 0 << usage;
    QTest::newRow("--version") << QStringList{"--version"} << Action::Exit << false << 0 << version;
    QTest::newRow("-v") << QStringList{"-v"} << Action::Exit << false << 0 << version;
    // Help wins over the launcher's option: nothing opens.
    QTest::newRow("help with data folder")
        << QStringList{"--data-folder", "--help"} << Action::Exit << false << 0 << usage;
    // Errors go before help, so a script that passes a wrong option learns of it.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << Action::Exit << false << 2
                                    << QStringLiteral("kivrel: Unknown option 'bogus'.");
    // Help stands first here and the error still decides, so the order of the arguments makes no
    // difference.
    QTest::newRow("unknown with help") << QStringList{"--help", "--bogus"} << Action::Exit << false
                                       << 2 << QStringLiteral("kivrel: Unknown option 'bogus'.");
    QTest::newRow("value for a flag")
        << QStringList{"--data-folder=/tmp"} << Action::Exit << false << 2
        << QStringLiteral("kivrel: Unexpected value after '--data-folder'.");
    // A file that is no card file, or a missing folder, is refused; with nothing left to open
    // that ends the program.
    QTest::newRow("card text file") << QStringList{"card.txt"} << Action::Exit << false << 2
                                    << QStringLiteral("kivrel: card.txt: no such folder");
    // The folder "." exists, so what is refused is the combination and not a missing folder.
    QTest::newRow("folders with the data folder")
        << QStringList{"--data-folder", "."} << Action::Exit << false << 2
        << QStringLiteral("kivrel: --data-folder takes no folder");
}

void TestCommandLine::parsesArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(bool, useDataFolder);
    QFETCH(int, exitStatus);
    QFETCH(QString, outputStart);

    // The list starts with the program's name, as argv does. It is a full path here, yet the
    // messages expected in the table begin with plain "kivrel: ".
    arguments.prepend(QStringLiteral("/usr/games/kivrel"));
    const CommandLine commandLine = parseCommandLine(arguments);
    QCOMPARE(commandLine.action, action);
    QCOMPARE(commandLine.useDataFolder, useDataFolder);
    QCOMPARE(commandLine.exitStatus, exitStatus);
    // Section 0 to 0 is the text before the first line break. For output that is empty it is empty
    // too, which is what the rows that open the window expect.
    QCOMPARE(commandLine.output.section(QLatin1Char('\n'), 0, 0), outputStart);
    if (exitStatus == 2) // the usage follows the error
        QVERIFY(
            commandLine.output.contains(QStringLiteral("\nUsage: kivrel [options] [FOLDER...]\n")));
}

void TestCommandLine::cardFoldersAreOpenedOnce_data()
{
    // Given relative to a scratch folder with: a/, b/, a/Quorvel.ini, b/QUORVEL.INI, notes.txt,
    // link -> a, and play/Quorvel.ini -> ../store/card7.ini.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("folders"); // relative to the scratch folder
    QTest::addColumn<QStringList>("refused"); // the arguments named on standard error

    QTest::newRow("two folders") << QStringList{"a", "b"} << QStringList{"a", "b"} << QStringList{};
    QTest::newRow("a card file stands for its folder, in any case")
        << QStringList{"a/Quorvel.ini", "b/QUORVEL.INI"} << QStringList{"a", "b"} << QStringList{};
    // Five spellings of one folder: plain, with a slash at the end, with ./ in front, through a
    // symbolic link and by its card file. They have one canonical path, so one entry remains.
    QTest::newRow("the same folder twice opens once")
        << QStringList{"a", "a/", "./a", "link", "a/Quorvel.ini"} << QStringList{"a"}
        << QStringList{};
    // The card file is looked for in the folder it is named in, not where its link leads.
    QTest::newRow("a card file that is a link stands for the link's folder")
        << QStringList{"play/Quorvel.ini", "link/Quorvel.ini"} << QStringList{"play", "a"}
        << QStringList{};
    // The good folder stands between two bad arguments: a refusal neither stops the reading nor
    // keeps the window from opening.
    QTest::newRow("another file and a missing folder are refused")
        << QStringList{"notes.txt", "a", "missing"} << QStringList{"a"}
        << QStringList{"notes.txt", "missing"};
}

void TestCommandLine::cardFoldersAreOpenedOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, refused);

    QTemporaryDir scratch;
    QDir root(scratch.path());
    QVERIFY(root.mkpath("a") && root.mkpath("b") && root.mkpath("play") && root.mkpath("store"));
    // Opening for writing creates the files, and they stay empty: a card file is recognised here
    // by its name, not by what it holds.
    for (const char *file : {"a/Quorvel.ini", "b/QUORVEL.INI", "notes.txt", "store/card7.ini"}) {
        QFile f(root.filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(QFile::link(root.filePath("a"), root.filePath("link")));
    // The target is relative to the folder of the link, so play/Quorvel.ini leads to
    // store/card7.ini. Following it would give store, where the table expects play.
    QVERIFY(QFile::link("../store/card7.ini", root.filePath("play/Quorvel.ini")));
    // The arguments are relative and resolve against the current folder.
    QVERIFY(QDir::setCurrent(scratch.path()));

    arguments.prepend(QStringLiteral("kivrel"));
    const CommandLine commandLine = parseCommandLine(arguments);
    QCOMPARE(commandLine.action, Action::OpenWindow);
    // The canonical path also resolves links above the scratch folder, such as a linked temporary
    // folder. It is empty for a path that does not exist, so this has to follow the creation of
    // the folders.
    QStringList expected;
    for (const QString &folder : folders)
        expected << QFileInfo(root.filePath(folder)).canonicalFilePath();
    QCOMPARE(commandLine.folders, expected);
    // Each refusal takes one line, so notes.txt and missing make two line breaks. The loop below
    // finds the expected lines; this count catches one too many.
    QCOMPARE(commandLine.refused.count(u'\n'), refused.size());
    for (const QString &argument : refused)
        QVERIFY2(commandLine.refused.contains("kivrel: " + argument + ": "),
                 qPrintable(commandLine.refused));
}

// The arguments are bytes, not strings: \xff occurs nowhere in valid UTF-8, and a QString made
// from it could not be turned back into the same name.
void TestCommandLine::folderNamesThatAreNotUtf8_data()
{
    // Given relative to a scratch folder with: a/, bad\xff/ with its Quorvel.ini, and
    // badlink -> bad\xff.
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QStringList>("folders"); // relative to the scratch folder
    QTest::addColumn<QString>("refused");     // what standard error shows before the usage

    // Follows the argument as it was given, with ? for the byte that cannot be shown: bad\xff
    // becomes "kivrel: bad?: the folder's name is not valid UTF-8".
    const QString notUtf8 = QStringLiteral(": the folder's name is not valid UTF-8\n");
    QTest::newRow("the only folder")
        << QByteArrayList{"bad\xff"} << QStringList{} << "kivrel: bad?" + notUtf8;
    QTest::newRow("its card file") << QByteArrayList{"bad\xff/Quorvel.ini"} << QStringList{}
                                   << "kivrel: bad?/Quorvel.ini" + notUtf8;
    // The link's own name is valid; the folder it leads to is what gets refused, while the message
    // names the link.
    QTest::newRow("a link to it") << QByteArrayList{"badlink"} << QStringList{}
                                  << "kivrel: badlink" + notUtf8;
    QTest::newRow("beside a folder that opens")
        << QByteArrayList{"bad\xff", "a"} << QStringList{"a"} << "kivrel: bad?" + notUtf8;
    // This name is not UTF-8 either, but nothing is there, so the reason given is the missing
    // folder.
    QTest::newRow("a missing one") << QByteArrayList{"gone\xfe"} << QStringList{}
                                   << QStringLiteral("kivrel: gone?: no such folder\n");
}

void TestCommandLine::folderNamesThatAreNotUtf8()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QStringList, folders);
    QFETCH(QString, refused);

    // Declared before the guard, so destroyed after it: the guard empties and removes the bad
    // folder first, also when a failed QVERIFY returns early, and the rest can then be deleted.
    QTemporaryDir scratch;
    const QByteArray root = QFile::encodeName(scratch.path());
    // QTemporaryDir cannot name what is in the folder whose name is not UTF-8.
    const auto removeBadFolder = qScopeGuard([&] {
        ::unlink(root + "/bad\xff/Quorvel.ini");
        ::rmdir(root + "/bad\xff");
    });
    QVERIFY(QDir(scratch.path()).mkpath("a"));
    QVERIFY(::mkdir(root + "/bad\xff", 0700) == 0);
    // If creat fails it returns -1, and close then fails on that, so one check covers both calls.
    QVERIFY(::close(::creat(root + "/bad\xff/Quorvel.ini", 0600)) == 0);
    QVERIFY(::symlink("bad\xff", root + "/badlink") == 0);
    QVERIFY(QDir::setCurrent(scratch.path()));

    arguments.prepend("kivrel");
    const CommandLine commandLine = parseCommandLine(arguments);
    if (folders.isEmpty()) {
        QCOMPARE(commandLine.action, Action::Exit);
        QCOMPARE(commandLine.exitStatus, 2);
        // With nothing left to open, the refusal and the usage come together in output, with no
        // line between them.
        QVERIFY2(commandLine.output.startsWith(refused + "Usage: kivrel"),
                 qPrintable(commandLine.output));
    } else {
        QCOMPARE(commandLine.action, Action::OpenWindow);
        QStringList expected;
        for (const QString &folder : folders)
            expected << QFileInfo(QDir(scratch.path()).filePath(folder)).canonicalFilePath();
        QCOMPARE(commandLine.folders, expected);
        // Compared as a whole: where a folder does open, the refusal stands alone, without the
        // usage.
        QCOMPARE(commandLine.refused, refused);
    }
}

// Started with no folder in a folder whose name is not UTF-8, the program ends at once: the card
// file in it could not be found by its name.
void TestCommandLine::currentFolderNameThatIsNotUtf8()
{
    QTemporaryDir scratch;
    const QByteArray root = QFile::encodeName(scratch.path());
    // QTemporaryDir cannot name the folder whose name is not UTF-8.
    const auto removeBadFolder = qScopeGuard([&] {
        QDir::setCurrent(m_startFolder);
        ::rmdir(root + "/bad\xff");
    });
    // The good folder is the control: the same call from there must let the program go on, so the
    // failure in the other can only come from its name.
    QVERIFY(::mkdir(root + "/bad\xff", 0700) == 0 && ::mkdir(root + "/good", 0700) == 0);
    char program[] = "kivrel";
    // As main() gets it: writable text and a null pointer at the end, which the count of 1 leaves
    // out.
    char *argv[] = {program, nullptr};
    QStringList folders;

    QVERIFY(::chdir(root + "/good") == 0);
    QCOMPARE(applyCommandLine(1, argv, folders), std::nullopt);
    // The system call takes the bytes as they are; QDir::setCurrent would need a QString.
    QVERIFY(::chdir(root + "/bad\xff") == 0);
    // The status is 1, not the 2 of a refused command line, as the arguments themselves are in
    // order.
    QCOMPARE(applyCommandLine(1, argv, folders), std::optional<int>(1));
}

void TestCommandLine::usageSaysWhereTheCardFileIs()
{
    const QString usage =
        parseCommandLine({QStringLiteral("kivrel"), QStringLiteral("--help")}).output;
    QVERIFY(usage.contains(QStringLiteral("QUORVEL.ini")));
    QVERIFY(usage.contains(QStringLiteral("current folder")));
    QVERIFY(usage.contains(QStringLiteral("~/.local/share/kivrel")));
    for (const char *option : {"--help", "--version", "--data-folder"})
        QVERIFY2(usage.contains(QLatin1String(option)), option);
    QVERIFY(usage.endsWith(QLatin1Char('\n')));
}

void TestCommandLine::dataFolderFollowsXdgDataHome()
{
    // This folder need not exist, as only the path that dataFolder() builds is compared.
    qputenv("XDG_DATA_HOME", "/srv/someone/data");
    QCOMPARE(dataFolder(), QStringLiteral("/srv/someone/data/kivrel"));
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(dataFolder(), QDir::homePath() + QStringLiteral("/.local/share/kivrel"));
}

void TestCommandLine::enterDataFolderCreatesMissingFolders()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // A new user: not even the base folder exists yet.
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("new/share"))));
    QVERIFY(enterDataFolder());
    QCOMPARE(QDir::currentPath(), scratch.filePath(QStringLiteral("new/share/kivrel")));
    // A second start finds the folder there.
    QVERIFY(QDir::setCurrent(m_startFolder));
    // The step back to the start folder comes first, so the check below cannot pass on the move
    // made by the first call.
    QVERIFY(enterDataFolder());
    QCOMPARE(QDir::currentPath(), scratch.filePath(QStringLiteral("new/share/kivrel")));
}

void TestCommandLine::enterDataFolderFailsWhereAFileBlocksTheWay()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    // With XDG_DATA_HOME set to the scratch folder, this file has the very path of the data
    // folder, so no folder can be made there.
    QFile blocker(scratch.filePath(QStringLiteral("kivrel")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.path()));
    QVERIFY(!enterDataFolder());
    // The card file is then not looked for anywhere else.
    QCOMPARE(QDir::currentPath(), m_startFolder);
}

// Qt Test calls this after each test and each row, also after a failure.
void TestCommandLine::cleanup()
{
    qunsetenv("XDG_DATA_HOME");
    QDir::setCurrent(m_startFolder);
}

// Needs no display, as it creates a QCoreApplication. The include below is needed because a class
// with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
