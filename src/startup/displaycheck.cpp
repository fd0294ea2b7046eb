#include "startup/displaycheck.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace
{

// The platforms to try, in order: the list in QT_QPA_PLATFORM; else, where a Wayland session
// shows, X first when DISPLAY is set (its Wayland server's X server), then Wayland; else X, the
// default platform.
QStringList platformsToTry(const DisplaySystem &system)
{
    const QString chosen = system.environment("QT_QPA_PLATFORM");
    if (!chosen.isEmpty())
        return chosen.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString x = QStringLiteral("xcb");
    const QString wayland = QStringLiteral("wayland");
    if (system.environment("WAYLAND_DISPLAY").isEmpty() &&
        system.environment("XDG_SESSION_TYPE") != QLatin1String("wayland"))
        return {x};
    if (system.environment("DISPLAY").isEmpty())
        return {wayland, x};
    return {x, wayland};
}

QString withReason(const QString &what, const QString &reason)
{
    return reason.isEmpty() ? what : what + QLatin1String(" (") + reason + QLatin1Char(')');
}

} // namespace

std::optional<QString> unusableDisplay(DisplaySystem &system, QString *platformToUse)
{
    QStringList failures;
    const QStringList platforms = platformsToTry(system);
    // Qt itself would take Wayland first: it has to be told where X comes first.
    const bool xBeforeWayland = system.environment("QT_QPA_PLATFORM").isEmpty() &&
                                platforms.size() > 1 && platforms.front() == QLatin1String("xcb");
    for (const QString &entry : platforms) {
        // Qt takes what follows a ':' as the plugin's arguments and the name in any case.
        const QString platform = entry.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
        if (platform == QLatin1String("xcb")) {
            const QString display = system.environment("DISPLAY");
            if (display.isEmpty()) {
                failures << QStringLiteral("DISPLAY is not set");
                continue;
            }
            const auto reason = system.connectX(display);
            if (!reason) {
                if (xBeforeWayland && platformToUse)
                    *platformToUse = platform;
                return std::nullopt;
            }
            failures << withReason(QLatin1String("cannot connect to display ") + display, *reason);
        } else if (platform.startsWith(QLatin1String("wayland"))) {
            // A socket handed over by the parent is Qt's to take; a probe would use it up.
            if (!system.environment("WAYLAND_SOCKET").isEmpty())
                return std::nullopt;
            QString display = system.environment("WAYLAND_DISPLAY");
            if (display.isEmpty())
                display = QStringLiteral("wayland-0");
            const QString what = QLatin1String("cannot connect to display ") + display;
            const QString runtimeFolder = system.environment("XDG_RUNTIME_DIR");
            if (!QDir::isAbsolutePath(display) && runtimeFolder.isEmpty())
                failures << withReason(what, QStringLiteral("XDG_RUNTIME_DIR is not set"));
            else if (!system.waylandListens(QDir::isAbsolutePath(display)
                                                ? display
                                                : runtimeFolder + QLatin1Char('/') + display))
                failures << what;
            else if (system.hasPlatformPlugin(platform))
                return std::nullopt;
            else
                failures << withReason(what, QLatin1String("no Qt platform plugin \"") + platform +
                                                 QLatin1String("\" is installed"));
        } else {
            // offscreen, vnc, eglfs, ...: no display of the kind probed here.
            return std::nullopt;
        }
    }
    if (failures == QStringList{QStringLiteral("DISPLAY is not set")})
        return QStringLiteral("no display available (DISPLAY is not set)");
    if (failures.isEmpty())
        return QStringLiteral("no display available (QT_QPA_PLATFORM names no platform)");
    return failures.join(QLatin1String("; "));
}

// What the probe's thread and the caller share: the thread may outlive the wait for it.
struct SystemDisplays::Connection {
    std::mutex mutex;
    std::condition_variable finished;
    bool isFinished = false;
    bool isAbandoned = false;
    xcb_connection_t *xcb = nullptr;
    // The screen the display's name asks for, ".1" in ":0.1"; 0 where it names none.
    int screen = 0;

    ~Connection()
    {
        if (xcb)
            xcb_disconnect(xcb);
    }
};

