#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, a write that would make any file of this process longer than the limit fails
// as it would on a full disk, instead of killing the process with SIGXFSZ. Keep it to the few
// lines under test: the test log may be a file too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(long long bytes)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(bytes < 0 ? 0 : bytes);
        m_inForce = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_inForce)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
        if (m_oldHandler != SIG_ERR)
            std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isInForce() const { return m_inForce; }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = SIG_ERR;
    bool m_inForce = false;
};
