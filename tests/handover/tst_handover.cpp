/*
 * Tests how a second start finds a program that already has the wanted card folders open and hands
 * them over, so that the windows there are raised. The tests climb from the one-line messages,
 * through a server with a socket for each card file, to the whole start, which asks only when the
 * journals of the folders are held. Tests that raise folders share one handler: it compares the
 * folders asked for with m_open and leaves its trace in m_raised and m_handlerCalls. So m_open has
 * to be filled before a request is sent, or left empty where a refusal is wanted.
 */
#include "card/card.h"
#include "fakeprompts.h"
#include "handover/handovermessage.h"
#include "handover/handoverserver.h"
#include "handover/secondstart.h"
#include "journal/cardjournal.h"

#include <algorithm>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// Sends bytes on the socket at path and returns all the server wrote back before it let the
// connection go (or nothing came within 5 s).
QByteArray exchange(const QString &path, const QByteArray &bytes)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    // A Unix socket connects as soon as the kernel queues it for a listening server, so this wait
    // succeeds although the server's events are not handled yet. Without a listener the text below
    // comes back instead of a reply, and no test takes it for an answer.
    if (!socket.waitForConnected(1000))
        return "not connected";
    socket.write(bytes);
    QByteArray reply;
    QElapsedTimer elapsed;
    elapsed.start();
    // The server ending the connection is the normal way out. The 5 s limit only keeps a server
    // that never lets go from hanging the test run.
    while (socket.state() != QLocalSocket::UnconnectedState && elapsed.elapsed() < 5000) {
        // The server runs in this thread: its events are handled while the test waits.
        QTest::qWait(10);
        reply += socket.readAll();
    }
    return reply + socket.readAll();
}

// A socket file as a killed Kivrel leaves it: bound, then closed without being removed.
bool leaveStaleSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The longest name that fits is one byte shorter than sun_path: the address starts zeroed, so
    // the byte after the name stays its terminating zero.
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    // The socket is bound but never listens, so a connection to the file is refused, as it is when
    // the process behind it has died.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    // Closing the descriptor does not remove the file that bind made. That leftover is what the
    // tests need, and the check below makes sure it is there.
    if (fd >= 0)
        ::close(fd);
    return bound && QFileInfo::exists(path);
}

} // namespace

class tst_Handover : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void requestKeepsEveryFolder();
    void answersReadBack();
    void badFramesAreNotRead_data();
    void badFramesAreNotRead();
    void otherKivrelsWindowsAreFound();
    void windowsOnAnotherDisplayAreNotNeighbours();

    void openFoldersAreRaised();
    void badRequestIsDroppedWithOneWarning_data();
    void badRequestIsDroppedWithOneWarning();
    void staleSocketIsReplaced();
    void answeringSocketIsLeftAlone();
    void stoppedCardIsNotAnswered();

    void freeJournalIsNormalStart();
    void heldJournalIsHandedOver();
    void heldJournalWithoutAnswerIsSaidInBox();
    void refusalIsSaidInBox();
    void folderNotOpenAnywhereIsNormalStart();

private:
    // Makes the server for the test's runtime folder, raising what m_open holds.
    std::unique_ptr<HandoverServer> server();
    QString cardFolder(const QString &name);

    // Holds every folder of the running test. The next init replaces it, which deletes the old
    // folder with its sockets and journals.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Where the servers put their sockets and where a new start looks for them.
    QString m_runtime;
    // Where the journals are kept. A CardJournal open on this folder plays the running program
    // that holds a card.
    QString m_journals;
    QStringList m_open;          // the folders the fake Kivrel has open
    QList<QStringList> m_raised; // every call of the handler that raised
    // Counts refused calls too, which leave nothing in m_raised. Zero therefore proves that no
    // server was asked to raise anything.
    int m_handlerCalls = 0;
};