SystemDisplays::SystemDisplays(std::chrono::milliseconds answerTime) : m_answerTime(answerTime) {}

SystemDisplays::~SystemDisplays() = default;

QString SystemDisplays::environment(const char *name) const
{
    return qEnvironmentVariable(name);
}

std::optional<QString> SystemDisplays::connectX(const QString &display)
{
    m_connection.reset();

    // XCB writes a server's refusal ("Invalid MIT-MAGIC-COOKIE-1 key") to standard error itself;
    // it goes into a pipe for the time of the probe and becomes the reason.
    int pipeEnds[2] = {-1, -1};
    int savedError = -1;
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0) {
        savedError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
        if (savedError < 0 || dup2(pipeEnds[1], STDERR_FILENO) < 0) {
            if (savedError >= 0)
                close(savedError);
            savedError = -1;
        }
        close(pipeEnds[1]);
    }

    // On a thread, so that a network display that drops what it is sent (where connect and the
    // setup's read wait for minutes) can be given up on; the thread then ends with the process.
    auto state = std::make_shared<Connection>();
    std::thread probe([state, name = display.toLocal8Bit()] {
        int screen = 0;
        xcb_connection_t *xcb = xcb_connect(name.constData(), &screen);
        const std::lock_guard lock(state->mutex);
        if (state->isAbandoned) {
            xcb_disconnect(xcb);
            return;
        }
        state->xcb = xcb;
        state->screen = screen;
        state->isFinished = true;
        state->finished.notify_one();
    });
    bool answered = false;
    {
        std::unique_lock lock(state->mutex);
        answered = state->finished.wait_for(lock, m_answerTime, [&] { return state->isFinished; });
        state->isAbandoned = !answered;
    }
    if (answered)
        probe.join();
    else
        probe.detach();

    QByteArray written;
    if (savedError >= 0) {
        dup2(savedError, STDERR_FILENO);
        close(savedError);
    }
    if (pipeEnds[0] >= 0) {
        char buffer[1024];
        const ssize_t size = read(pipeEnds[0], buffer, sizeof buffer);
        if (size > 0)
            written = QByteArray(buffer, size);
        close(pipeEnds[0]);
    }

    if (!answered)
        return QLatin1String("no answer within ") +
               QString::number(double(m_answerTime.count()) / 1000) + QLatin1String(" s");
    if (const int error = xcb_connection_has_error(state->xcb)) {
        xcb_disconnect(state->xcb);
        state->xcb = nullptr;
        // XCB checks the screen against the server's setup when asked for it; Qt would abort.
        if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
            return QStringLiteral("the server has no screen %1").arg(state->screen);
        // The first line of what the server said, if anything.
        return QString::fromLocal8Bit(written.left(written.indexOf('\n'))).trimmed();
    }
    m_connection = std::move(state);
    return std::nullopt;
}

bool SystemDisplays::waylandListens(const QString &socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Not blocking: a compositor whose queue of new clients is full is still there.
    const int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    const bool listens = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    close(fd);
    return listens;
}

bool SystemDisplays::hasPlatformPlugin(const QString &platform)
{
    // Where Qt looks for platform plugins, read from each plugin's metadata as Qt reads it,
    // without loading the plugin.
    QStringList folders;
    if (const QString own = environment("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.isEmpty())
        folders << own;
    for (const QString &base :
         environment("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts))
        folders << base + QLatin1String("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms");

    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &file : dir.entryList(QDir::Files)) {
            if (!QLibrary::isLibrary(file))
                continue;
            const QJsonObject metaData = QPluginLoader(dir.filePath(file)).metaData();
            if (!metaData.value(QLatin1String("IID"))
                     .toString()
                     .startsWith(QLatin1String("org.qt-project.Qt.QPA.QPlatformIntegration")))
                continue;
            const QJsonArray keys = metaData.value(QLatin1String("MetaData"))
                                        .toObject()
                                        .value(QLatin1String("Keys"))
                                        .toArray();
            for (const auto &key : keys)
                if (key.toString().compare(platform, Qt::CaseInsensitive) == 0)
                    return true;
        }
    }
    return false;
}
