#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

class FileSystem;
class QThread;

// Writes the newest bytes posted to one file on a thread of its own, so that the caller never
// waits for the disk; each write goes through writeFileDurably with files. Bytes posted while a
// write runs replace each other: only the last of them is written next. onFailure runs on the
// writer's thread with the reason of each failed write. prepare, when given, runs on the writer's
// thread before the first write; when it says false, nothing is ever written, and posts are
// dropped.
class JournalWriter
{
public:
    using FailureHandler = std::function<void(const QString &reason)>;
    using PrepareFunction = std::function<bool()>;

    JournalWriter(QString path, FileSystem &files, FailureHandler onFailure,
                  PrepareFunction prepare = {});
    // Writes what is still posted, then stops the thread.
    ~JournalWriter();

    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Returns at once.
    void post(QByteArray bytes);
    // Returns once the bytes last posted are written, or their write failed.
    void flush();

private:
    void run();

    const QString m_path;
    FileSystem &m_files;
    const FailureHandler m_onFailure;
    const PrepareFunction m_prepare;
    std::optional<bool> m_prepared; // the writer's thread only
    QMutex m_mutex;
    QWaitCondition m_posted; // bytes posted, or stopping
    QWaitCondition m_idle;   // a write finished
    std::optional<QByteArray> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};