// Qt Test runs this before every test function and again before every data row, so no row sees the
// sockets, journals or counts of the one before.
void tst_Handover::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_runtime = m_dir->filePath(QStringLiteral("runtime"));
    m_journals = m_dir->filePath(QStringLiteral("state"));
    // Only the runtime folder is made. The journal folder does not exist yet when a test begins,
    // and a start has to cope with that.
    QVERIFY(QDir().mkpath(m_runtime));
    m_open.clear();
    m_raised.clear();
    m_handlerCalls = 0;
}

std::unique_ptr<HandoverServer> tst_Handover::server()
{
    // All or nothing: the first folder that is not in m_open refuses the whole request, and
    // m_raised stays as it was. With "one" open, a request for "one" and "two" raises neither. The
    // handler keeps a pointer to this object and reads m_open at each call, so a test may change
    // the list after the server is made.
    return std::make_unique<HandoverServer>(m_runtime, [this](const QStringList &folders) {
        ++m_handlerCalls;
        for (const QString &folder : folders)
            if (!m_open.contains(folder))
                return false;
        m_raised << folders;
        return true;
    });
}

QString tst_Handover::cardFolder(const QString &name)
{
    const QString folder = m_dir->filePath(name);
    // The folder has to exist before the next line, because canonicalFilePath gives an empty
    // string for a missing one. The canonical form matters because the handler compares folders as
    // plain strings, and a temporary path that runs through a symbolic link would not match.
    QDir().mkpath(folder);
    return QFileInfo(folder).canonicalFilePath();
}

void tst_Handover::requestKeepsEveryFolder()
{
    // Blanks, a newline and Japanese in a name all come through the one line.
    const QStringList folders{QStringLiteral("/home/u/ビンゴ 12"), QStringLiteral("/a\nb"),
                              QStringLiteral("/")};
    const QByteArray line = Handover::encodeRequest(folders);
    QVERIFY(line.endsWith('\n'));
    // The newline ends the message, so the one inside the second folder's name has to travel
    // escaped. A count of 2 would mean that the name cuts the request in half.
    QCOMPARE(line.count('\n'), 1);
    // The decoders take the line without its end, so the last byte is cut off here and in the
    // tests below.
    const auto request = Handover::decodeRequest(line.chopped(1));
    QVERIFY(request);
    QCOMPARE(request->kind, Handover::Request::Kind::Raise);
    QCOMPARE(request->folders, folders);
    const auto frames = Handover::decodeRequest(Handover::encodeFramesRequest(":1").chopped(1));
    QVERIFY(frames);
    QCOMPARE(frames->kind, Handover::Request::Kind::Frames);
    QCOMPARE(frames->display, QStringLiteral(":1"));
}

void tst_Handover::answersReadBack()
{
    for (const auto answer : {Handover::Answer::Raised, Handover::Answer::Refused})
        QCOMPARE(Handover::decodeAnswer(Handover::encodeAnswer(answer).chopped(1)), answer);
    QCOMPARE(Handover::decodeAnswer("raised please"), std::nullopt);
    // A window may lie partly left of the screen, so a negative position must survive. One by one
    // is the smallest size tried.
    const std::vector<QRect> frames{QRect(244, 123, 307, 375), QRect(-20, 0, 1, 1)};
    QCOMPARE(Handover::decodeFrames(Handover::encodeFrames(frames).chopped(1)), frames);
    // No windows is a proper answer and reads back as an empty list, unlike the nullopt of a line
    // that cannot be read.
    QCOMPARE(Handover::decodeFrames(Handover::encodeFrames({}).chopped(1)), std::vector<QRect>());
}

// One bad number spoils the whole line: nothing is rounded, clamped or converted from text.
void tst_Handover::badFramesAreNotRead_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("not JSON") << QByteArray("244 123 307 375");
    QTest::newRow("no frames") << QByteArray("{\"raise\":[]}");
    QTest::newRow("three numbers") << QByteArray("{\"frames\":[[1,2,3]]}");
    QTest::newRow("a fraction") << QByteArray("{\"frames\":[[1,2,3.5,4]]}");
    // A whole number as far as JSON goes, but far too large for the int coordinates of a QRect.
    QTest::newRow("beyond any screen") << QByteArray("{\"frames\":[[1e300,2,3,4]]}");
    QTest::newRow("a text") << QByteArray("{\"frames\":[[\"1\",2,3,4]]}");
    QTest::newRow("empty") << QByteArray("{\"frames\":[[1,2,0,4]]}");
}

