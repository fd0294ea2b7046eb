#include "handover/handoverserver.h"

#include "handover/handovermessage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace
{

// How long a listen waits for an answer on a socket file that is already there.
constexpr int LiveCheckMs = 500;

// Whether a Kivrel answers on the socket at path.
bool answers(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    return probe.waitForConnected(LiveCheckMs);
}

} // namespace

HandoverServer::HandoverServer(QString runtimeFolder, Handler handler, Frames frames,
                               QObject *parent)
    : QObject(parent), m_runtimeFolder(std::move(runtimeFolder)), m_handler(std::move(handler)),
      m_frames(std::move(frames))
{
}

HandoverServer::~HandoverServer() = default;

bool HandoverServer::listenFor(const QString &cardFilePath)
{
    if (m_runtimeFolder.isEmpty() || isListeningFor(cardFilePath))
        return isListeningFor(cardFilePath);
    const QString path = Handover::socketPath(m_runtimeFolder, cardFilePath);
    auto *server = new QLocalServer(this);
    // The runtime folder is this user's alone as well; the socket says so once more.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A listen with socket options renames its socket over whatever is at path, so a Kivrel that
    // answers there is looked for first: that one holds the card, and this one says nothing.
    if (QFileInfo::exists(path) && answers(path)) {
        delete server;
        return false;
    }
    QLocalServer::removeServer(path);
    if (!server->listen(path)) {
        qWarning("kivrel: cannot listen on %s (%s); a second start on %s opens a window of its own",
                 qPrintable(path), qPrintable(server->errorString()),
                 qPrintable(QDir::toNativeSeparators(cardFilePath)));
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this,
            [this, server] { onNewConnection(server); });
    m_servers[cardFilePath] = server;
    return true;
}

void HandoverServer::stopFor(const QString &cardFilePath)
{
    const auto found = m_servers.find(cardFilePath);
    if (found == m_servers.end())
        return;
    // Closing removes the socket file.
    found->second->close();
    found->second->deleteLater();
    m_servers.erase(found);
}

bool HandoverServer::isListeningFor(const QString &cardFilePath) const
{
    return m_servers.count(cardFilePath) != 0;
}

void HandoverServer::onNewConnection(QLocalServer *server)
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        socket->setReadBufferSize(Handover::MaxRequestSize);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // A client that sends nothing, or never ends its line, is let go.
        QTimer::singleShot(RequestWaitMs, socket, [socket] { socket->abort(); });
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void HandoverServer::onReadyRead(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() >= Handover::MaxRequestSize) {
            qWarning("kivrel: a second start sent a request longer than %lld bytes; dropped",
                     static_cast<long long>(Handover::MaxRequestSize));
            socket->abort();
        }
        return;
    }
    // The buffer holds no more than the longest request, so the whole line is there.
    const QByteArray line = socket->readLine().chopped(1);
    // One request a connection: whatever follows is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const std::optional<Handover::Request> request = Handover::decodeRequest(line);
    if (!request) {
        qWarning("kivrel: a second start sent a request that cannot be read; dropped");
        socket->abort();
        return;
    }
    if (request->kind == Handover::Request::Kind::Frames) {
        // Windows on another display are no neighbours of the asker's.
        const bool sameDisplay =
            request->display.isEmpty() || m_display.isEmpty() || request->display == m_display;
        socket->write(
            Handover::encodeFrames(m_frames && sameDisplay ? m_frames() : std::vector<QRect>()));
        socket->disconnectFromServer();
        return;
    }
    const bool raised = m_handler && m_handler(request->folders);
    if (!raised)
        qWarning("kivrel: a second start asked for %s, not all open here; nothing raised",
                 qPrintable(request->folders.join(QStringLiteral(", "))));
    socket->write(
        Handover::encodeAnswer(raised ? Handover::Answer::Raised : Handover::Answer::Refused));
    socket->disconnectFromServer();
}
