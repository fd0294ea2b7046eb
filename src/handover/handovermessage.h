#pragma once

#include <optional>
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

// What a starting Kivrel and a running one say to each other: one line each way. A request is
// one line of compact JSON: {"raise": [absolute folders]}, answered "raised" or "refused"; or
// {"frames": "display"}, answered with the outer rectangles of the running Kivrel's windows on the
// screen, {"frames": [[x, y, width, height], ...]}, none where it shows on another display
// ({"frames": true} asks whatever the display).
namespace Handover
{

// The longest request line read, its newline included; a folder's path is far shorter.
constexpr qsizetype MaxRequestSize = 64 * 1024;

enum class Answer { Raised, Refused };

struct Request {
    enum class Kind { Raise, Frames };
    Kind kind = Kind::Raise;
    QStringList folders; // for Raise: at least one, each absolute
    QString display;     // for Frames: the asker's, or empty for any
    friend bool operator==(const Request &, const Request &) = default;
};

// The request line to raise folders (absolute, canonical), its newline included.
QByteArray encodeRequest(const QStringList &folders);
// The request line that asks for the windows' frames on display, its newline included.
QByteArray encodeFramesRequest(const QString &display);
// The request of a line, without its newline: nothing where it is not one, asks to raise no
// folder or one that is not an absolute path.
std::optional<Request> decodeRequest(const QByteArray &line);

// The answer line with frames, its newline included; and back, nothing for a line that is not one.
QByteArray encodeFrames(const std::vector<QRect> &frames);
std::optional<std::vector<QRect>> decodeFrames(const QByteArray &line);

QByteArray encodeAnswer(Answer answer);
std::optional<Answer> decodeAnswer(const QByteArray &line);

// The socket of the card file at cardFilePath (absolute), in runtimeFolder, named as its journal
// is.
QString socketPath(const QString &runtimeFolder, const QString &cardFilePath);

} // namespace Handover
