#pragma once

#include "durable/durablefile.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <map>
#include <QByteArray>
#include <QMutex>
#include <sys/stat.h>
#include <vector>

// The system's calls without the flushes, where what reaches the disk in which order is modelled
// rather than waited for.
class UnflushedFileSystem final : public FileSystem
{
public:
    int open(const QByteArray &path, int flags, mode_t mode) override
    {
        return systemFileSystem().open(path, flags, mode);
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        return systemFileSystem().write(fd, data, size);
    }
    int fchmod(int fd, mode_t mode) override { return systemFileSystem().fchmod(fd, mode); }
    int fdatasync(int) override { return 0; }
    int fsync(int) override { return 0; }
    int close(int fd) override { return systemFileSystem().close(fd); }
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        return systemFileSystem().rename(from, to);
    }
    int unlink(const QByteArray &path) override { return systemFileSystem().unlink(path); }
    int mkdir(const QByteArray &path, mode_t mode) override
    {
        return systemFileSystem().mkdir(path, mode);
    }
    int linkat(int fd, const QByteArray &path) override
    {
        return systemFileSystem().linkat(fd, path);
    }
};

// One call made through a FileSystem, as it was made and what it returned.
struct FileOp {
    enum class Kind { Open, Write, Fchmod, Fdatasync, Fsync, Close, Rename, Unlink, Mkdir, Link };
    Kind kind{};
    QByteArray path = {};  // Open, Unlink, Mkdir, Rename's source; for the calls on a descriptor,
                           // the path it was opened with
    QByteArray to = {};    // Rename's target
    int flags = 0;         // Open, and the calls on the descriptor it opened
    int fd = -1;           // the descriptor Open returned, or the one the call was made on
    QByteArray bytes = {}; // Write: the bytes written
    bool created = false;  // Open: the call made the file
    bool failed = false;   // the call failed (and changed nothing)
};

// The calls of files (by default the system's own), each recorded in the order they were made,
// from whatever thread. A test may make chosen calls fail instead: failWith, when set, is asked
// before each call, and a call it answers with an errno value other than 0 fails with it and is not
// made.
class RecordingFileSystem final : public FileSystem
{
public:
    explicit RecordingFileSystem(FileSystem &files = systemFileSystem()) : m_files(files) {}

    std::function<int(const FileOp &)> failWith;

    std::vector<FileOp> operations() const
    {
        QMutexLocker lock(&m_mutex);
        return m_operations;
    }
    qsizetype size() const
    {
        QMutexLocker lock(&m_mutex);
        return qsizetype(m_operations.size());
    }

    int open(const QByteArray &path, int flags, mode_t mode) override
    {
        FileOp op{FileOp::Kind::Open, path};
        op.flags = flags;
        struct stat info {
        };
        const bool existed = ::lstat(path.constData(), &info) == 0;
        return record(op, [&] {
            const int fd = m_files.open(path, flags, mode);
            if (fd >= 0) {
                m_opened[fd] = {path, flags};
                op.fd = fd;
                op.created = !existed && (flags & O_CREAT);
            }
            return fd;
        });
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        FileOp op = onDescriptor(FileOp::Kind::Write, fd);
        return record(op, [&] {
            const ssize_t written = m_files.write(fd, data, size);
            if (written > 0)
                op.bytes = QByteArray(data, qsizetype(written));
            return written;
        });
    }
    int fchmod(int fd, mode_t mode) override
    {
        FileOp op = onDescriptor(FileOp::Kind::Fchmod, fd);
        return record(op, [&] { return m_files.fchmod(fd, mode); });
    }
    int fdatasync(int fd) override
    {
        FileOp op = onDescriptor(FileOp::Kind::Fdatasync, fd);
        return record(op, [&] { return m_files.fdatasync(fd); });
    }
    int fsync(int fd) override
    {
        FileOp op = onDescriptor(FileOp::Kind::Fsync, fd);
        return record(op, [&] { return m_files.fsync(fd); });
    }
    int close(int fd) override
    {
        FileOp op = onDescriptor(FileOp::Kind::Close, fd);
        // A descriptor is let go even when its close reports an error.
        const int result = record(op, [&] { return m_files.close(fd); });
        QMutexLocker lock(&m_mutex);
        m_opened.erase(fd);
        return result;
    }
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        FileOp op{FileOp::Kind::Rename, from, to};
        return record(op, [&] { return m_files.rename(from, to); });
    }
    int unlink(const QByteArray &path) override
    {
        FileOp op{FileOp::Kind::Unlink, path};
        return record(op, [&] { return m_files.unlink(path); });
    }
    int mkdir(const QByteArray &path, mode_t mode) override
    {
        FileOp op{FileOp::Kind::Mkdir, path};
        return record(op, [&] { return m_files.mkdir(path, mode); });
    }
    int linkat(int fd, const QByteArray &path) override
    {
        FileOp op = onDescriptor(FileOp::Kind::Link, fd);
        op.path = path;
        return record(op, [&] { return m_files.linkat(fd, path); });
    }

private:
    FileOp onDescriptor(FileOp::Kind kind, int fd)
    {
        QMutexLocker lock(&m_mutex);
        FileOp op{kind};
        op.fd = fd;
        const auto found = m_opened.find(fd);
        if (found != m_opened.end()) {
            op.path = found->second.first;
            op.flags = found->second.second;
        }
        return op;
    }

    // Makes the call, or fails it as failWith says, and records it; one call at a time, so that
    // the record has the order the calls reached the file system in.
    template <typename Call> auto record(FileOp &op, Call call) -> decltype(call())
    {
        QMutexLocker lock(&m_mutex);
        if (const int error = failWith ? failWith(op) : 0) {
            op.failed = true;
            m_operations.push_back(op);
            errno = error;
            return -1;
        }
        const auto result = call();
        const int error = errno;
        op.failed = result < 0;
        m_operations.push_back(op);
        errno = error;
        return result;
    }

    FileSystem &m_files;
    mutable QMutex m_mutex;
    std::vector<FileOp> m_operations;
    std::map<int, std::pair<QByteArray, int>> m_opened; // each open descriptor's path and flags
};
