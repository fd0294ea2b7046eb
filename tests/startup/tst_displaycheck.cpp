// The display probes on real sockets, and the real program on a network display that never
// answers.
#include "startup/displaycheck.h"

#include <cstring>
#include <netinet/in.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// A socket that this test owns, closed when it goes.
class Socket
{
public:
    explicit Socket(int domain) : m_fd(socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Listens on the loopback address and never accepts: the kernel completes each connection, and
// nothing ever answers what is sent on it. The display's number, or -1.
int silentXDisplay(const Socket &listener)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener.fd(), reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener.fd(), 8) != 0 ||
        getsockname(listener.fd(), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return -1;
    // X display n is TCP port 6000 + n.
    const int port = ntohs(address.sin_port);
    return port > 6000 ? port - 6000 : -1;
}

bool listenOn(const Socket &listener, const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return bind(listener.fd(), reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
           listen(listener.fd(), 8) == 0;
}

// An X display number that no server holds: neither its lock file nor its socket exists.
int unservedXDisplay()
{
    for (int number = 417; number < 517; ++number)
        if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) &&
            !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return number;
    return -1;
}

} // namespace

class TestDisplayCheck : public QObject
{
    Q_OBJECT

private slots:
    void xDisplayThatNothingServesFailsAtOnce()
    {
        const int number = unservedXDisplay();
        QVERIFY(number >= 0);
        SystemDisplays displays;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(displays.connectX(QStringLiteral(":%1").arg(number)).has_value());
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }

    void xDisplayThatNeverAnswersIsGivenUp()
    {
        const Socket listener(AF_INET);
        const int number = silentXDisplay(listener);
        QVERIFY(number >= 0);
        SystemDisplays displays(std::chrono::milliseconds(300));
        QElapsedTimer timer;
        timer.start();
        const auto reason = displays.connectX(QStringLiteral("127.0.0.1:%1").arg(number));
        const auto elapsed = timer.elapsed();
        QCOMPARE(reason.value_or(QString()), QStringLiteral("no answer within 0.3 s"));
        QVERIFY2(elapsed >= 280 && elapsed < 2000, qPrintable(QString::number(elapsed)));
    }

    void waylandSocketListens()
    {
        QTemporaryDir dir;
        const Socket listener(AF_UNIX);
        QVERIFY(listenOn(listener, dir.filePath("wayland-1")));
        SystemDisplays displays;
        QVERIFY(displays.waylandListens(dir.filePath("wayland-1")));
        QVERIFY(!displays.waylandListens(dir.filePath("wayland-2")));
    }

    // The socket file of a compositor that has gone stays behind; nothing answers on it.
    void staleWaylandSocketDoesNotListen()
    {
        QTemporaryDir dir;
        {
            const Socket listener(AF_UNIX);
            QVERIFY(listenOn(listener, dir.filePath("wayland-0")));
        }
        QVERIFY(QFile::exists(dir.filePath("wayland-0")));
        SystemDisplays displays;
        QVERIFY(!displays.waylandListens(dir.filePath("wayland-0")));
    }

    // Qt's own plugins are found by their metadata; a name that no plugin declares is not.
    void platformPluginsAsQtFindsThem()
    {
        SystemDisplays displays;
        QVERIFY(displays.hasPlatformPlugin(QStringLiteral("offscreen")));
        QVERIFY(displays.hasPlatformPlugin(QStringLiteral("xcb")));
        QVERIFY(!displays.hasPlatformPlugin(QStringLiteral("wayland-no-such-variant")));
    }

    // The real program gives up on a network display that never answers after a few seconds,
    // in one line and with status 1, where it used to hang.
    void programGivesUpOnSilentNetworkDisplay()
    {
        const Socket listener(AF_INET);
        const int number = silentXDisplay(listener);
        QVERIFY(number >= 0);
        const QString display = QStringLiteral("127.0.0.1:%1").arg(number);
        QTemporaryDir dir;
        QProcess kivrel;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("DISPLAY"), display);
        kivrel.setProcessEnvironment(environment);
        kivrel.setWorkingDirectory(dir.path());
        QElapsedTimer timer;
        timer.start();
        kivrel.start(QStringLiteral(KIVREL_BINARY), {});
        QVERIFY(kivrel.waitForFinished(20000));
        const auto elapsed = timer.elapsed();
        QCOMPARE(kivrel.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kivrel.exitCode(), 1);
        QCOMPARE(kivrel.readAllStandardError(), "kivrel: cannot connect to display " +
                                                    display.toLatin1() +
                                                    " (no answer within 5 s)\n");
        QVERIFY2(elapsed >= 4900 && elapsed < 10000, qPrintable(QString::number(elapsed)));
    }
};

QTEST_GUILESS_MAIN(TestDisplayCheck)
#include "tst_displaycheck.moc"
