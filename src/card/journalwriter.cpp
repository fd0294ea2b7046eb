/*
 * Writes byte arrays to one file on a thread of its own, so that post() does not wait for the
 * disk. post() leaves the bytes in a single slot, m_pending; run() takes them out and writes them
 * with the mutex released. m_mutex guards the slot, m_writing and m_stopping, and flush() waits
 * until nothing is pending or being written.
 */
#include "card/journalwriter.h"

#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>
#include <unistd.h>

namespace
{

// A rename or a removal reaches the disk with the folder's own entries.
void syncFolderOf(const QString &path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool writeFileDurably(const QString &path, const QByteArray &bytes, QString *error)
{
    // Unbuffered, so that a short write on a full disk shows in the count. commit() flushes the
    // data to the disk (fdatasync) before it renames the temporary file over the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    syncFolderOf(path);
    return true;
}

bool removeFileDurably(const QString &path)
{
    if (!QFile::remove(path))
        return !QFileInfo::exists(path);
    syncFolderOf(path);
    return true;
}

JournalWriter::JournalWriter(QString path, FailureHandler onFailure, PrepareFunction prepare)
    : m_path(std::move(path)), m_onFailure(std::move(onFailure)), m_prepare(std::move(prepare)),
      m_thread(QThread::create([this] { run(); }))
{
    m_thread->start();
}

JournalWriter::~JournalWriter()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_posted.wakeOne();
    }
    // run() returns only when the slot is empty, so bytes posted last are still handled.
    m_thread->wait();
}

void JournalWriter::post(QByteArray bytes)
{
    QMutexLocker lock(&m_mutex);
    // Replaces bytes not yet taken: of several quick posts only the newest is written.
    m_pending = std::move(bytes);
    m_posted.wakeOne();
}

void JournalWriter::flush()
{
    QMutexLocker lock(&m_mutex);
    while (m_pending || m_writing)
        m_idle.wait(&m_mutex);
}

void JournalWriter::run()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        while (!m_pending && !m_stopping)
            m_posted.wait(&m_mutex);
        if (!m_pending)
            return;
        const QByteArray bytes = std::move(*m_pending);
        // A moved-from optional still holds a value, so without the reset the loop would write
        // again.
        m_pending.reset();
        m_writing = true;
        lock.unlock();

        // Asked once, before the first write; after a false answer all bytes are dropped
        // unreported.
        if (!m_prepared)
            m_prepared = !m_prepare || m_prepare();
        QString reason;
        // m_writing is still set here, so a handler calling flush() would wait for itself.
        if (*m_prepared && !writeFileDurably(m_path, bytes, &reason) && m_onFailure)
            m_onFailure(reason);

        lock.relock();
        m_writing = false;
        m_idle.wakeAll();
    }
}
