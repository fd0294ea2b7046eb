#include "durable/durablefile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class SystemFileSystem final : public FileSystem
{
public:
    int open(const QByteArray &path, int flags, mode_t mode) override
    {
        return ::open(path.constData(), flags, mode);
    }
    ssize_t write(int fd, const char *data, size_t size) override
    {
        return ::write(fd, data, size);
    }
    int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
    int fdatasync(int fd) override { return ::fdatasync(fd); }
    int fsync(int fd) override { return ::fsync(fd); }
    int close(int fd) override { return ::close(fd); }
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        return ::rename(from.constData(), to.constData());
    }
    int unlink(const QByteArray &path) override { return ::unlink(path.constData()); }
    int mkdir(const QByteArray &path, mode_t mode) override
    {
        return ::mkdir(path.constData(), mode);
    }
    int linkat(int fd, const QByteArray &path) override
    {
        const QByteArray open = "/proc/self/fd/" + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, open.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
    }
};

QString failure(const char *what, const QByteArray &path, int error)
{
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(what), QFile::decodeName(path), qt_error_string(error));
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Flushes the folder's entries to the disk: the renames, creations and removals made in it. A file
// system that cannot flush a folder says EINVAL; it keeps its entries in order by itself.
bool syncFolder(const QByteArray &folder, FileSystem &files, QString *error)
{
    const int fd = files.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) {
        *error = failure("cannot open the folder", folder, errno);
        return false;
    }
    const bool synced = files.fsync(fd) == 0 || errno == EINVAL;
    if (!synced)
        *error = failure("cannot flush the folder", folder, errno);
    files.close(fd);
    return synced;
}

// The file that path names once its links are followed; path itself when nothing is there yet.
// Nothing, with errno set, for a link that leads nowhere.
std::optional<QByteArray> followLinks(const QByteArray &path)
{
    struct stat info {
    };
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT ? std::optional<QByteArray>(path) : std::nullopt;
    if (!S_ISLNK(info.st_mode))
        return path;
    char *real = ::realpath(path.constData(), nullptr);
    if (!real)
        return std::nullopt;
    QByteArray target(real);
    std::free(real);
    return target;
}

// Writes all of bytes, or says why not; a short count with no error is a full disk.
bool writeAll(int fd, const QByteArray &bytes, FileSystem &files)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = files.write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= size_t(written);
    }
    return true;
}

// The temporary file as a device for contents to write to; written straight through.
class DescriptorDevice final : public QIODevice
{
public:
    DescriptorDevice(int fd, FileSystem &files) : m_fd(fd), m_files(files)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // The errno value of the write that failed; 0 when none did.
    int writeError() const { return m_error; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!writeAll(m_fd, QByteArray::fromRawData(data, qsizetype(size)), m_files)) {
            m_error = errno;
            return -1;
        }
        return size;
    }

private:
    const int m_fd;
    FileSystem &m_files;
    int m_error = 0;
};

// What writeUnnamed says when the file system cannot make a file without a name.
constexpr int Unnamed = -2;

QByteArray temporaryName(const QByteArray &target)
{
    return folderOf(target) + "/." + nameOf(target) + "." +
           QByteArray::number(QRandomGenerator::global()->generate(), 36);
}

// Writes contents to fd and flushes it to the disk, or says why not.
bool writeAndFlush(int fd, const std::function<bool(QIODevice &)> &contents, FileSystem &files)
{
    DescriptorDevice device(fd, files);
    if (!contents(device)) {
        errno = device.writeError() != 0 ? device.writeError() : EIO;
        return false;
    }
    return files.fdatasync(fd) == 0;
}

// A file without a name in folder, holding contents and flushed to the disk: its descriptor, or
// Unnamed when the file system cannot make one, or -1 when writing it failed.
int writeUnnamed(const QByteArray &folder, mode_t mode, const std::function<void(int)> &keepMode,
                 const std::function<bool(QIODevice &)> &contents, FileSystem &files,
                 QString *error)
{
    const int fd = files.open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        return Unnamed;
    keepMode(fd);
    if (!writeAndFlush(fd, contents, files)) {
        *error = failure("cannot write a file in", folder, errno);
        files.close(fd);
        return -1;
    }
    return fd;
}

// Gives the file without a name at fd a temporary name beside target: the name, or nothing when it
// cannot be named.
QByteArray nameUnnamed(int fd, const QByteArray &target, FileSystem &files)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray temporary = temporaryName(target);
        if (files.linkat(fd, temporary) == 0)
            return temporary;
        if (errno != EEXIST)
            break;
    }
    return {};
}

