#pragma once

#include <functional>
#include <map>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QLocalServer;
class QLocalSocket;

// The running Kivrel's side of a later start: for each card it has open, a local socket named for
// the card file in the runtime folder, open to this user alone. A request that names only folders
// the handler raises is answered "raised"; any other request to raise "refused", said once on
// standard error. A request for the frames is answered with what the frames function gives, or
// with none where it asks for another display than this Kivrel's (see setDisplay()). A
// request that cannot be read or is too long is dropped unanswered, said once on standard error.
class HandoverServer : public QObject
{
    Q_OBJECT

public:
    // Whether every folder of folders (absolute, canonical) is open here and was raised.
    using Handler = std::function<bool(const QStringList &folders)>;
    // The outer rectangles of this Kivrel's windows on the screen.
    using Frames = std::function<std::vector<QRect>()>;

    // How long a connection may take to send its request.
    static constexpr int RequestWaitMs = 5000;

    HandoverServer(QString runtimeFolder, Handler handler, Frames frames = {},
                   QObject *parent = nullptr);
    ~HandoverServer() override;

    // Listens on the socket of the card file at cardFilePath (absolute). A socket file that no
    // Kivrel answers on, left by one that was killed, is removed first. Where another answers,
    // this one does not listen; nor where the socket cannot be made, said on standard error.
    bool listenFor(const QString &cardFilePath);
    // Stops listening for that card file and removes its socket.
    void stopFor(const QString &cardFilePath);
    bool isListeningFor(const QString &cardFilePath) const;
    // The display this Kivrel shows its windows on; empty (the default) answers any.
    void setDisplay(const QString &display) { m_display = display; }

private:
    void onNewConnection(QLocalServer *server);
    void onReadyRead(QLocalSocket *socket);

    QString m_runtimeFolder;
    Handler m_handler;
    Frames m_frames;
    QString m_display;
    std::map<QString, QLocalServer *> m_servers; // by card file path; children of this
};
