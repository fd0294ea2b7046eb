/*
 * Checks waitSeconds from the outside, by elapsed time, by processor time and by whether queued
 * events get dispatched while it runs. Zero-delay timers queued before a call act as probes: they
 * fire only if something processes events, so their flag tells a wait that dispatched from one
 * that returned at once. The data functions supply rows to the test of the same name, which runs
 * once per row.
 */
#include "durable/apperror.h"
#include "render/waitseconds.h"

#include <ctime>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace
{

// Processor time of this process, in milliseconds.
double cpuMilliseconds()
{
    timespec now{};
    // This clock advances only while the process uses a processor, so a blocked wait adds almost
    // nothing. 1 s and 500000000 ns give 1000 + 500 = 1500.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

} // namespace

class TestWaitSeconds : public QObject
{
    Q_OBJECT

private slots:
    void refusesSpansOutsideATimeOfDay_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("an hour") << 3600 << 0;
        QTest::newRow("a thousand milliseconds") << 0 << 1000;
        // 65535 is the largest value that passes unchanged through the casts to std::uint16_t
        // below.
        QTest::newRow("both too large") << 65535 << 65535;
    }

    void refusesSpansOutsideATimeOfDay()
    {
        QFETCH(int, seconds);
        QFETCH(int, milliseconds);
        bool dispatched = false;
        QTimer::singleShot(0, this, [&] { dispatched = true; });
        QElapsedTimer clock;
        clock.start();
        try {
            waitSeconds(std::uint16_t(seconds), std::uint16_t(milliseconds));
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), QStringLiteral("時刻に変換できない値が渡されました"));
        }
        // Refused before waiting: nothing dispatched, no time spent.
        QVERIFY(!dispatched);
        QVERIFY(clock.elapsed() < 100);
        // The queued lambda holds a reference to a local, so it is run before that local goes out
        // of scope.
        QCoreApplication::processEvents();
    }

    void zeroReturnsAtOnceWithoutDispatching()
    {
        bool dispatched = false;
        QTimer::singleShot(0, this, [&] { dispatched = true; });
        waitSeconds(0, 0);
        QVERIFY(!dispatched);
        QCoreApplication::processEvents();
        // Shows that the timer really was pending, without which the check before it would prove
        // nothing.
        QVERIFY(dispatched);
    }

    void waitsTheSpanWhileDispatchingEvents()
    {
        int dispatched = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++dispatched; });
        ticker.start(20);
        QElapsedTimer clock;
        clock.start();
        waitSeconds(0, 300);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 300, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
        // About 15 ticks of 20 ms fit into 300 ms; asking for five tolerates a busy machine.
        QVERIFY2(dispatched >= 5, qPrintable(QString::number(dispatched)));
    }

    // The celebration waits five seconds; a spinning wait would burn a processor all along.
    void sleepsWhileNothingHappens()
    {
        const double before = cpuMilliseconds();
        waitSeconds(1, 0);
        const double used = cpuMilliseconds() - before;
        // A wait that spins for the whole second would use about 1000 ms here.
        QVERIFY2(used < 100, qPrintable(QString::number(used)));
    }

    // A second celebration runs inside the first one's wait: each wait must last its own span
    // and the outer one must not end before the inner one returns.
    void nestedWaitsEachLastTheirSpan_data()
    {
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        QTest::newRow("inner longer") << 50 << 300;
        QTest::newRow("inner shorter") << 300 << 50;
    }

    void nestedWaitsEachLastTheirSpan()
    {
        QFETCH(int, outer);
        QFETCH(int, inner);
        QElapsedTimer clock;
        clock.start();
        // Stays -1 if the inner wait never ran, which fails the comparison with inner.
        qint64 innerElapsed = -1;
        // Fires once the outer wait dispatches events, so the inner call runs on top of it on the
        // same stack.
        QTimer::singleShot(0, this, [&] {
            QElapsedTimer innerClock;
            innerClock.start();
            waitSeconds(0, std::uint16_t(inner));
            innerElapsed = innerClock.elapsed();
        });
        waitSeconds(0, std::uint16_t(outer));
        const qint64 outerElapsed = clock.elapsed();
        QVERIFY(innerElapsed >= inner);
        // With 50 and 300 the outer wait is held until the inner returns, so at least 300 ms pass
        // and the limit is 800.
        QVERIFY(outerElapsed >= std::max(outer, inner));
        QVERIFY(outerElapsed < std::max(outer, inner) + 500);
    }
};

QTEST_GUILESS_MAIN(TestWaitSeconds)
#include "tst_waitseconds.moc"
