#pragma once

#include <functional>
#include <QByteArray>
#include <QString>
#include <sys/types.h>

class QIODevice;

// The calls that change files on the disk, one for one the POSIX calls of the same names: each
// returns what its call returns and leaves errno as the call left it. The durable writes and the
// card journal make every change through one of these, so that tests can record what reaches the
// disk in which order and build every state a power cut could leave behind.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    virtual int open(const QByteArray &path, int flags, mode_t mode) = 0;
    virtual ssize_t write(int fd, const char *data, size_t size) = 0;
    virtual int fchmod(int fd, mode_t mode) = 0;
    virtual int fdatasync(int fd) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const QByteArray &from, const QByteArray &to) = 0;
    virtual int unlink(const QByteArray &path) = 0;
    virtual int mkdir(const QByteArray &path, mode_t mode) = 0;
    // Gives the file open at fd, made without a name by open with O_TMPFILE, the name path:
    // linkat(2) of /proc/self/fd/<fd>, the one way to do it without privileges.
    virtual int linkat(int fd, const QByteArray &path) = 0;
};

// The operating system's own calls.
FileSystem &systemFileSystem();

// Replaces the file at path with bytes so that a crash or a power cut at any moment leaves the old
// file or the new one, whole: the bytes go to a temporary file beside it, which is flushed to the
// disk (fdatasync) and renamed over the file, and then the folder is flushed (fsync), so that
// nothing deleted afterwards can reach the disk before the rename. The temporary file is made
// without a name (O_TMPFILE) and named only once it is on the disk, so that a crash while it is
// written leaves nothing behind; where the file system cannot do that, it has a name from the
// start. A path that is a symbolic link
// is followed: the file it points to is replaced, in that file's folder. The mode of the file it
// replaces is kept. False, with the reason in error, when any step fails, also when the file is no
// regular file, cannot be written, or is a link that leads nowhere; the old file then stays as it
// was, unless only the folder's flush failed: the new file may then already be in place.
bool writeFileDurably(const QString &path, const QByteArray &bytes, FileSystem &files,
                      QString *error);
// The same with the bytes that contents writes to the device it is given, unbuffered, so that a
// large file need not be in memory whole; contents says false when a write of it fell short.
bool writeFileDurably(const QString &path, const std::function<bool(QIODevice &)> &contents,
                      FileSystem &files, QString *error);

// Removes the file at path and flushes its folder, so the removal survives a power cut. True when
// the file is gone.
bool removeFileDurably(const QString &path, FileSystem &files);

// Flushes the file at path, following links, and the folder that holds it, so that whatever was
// last written to it or renamed over it is on the disk. A missing file is no failure, and its
// folder is still flushed; a file that is no regular file is left alone. False, with the reason in
// error, when a flush fails.
bool syncFileDurably(const QString &path, FileSystem &files, QString *error);

// Makes the folder at path and any missing folders above it, each flushed into its parent. True
// when the folder is there.
bool makeFolderDurably(const QString &path, FileSystem &files);