// A new file beside target, holding contents and flushed to the disk: its name, or nothing when
// it cannot be made or written; it is then gone again.
QByteArray writeNamed(const QByteArray &target, mode_t mode,
                      const std::function<void(int)> &keepMode,
                      const std::function<bool(QIODevice &)> &contents, FileSystem &files,
                      QString *error)
{
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(target);
        fd = files.open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *error = failure("cannot create a file beside", target, errno);
        return {};
    }
    keepMode(fd);
    if (!writeAndFlush(fd, contents, files)) {
        *error = failure("cannot write", temporary, errno);
        files.close(fd);
        files.unlink(temporary);
        return {};
    }
    if (files.close(fd) != 0) {
        *error = failure("cannot close", temporary, errno);
        files.unlink(temporary);
        return {};
    }
    return temporary;
}

} // namespace

FileSystem &systemFileSystem()
{
    // Stateless: every call goes straight to the operating system.
    static SystemFileSystem files;
    return files;
}

bool writeFileDurably(const QString &path, const QByteArray &bytes, FileSystem &files,
                      QString *error)
{
    return writeFileDurably(
        path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); }, files,
        error);
}

bool writeFileDurably(const QString &path, const std::function<bool(QIODevice &)> &contents,
                      FileSystem &files, QString *error)
{
    const QByteArray given = QFile::encodeName(path);
    const std::optional<QByteArray> target = followLinks(given);
    if (!target) {
        *error = failure("cannot follow", given, errno);
        return false;
    }
    struct stat info {
    };
    const bool exists = ::stat(target->constData(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        *error = failure("cannot replace", *target, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        return false;
    }
    // A file its owner made read-only stays as it is, although its folder would let it be
    // replaced.
    if (exists && ::faccessat(AT_FDCWD, target->constData(), W_OK, AT_EACCESS) != 0) {
        *error = failure("cannot write", *target, errno);
        return false;
    }

    const QByteArray folder = folderOf(*target);
    // A new file gets the mode the umask allows, as any new file would; a file replaced keeps its
    // mode, where the file system keeps modes at all (a FAT stick does not).
    const mode_t mode = exists ? S_IRUSR | S_IWUSR : 0666;
    const auto keepMode = [&](int fd) {
        if (exists)
            files.fchmod(fd, info.st_mode & 07777);
    };
    QByteArray temporary;
    const int unnamed = writeUnnamed(folder, mode, keepMode, contents, files, error);
    if (unnamed == -1)
        return false;
    if (unnamed >= 0) {
        // Named once it is whole and on the disk.
        temporary = nameUnnamed(unnamed, *target, files);
        if (files.close(unnamed) != 0 && !temporary.isEmpty()) {
            *error = failure("cannot close", temporary, errno);
            files.unlink(temporary);
            return false;
        }
    }
    // Where the file system makes no file without a name, or there is no /proc to name it by, the
    // file is written with a name from the start.
    if (temporary.isEmpty()) {
        temporary = writeNamed(*target, mode, keepMode, contents, files, error);
        if (temporary.isEmpty())
            return false;
    }
    if (files.rename(temporary, *target) != 0) {
        *error = failure("cannot rename", temporary, errno);
        files.unlink(temporary);
        return false;
    }
    return syncFolder(folder, files, error);
}

bool removeFileDurably(const QString &path, FileSystem &files)
{
    const QByteArray name = QFile::encodeName(path);
    if (files.unlink(name) != 0)
        return errno == ENOENT;
    QString error;
    return syncFolder(folderOf(name), files, &error);
}

bool syncFileDurably(const QString &path, FileSystem &files, QString *error)
{
    const QByteArray given = QFile::encodeName(path);
    // A link that leads nowhere has no file to flush; the folder that holds it still is.
    const QByteArray target = followLinks(given).value_or(given);
    struct stat info {
    };
    const bool there = ::stat(target.constData(), &info) == 0;
    // A FIFO, a device or a socket is no file of this program's, and nothing of it to flush.
    if (there && !S_ISREG(info.st_mode))
        return true;
    if (there) {
        // Not blocking, in case the file was swapped for a FIFO since it was looked at.
        const int fd = files.open(target, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        if (fd >= 0) {
            const bool synced = files.fsync(fd) == 0 || errno == EINVAL;
            if (!synced)
                *error = failure("cannot flush", target, errno);
            files.close(fd);
            if (!synced)
                return false;
        }
    }
    const QByteArray folder = folderOf(target);
    if (::stat(folder.constData(), &info) != 0 && errno == ENOENT)
        return true;
    return syncFolder(folder, files, error);
}

bool makeFolderDurably(const QString &path, FileSystem &files)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {
    };
    if (::stat(name.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const QByteArray parent = folderOf(name);
    if (parent == name || !makeFolderDurably(QFile::decodeName(parent), files))
        return false;
    if (files.mkdir(name, 0777) != 0 && errno != EEXIST)
        return false;
    QString error;
    return syncFolder(parent, files, &error);
}
