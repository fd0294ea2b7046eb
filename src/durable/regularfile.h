#pragma once

#include <QString>
#include <QtGlobal>

// A file opened for reading only when it is a regular file once links are followed. A FIFO, a
// device or a socket is refused without a read and without waiting for a writer, and reads stop at
// the size the file had when it was opened, so that neither a device without end nor a file that
// grows while it is read can keep a reader going.
class RegularFile
{
public:
    enum class Status {
        Open,
        OpenFailed, // error() says why; a folder gives EISDIR
        NotRegular, // a FIFO, a device or a socket
    };

    explicit RegularFile(const QString &path);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    Status status() const { return m_status; }
    // The errno value of the failed open or of the last failed read.
    int error() const { return m_error; }
    // The size the file had when it was opened.
    qint64 size() const { return m_size; }
    // The bytes read so far.
    qint64 position() const { return m_position; }

    // Reads up to maximum of the bytes left before size(): the count, 0 at the end, -1 when the
    // read failed (error() says why).
    qint64 read(char *buffer, qint64 maximum);

private:
    int m_fd = -1;
    Status m_status = Status::OpenFailed;
    int m_error = 0;
    qint64 m_size = 0;
    qint64 m_position = 0;
};