void tst_Handover::badFramesAreNotRead()
{
    QFETCH(QByteArray, line);
    QCOMPARE(Handover::decodeFrames(line), std::nullopt);
}

// A new game asks every Kivrel that answers for its windows, each once; a socket left by a killed
// one gives nothing and costs no wait.
void tst_Handover::otherKivrelsWindowsAreFound()
{
    // With no socket in the folder the result is an empty list, not an error.
    QCOMPARE(otherKivrelWindows(m_runtime, {}, 1000), std::vector<QRect>());
    const QRect window(244, 123, 307, 375);
    const QRect another(600, 123, 307, 375);
    // The handlers hold the rectangles by reference, so these must be declared before the servers
    // and outlive them.
    HandoverServer first(m_runtime, {}, [&] { return std::vector<QRect>{window}; });
    HandoverServer second(m_runtime, {}, [&] { return std::vector<QRect>{another}; });
    QVERIFY(first.listenFor("/one/QUORVEL.ini"));
    // The first server now has two sockets. The result below still holds its window once, so the
    // answers are not simply added up socket by socket.
    QVERIFY(first.listenFor("/two/QUORVEL.ini"));
    QVERIFY(second.listenFor("/three/QUORVEL.ini"));
    QVERIFY(leaveStaleSocket(Handover::socketPath(m_runtime, "/killed/QUORVEL.ini")));
    QElapsedTimer elapsed;
    elapsed.start();
    std::vector<QRect> found = otherKivrelWindows(m_runtime, {}, 3000);
    // The limit given is 3000 ms. Waiting it out for the dead socket would take longer than the
    // 2000 allowed here.
    QVERIFY(elapsed.elapsed() < 2000);
    // The order in which the servers are asked is not part of the promise, so both lists are
    // compared sorted by x: 244, then 600.
    std::sort(found.begin(), found.end(),
              [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    QCOMPARE(found, (std::vector<QRect>{window, another}));
}

// A Kivrel on another display (another X server beside this one) tells a new game of no windows:
// they are not on its screen. One on the same display does, and so does one that was not told its
// display; an asker that names none (an older start) hears of every window.
void tst_Handover::windowsOnAnotherDisplayAreNotNeighbours()
{
    const QRect window(244, 123, 307, 375);
    const QRect undisplayed(600, 123, 307, 375);
    HandoverServer first(m_runtime, {}, [&] { return std::vector<QRect>{window}; });
    first.setDisplay(QStringLiteral("xcb/:1"));
    HandoverServer second(m_runtime, {}, [&] { return std::vector<QRect>{undisplayed}; });
    QVERIFY(first.listenFor("/one/QUORVEL.ini"));
    QVERIFY(second.listenFor("/two/QUORVEL.ini"));
    // The first server is on display 1 and keeps its window to itself. The second was never given
    // a display, so it answers an asker from display 2 as well.
    QCOMPARE(otherKivrelWindows(m_runtime, QStringLiteral("xcb/:2")),
             std::vector<QRect>{undisplayed});
    std::vector<QRect> found = otherKivrelWindows(m_runtime, QStringLiteral("xcb/:1"));
    std::sort(found.begin(), found.end(),
              [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    QCOMPARE(found, (std::vector<QRect>{window, undisplayed}));
    const QString path = Handover::socketPath(m_runtime, "/one/QUORVEL.ini");
    // Written out by hand because this form names no display. The server on display 1 must still
    // answer it with its window.
    QCOMPARE(Handover::decodeFrames(exchange(path, "{\"frames\":true}\n").chopped(1)),
             std::vector<QRect>{window});
}

void tst_Handover::openFoldersAreRaised()
{
    const QString first = cardFolder(QStringLiteral("one"));
    const QString second = cardFolder(QStringLiteral("two"));
    m_open = {first, second};
    auto answering = server();
    QVERIFY(answering->listenFor(journaledCardFile(first)));
    QVERIFY(answering->listenFor(journaledCardFile(second)));
    // Either card's socket answers for both.
    const QString path = Handover::socketPath(m_runtime, journaledCardFile(second));
    // One request on one socket brings one call of the handler with both folders in the order
    // sent, not a call for each folder.
    QCOMPARE(exchange(path, Handover::encodeRequest({first, second})), "raised\n");
    QCOMPARE(m_raised, QList<QStringList>{QStringList({first, second})});
}

void tst_Handover::badRequestIsDroppedWithOneWarning_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QByteArray>("answer");

    // Two kinds of failure are kept apart. A request that cannot be read, or is too long, is
    // dropped without an answer; one that is well formed but asks for a folder not open here is
    // answered with a refusal.
    const QString unreadable = QStringLiteral("cannot be read");
    const QString notOpen = QStringLiteral("not all open here");
    QTest::newRow("not JSON") << QByteArray("raise /x\n") << unreadable << QByteArray();
    QTest::newRow("a JSON array") << QByteArray("[\"/x\"]\n") << unreadable << QByteArray();
    QTest::newRow("no raise") << QByteArray("{\"open\":[\"/x\"]}\n") << unreadable << QByteArray();
    QTest::newRow("raise nothing") << QByteArray("{\"raise\":[]}\n") << unreadable << QByteArray();
    QTest::newRow("raise a string")
        << QByteArray("{\"raise\":\"/x\"}\n") << unreadable << QByteArray();
    QTest::newRow("a number") << QByteArray("{\"raise\":[\"/x\",3]}\n") << unreadable
                              << QByteArray();
    // Each key alone could make a request. Together they are turned down rather than one being
    // preferred.
    QTest::newRow("frames and raise")
        << QByteArray("{\"frames\":true,\"raise\":[\"/x\"]}\n") << unreadable << QByteArray();
    QTest::newRow("a relative folder")
        << QByteArray("{\"raise\":[\"x\"]}\n") << unreadable << QByteArray();
    // With no line end the server would wait for the rest for ever, so the size alone has to end
    // the connection.
    QTest::newRow("too long, no line end") << QByteArray(Handover::MaxRequestSize + 10, 'x')
                                           << QStringLiteral("longer than") << QByteArray();
    // A well-formed request whose folder is long enough to pass the limit.
    QTest::newRow("too long, a request")
        << Handover::encodeRequest({u'/' + QString(Handover::MaxRequestSize, u'a')})
        << QStringLiteral("longer than") << QByteArray();
    QTest::newRow("a folder not open") << Handover::encodeRequest({QStringLiteral("/nowhere")})
                                       << notOpen << QByteArray("refused\n");
    QTest::newRow("one folder of two not open")
        << Handover::encodeRequest({QStringLiteral("@OPEN@"), QStringLiteral("/nowhere")})
        << notOpen << QByteArray("refused\n");
}

void tst_Handover::badRequestIsDroppedWithOneWarning()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, warning);
    QFETCH(QByteArray, answer);
    const QString open = cardFolder(QStringLiteral("open"));
    m_open = {open};
    // The rows are built before init makes the folder for this run, so they can only carry a
    // marker. It is swapped for the real path in the encoded bytes; rows without the marker stay
    // as they are.
    request.replace("@OPEN@", open.toUtf8());
    auto answering = server();
    QVERIFY(answering->listenFor(journaledCardFile(open)));

    // These two lines together mean exactly one warning. The first takes a single matching message
    // and fails the test if none comes; the second fails it on any further warning.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QCOMPARE(exchange(Handover::socketPath(m_runtime, journaledCardFile(open)), request), answer);
    // Holds for the row with one open folder and one unknown as well: the open one is not raised
    // on its own.
    QVERIFY(m_raised.isEmpty());
    // The server goes on answering after it.
    QCOMPARE(exchange(Handover::socketPath(m_runtime, journaledCardFile(open)),
                      Handover::encodeRequest({open})),
             "raised\n");
}

void tst_Handover::staleSocketIsReplaced()
{
    const QString folder = cardFolder(QStringLiteral("killed"));
    m_open = {folder};
    const QString path = Handover::socketPath(m_runtime, journaledCardFile(folder));
    // The file must be there before the server listens, since binding to an existing path fails by
    // itself. The server has to find out that nobody answers there and clear the path.
    QVERIFY(leaveStaleSocket(path));
    auto answering = server();
    QVERIFY(answering->listenFor(journaledCardFile(folder)));
    QCOMPARE(exchange(path, Handover::encodeRequest({folder})), "raised\n");
}

void tst_Handover::answeringSocketIsLeftAlone()
{
    const QString folder = cardFolder(QStringLiteral("held"));
    m_open = {folder};
    auto first = server();
    QVERIFY(first->listenFor(journaledCardFile(folder)));
    // Its handler must never run. If it did, the test would fail at once, and the refusal it
    // returns would not match the answer expected below either.
    auto second = std::make_unique<HandoverServer>(m_runtime, [](const QStringList &) {
        QTest::qFail("the second server answered", __FILE__, __LINE__);
        return false;
    });
    // The counterpart of the stale socket: a path where someone answers is not taken over. The
    // request that follows shows that the first server's file survived the attempt.
    QVERIFY(!second->listenFor(journaledCardFile(folder)));
    QCOMPARE(exchange(Handover::socketPath(m_runtime, journaledCardFile(folder)),
                      Handover::encodeRequest({folder})),
             "raised\n");
}

void tst_Handover::stoppedCardIsNotAnswered()
{
    const QString folder = cardFolder(QStringLiteral("closed"));
    m_open = {folder};
    auto answering = server();
    QVERIFY(answering->listenFor(journaledCardFile(folder)));
    answering->stopFor(journaledCardFile(folder));
    const QString path = Handover::socketPath(m_runtime, journaledCardFile(folder));
    // The file itself has to go, not just the listening, so that a later start finds nothing at
    // this path.
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(exchange(path, Handover::encodeRequest({folder})), "not connected");
}

void tst_Handover::freeJournalIsNormalStart()
{
    const QString folder = cardFolder(QStringLiteral("free"));
    m_open = {folder};
    // The server listens and would agree to raise the folder. If the start asked although the
    // journal is free, the handler count would show it.
    auto answering = server();
    QVERIFY(answering->listenFor(journaledCardFile(folder)));
    FakePrompts prompts;
    // No lock file at all, then a lock file no one holds (a run that closed).
    for (int round = 0; round < 2; ++round) {
        QVERIFY(!handOverToRunningKivrel({folder}, m_journals, m_runtime, prompts, 1000));
        // Lives for one round only. Its end lets the journal go but leaves the files, which is the
        // state that the second round starts from.
        CardJournal journal(m_journals);
        QVERIFY(journal.open(journaledCardFile(folder)));
        journal.write(Card());
        journal.flush();
    }
    QCOMPARE(m_handlerCalls, 0);
    QVERIFY(prompts.shown.isEmpty());
}

void tst_Handover::heldJournalIsHandedOver()
{
    const QString first = cardFolder(QStringLiteral("first"));
    const QString second = cardFolder(QStringLiteral("second"));
    m_open = {first, second};
    auto answering = server();
    QVERIFY(answering->listenFor(journaledCardFile(first)));
    QVERIFY(answering->listenFor(journaledCardFile(second)));
    // Both journals stay open until the test ends. That makes the folders count as held, although
    // the holder is this same process.
    CardJournal firstJournal(m_journals);
    CardJournal secondJournal(m_journals);
    QVERIFY(firstJournal.open(journaledCardFile(first)));
    QVERIFY(secondJournal.open(journaledCardFile(second)));
    firstJournal.write(Card());
    secondJournal.write(Card());
    firstJournal.flush();
    secondJournal.flush();

    FakePrompts prompts;
    QVERIFY(handOverToRunningKivrel({first, second}, m_journals, m_runtime, prompts, 3000));
    // A single entry: both folders go over in one request, even though each has its own socket.
    QCOMPARE(m_raised, QList<QStringList>{QStringList({first, second})});
    QVERIFY(prompts.shown.isEmpty());

    // The current folder stands for none given.
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(second));
    // The result is kept and checked only after the old folder is restored. QVERIFY leaves the
    // function when it fails, and the process would then stay in a temporary folder that is about
    // to be deleted.
    const bool handedOver = handOverToRunningKivrel({}, m_journals, m_runtime, prompts, 3000);
    QDir::setCurrent(current);
    QVERIFY(handedOver);
    QCOMPARE(m_raised.last(), QStringList{second});
}

