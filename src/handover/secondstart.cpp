#include "handover/secondstart.h"

#include "handover/handovermessage.h"
#include "journal/cardjournal.h"
#include "session/prompts.h"

#include <algorithm>
#include <optional>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>

namespace
{

bool allHeldElsewhere(const QString &journalFolder, const QStringList &folders)
{
    return std::all_of(folders.begin(), folders.end(), [&](const QString &folder) {
        return CardJournal::isHeldElsewhere(journalFolder, journaledCardFile(folder));
    });
}

// The running Kivrel's answer line to request on the socket at path, without its newline; nothing
// where none came in waitMs. A local event loop rather than the socket's blocking waits, so that a
// server in this very thread (in a test) answers too.
std::optional<QByteArray> ask(const QString &path, const QByteArray &request, int waitMs)
{
    QLocalSocket socket;
    QEventLoop loop;
    std::optional<QByteArray> answer;
    const auto readAnswer = [&] {
        if (!answer && socket.canReadLine())
            answer = socket.readLine(Handover::MaxRequestSize).chopped(1);
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        readAnswer();
        if (answer || socket.bytesAvailable() >= Handover::MaxRequestSize)
            loop.quit();
    });
    // The answer may come with the end of the connection.
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
        readAnswer();
        loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    socket.setReadBufferSize(Handover::MaxRequestSize);
    socket.connectToServer(path);
    if (socket.state() != QLocalSocket::UnconnectedState && !answer)
        loop.exec();
    return answer;
}

} // namespace

bool handOverToRunningKivrel(const QStringList &folders, const QString &journalFolder,
                             const QString &runtimeFolder, Prompts &prompts, int answerWaitMs)
{
    if (journalFolder.isEmpty() || runtimeFolder.isEmpty())
        return false;
    const QStringList wanted =
        folders.isEmpty() ? QStringList{QDir::current().canonicalPath()} : folders;
    // A journal free, or never made, is the normal start: nothing is asked.
    if (!allHeldElsewhere(journalFolder, wanted))
        return false;
    const auto answer = ask(Handover::socketPath(runtimeFolder, journaledCardFile(wanted.front())),
                            Handover::encodeRequest(wanted), answerWaitMs);
    if (answer && Handover::decodeAnswer(*answer) == Handover::Answer::Raised)
        return true;
    // The Kivrel that held them may have ended meanwhile.
    if (!allHeldElsewhere(journalFolder, wanted))
        return false;
    QStringList shown;
    for (const QString &folder : wanted)
        shown << QDir::toNativeSeparators(folder);
    prompts.message(Prompts::Box::Error,
                    QStringLiteral("ほかの Kivrel が %1 のカードを開いていて、応答しません。ここで"
                                   "続けると、このカードの途中経過は残りません。")
                        .arg(shown.join(QStringLiteral("、"))));
    return false;
}

std::vector<QRect> otherKivrelWindows(const QString &runtimeFolder, const QString &display,
                                      int answerWaitMs)
{
    std::vector<QRect> frames;
    if (runtimeFolder.isEmpty())
        return frames;
    QElapsedTimer waited;
    waited.start();
    const QFileInfoList sockets =
        QDir(runtimeFolder).entryInfoList({QStringLiteral("card-*.socket")}, QDir::System);
    for (const QFileInfo &socket : sockets) {
        const int left = answerWaitMs - int(waited.elapsed());
        if (left <= 0)
            break;
        // A socket no Kivrel answers on, left by one that was killed, gives nothing.
        const auto answer = ask(socket.filePath(), Handover::encodeFramesRequest(display), left);
        if (const auto given = answer ? Handover::decodeFrames(*answer) : std::nullopt)
            for (const QRect &frame : *given)
                if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                    frames.push_back(frame);
    }
    return frames;
}
