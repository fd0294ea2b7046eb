#pragma once

#include <cstdio>
#include <grp.h>
#include <QtTest>
#include <sys/wait.h>
#include <unistd.h>

// Runs scenario with permission bits in force: as root, in a child process that has dropped to
// the unprivileged user "nobody", since root writes through any permission bits.
template <typename Scenario> inline void runUnprivileged(Scenario scenario)
{
    if (::geteuid() != 0) {
        scenario();
        return;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        constexpr uid_t Nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            ::_exit(2);
        scenario();
        std::fflush(nullptr);
        ::_exit(QTest::currentTestFailed() ? 1 : 0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}
