/*
 * Turns the requests and answers passed between two running programs into single lines of bytes
 * and back. Each encoder ends its line with a newline, while the decoders expect the line with
 * that newline already cut off. A decoder returns nothing for a line that breaks its rules, and
 * never a partial result. The functions share only the constants below, so both directions agree
 * on the keys and words.
 */
#include "handover/handovermessage.h"

#include "journal/cardjournal.h"

#include <algorithm>
#include <cmath>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Handover
{

namespace
{
const QString RaiseKey = QStringLiteral("raise");
const QString FramesKey = QStringLiteral("frames");
// Far more than the windows any screen holds.
constexpr qsizetype MaxFrames = 1000;
const QByteArray RaisedLine = QByteArrayLiteral("raised");
const QByteArray RefusedLine = QByteArrayLiteral("refused");
} // namespace

QByteArray encodeRequest(const QStringList &folders)
{
    const QJsonObject request{{RaiseKey, QJsonArray::fromStringList(folders)}};
    return QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n';
}

QByteArray encodeFramesRequest(const QString &display)
{
    return QJsonDocument(QJsonObject{{FramesKey, display}}).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<Request> decodeRequest(const QByteArray &line)
{
    // The limit counts the newline, which is already gone here, so a line of exactly
    // MaxRequestSize bytes is one too long.
    if (line.size() >= MaxRequestSize)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject request = document.object();
    // Exactly one key is allowed, so a line cannot ask for frames and a raise at once.
    if (request.size() != 1)
        return std::nullopt;
    // True becomes an empty display, meaning any. Another value, such as false, falls through and
    // fails below for want of a "raise" array.
    if (const QJsonValue frames = request.value(FramesKey); frames == QJsonValue(true))
        return Request{Request::Kind::Frames, {}, {}};
    else if (frames.isString())
        return Request{Request::Kind::Frames, {}, frames.toString()};
    const QJsonValue raise = request.value(RaiseKey);
    if (!raise.isArray() || raise.toArray().isEmpty())
        return std::nullopt;
    QStringList folders;
    for (const QJsonValue &folder : raise.toArray()) {
        // One bad folder rejects the whole request, so the handler never gets a shortened list.
        if (!folder.isString() || !QDir::isAbsolutePath(folder.toString()))
            return std::nullopt;
        folders << folder.toString();
    }
    return Request{Request::Kind::Raise, folders, {}};
}

QByteArray encodeFrames(const std::vector<QRect> &frames)
{
    QJsonArray list;
    for (const QRect &frame : frames)
        list.append(QJsonArray{frame.x(), frame.y(), frame.width(), frame.height()});
    return QJsonDocument(QJsonObject{{FramesKey, list}}).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<std::vector<QRect>> decodeFrames(const QByteArray &line)
{
    if (line.size() >= MaxRequestSize)
        return std::nullopt;
    const QJsonValue list = QJsonDocument::fromJson(line).object().value(FramesKey);
    // Text that does not parse yields an empty object, whose missing value is no array and fails
    // here. An empty array passes and gives an empty list, which is a valid answer: no windows.
    if (!list.isArray() || list.toArray().size() > MaxFrames)
        return std::nullopt;
    std::vector<QRect> frames;
    for (const QJsonValue &item : list.toArray()) {
        const QJsonArray frame = item.toArray();
        // An item that is no array converts to an empty one and fails the size test. [0, 0, 800,
        // 600] passes; [0, 0, 800.5, 600] does not.
        if (frame.size() != 4 ||
            !std::all_of(frame.begin(), frame.end(), [](const QJsonValue &number) {
                // Whole numbers a screen can have, so that no sum of them overflows.
                const double value = number.toDouble();
                return number.isDouble() && std::abs(value) <= 1e6 && value == std::trunc(value);
            }))
            return std::nullopt;
        const QRect rect(frame[0].toInt(), frame[1].toInt(), frame[2].toInt(), frame[3].toInt());
        // A width or height of zero or less makes the whole answer unreadable.
        if (rect.isEmpty())
            return std::nullopt;
        frames.push_back(rect);
    }
    return frames;
}

QByteArray encodeAnswer(Answer answer)
{
    return (answer == Answer::Raised ? RaisedLine : RefusedLine) + '\n';
}

std::optional<Answer> decodeAnswer(const QByteArray &line)
{
    // The match is exact, so a line still carrying its newline is not recognised.
    if (line == RaisedLine)
        return Answer::Raised;
    if (line == RefusedLine)
        return Answer::Refused;
    return std::nullopt;
}

QString socketPath(const QString &runtimeFolder, const QString &cardFilePath)
{
    // The server listens on this path, so an asker must pass the same folder and card file path to
    // reach it.
    return cardStateFile(runtimeFolder, cardFilePath, QStringLiteral(".socket"));
}

} // namespace Handover