void tst_Handover::heldJournalWithoutAnswerIsSaidInBox()
{
    // A Kivrel that holds the journal but answers on no socket.
    const QString folder = cardFolder(QStringLiteral("silent"));
    CardJournal journal(m_journals);
    QVERIFY(journal.open(journaledCardFile(folder)));
    journal.write(Card());
    journal.flush();
    FakePrompts prompts;
    // The call returns false here just as it does for a normal start. Only the box tells the two
    // apart, so its count and its text are checked as well.
    QVERIFY(!handOverToRunningKivrel({folder}, m_journals, m_runtime, prompts, 1000));
    QCOMPARE(prompts.shown.size(), 1);
    QVERIFY(prompts.shown.front().startsWith(QStringLiteral("error: ")));
    QVERIFY(prompts.shown.front().contains(QDir::toNativeSeparators(folder)));
}

void tst_Handover::refusalIsSaidInBox()
{
    // The socket answers, but the folder is no longer open there: its window is closing.
    const QString folder = cardFolder(QStringLiteral("closing"));
    // m_open is left empty, so the handler refuses whatever it is asked.
    auto answering = server();
    QVERIFY(answering->listenFor(journaledCardFile(folder)));
    CardJournal journal(m_journals);
    QVERIFY(journal.open(journaledCardFile(folder)));
    journal.write(Card());
    journal.flush();
    FakePrompts prompts;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not all open here")));
    QVERIFY(!handOverToRunningKivrel({folder}, m_journals, m_runtime, prompts, 3000));
    // Asked once and refused once: the start takes the refusal as final and does not try again
    // within its 3 s.
    QCOMPARE(m_handlerCalls, 1);
    QCOMPARE(prompts.shown.size(), 1);
    QVERIFY(prompts.shown.front().startsWith(QStringLiteral("error: ")));
}

void tst_Handover::folderNotOpenAnywhereIsNormalStart()
{
    // One folder held, one not: the start is a game of its own, and nothing is asked.
    const QString held = cardFolder(QStringLiteral("held"));
    const QString other = cardFolder(QStringLiteral("other"));
    m_open = {held};
    // The server could answer for the held folder, so a request for that one alone would show in
    // the handler count.
    auto answering = server();
    QVERIFY(answering->listenFor(journaledCardFile(held)));
    CardJournal journal(m_journals);
    QVERIFY(journal.open(journaledCardFile(held)));
    journal.write(Card());
    journal.flush();
    FakePrompts prompts;
    // Handing over needs every folder to be held. With one of two free, nothing is sent and no box
    // appears, and the start goes on with both.
    QVERIFY(!handOverToRunningKivrel({held, other}, m_journals, m_runtime, prompts, 1000));
    QCOMPARE(m_handlerCalls, 0);
    QVERIFY(prompts.shown.isEmpty());
}

// The sockets and the waits need an event loop but no window, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_Handover)
#include "tst_handover.moc"
