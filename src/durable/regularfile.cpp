#include "durable/regularfile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

RegularFile::RegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {
    };
    // Looked at before the open as well, so that no device is ever opened: opening some of them
    // does something by itself.
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        m_status = Status::NotRegular;
        return;
    }
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        // Opening a socket fails so.
        m_status = m_error == ENXIO ? Status::NotRegular : Status::OpenFailed;
        return;
    }
    // The file opened may not be the one looked at above.
    if (::fstat(m_fd, &info) != 0) {
        m_error = errno;
        return;
    }
    if (S_ISDIR(info.st_mode)) {
        m_error = EISDIR;
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        m_status = Status::NotRegular;
        return;
    }
    m_status = Status::Open;
    m_size = qint64(info.st_size);
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 RegularFile::read(char *buffer, qint64 maximum)
{
    if (m_status != Status::Open)
        return -1;
    const qint64 wanted = std::min(maximum, m_size - m_position);
    if (wanted <= 0)
        return 0;
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, std::size_t(wanted));
        if (got >= 0) {
            m_position += got;
            return got;
        }
        if (errno != EINTR) {
            m_error = errno;
            return -1;
        }
    }
}
