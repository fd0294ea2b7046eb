/*
 * A single slot holds the newest posted bytes, which one thread takes and writes with the mutex
 * released, so posting never waits for the disk. The mutex guards the slot and both flags. One
 * condition wakes the thread, the other those waiting in flush().
 */
#include "journal/journalwriter.h"

#include "durable/durablefile.h"

#include <QThread>

JournalWriter::JournalWriter(QString path, FileSystem &files, FailureHandler onFailure,
                             PrepareFunction prepare)
    : m_path(std::move(path)), m_files(files), m_onFailure(std::move(onFailure)),
      m_prepare(std::move(prepare)), m_thread(QThread::create([this] { run(); }))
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
    m_thread->wait();
}

void JournalWriter::post(QByteArray bytes)
{
    QMutexLocker lock(&m_mutex);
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
        // Stopping ends the loop only once nothing is pending, so the last post is still written.
        if (!m_pending)
            return;
        const QByteArray bytes = std::move(*m_pending);
        m_pending.reset();
        // Set before unlocking: the slot is already empty, and flush() would otherwise return
        // mid-write.
        m_writing = true;
        lock.unlock();

        if (!m_prepared)
            m_prepared = !m_prepare || m_prepare();
        QString reason;
        if (*m_prepared && !writeFileDurably(m_path, bytes, m_files, &reason) && m_onFailure)
            m_onFailure(reason);

        lock.relock();
        m_writing = false;
        m_idle.wakeAll();
    }
}
