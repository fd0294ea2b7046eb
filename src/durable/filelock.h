#pragma once

#include <QString>

// An exclusive lock on a file, held by an open file description for as long as this object lives:
// the kernel lets it go when the process ends, however it ends, so no lock is ever left behind by
// a run that was killed. It is a flock(2) lock rather than a classic fcntl lock, which closing any
// other descriptor of the same file would drop. The lock file is made when missing and never
// deleted, since deleting it would race with a run that is opening it; what it holds is never
// looked at.
class FileLock
{
public:
    enum class Status {
        Held,
        HeldElsewhere, // another open file description holds it, in this process or another
        Failed,        // error() says why
    };

    // Tries once to take the lock, without waiting.
    explicit FileLock(const QString &path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    Status status() const { return m_status; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    Status m_status = Status::Failed;
    int m_error = 0;
};
