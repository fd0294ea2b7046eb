#include "render/waitseconds.h"

#include "durable/apperror.h"

#include <chrono>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

void waitSeconds(std::uint16_t seconds, std::uint16_t milliseconds)
{
    // The span is read as minutes, seconds and milliseconds of a time of day; anything that does
    // not fit one is refused.
    if (seconds >= 60 * 60 || milliseconds >= 1000)
        throw AppError(QStringLiteral("時刻に変換できない値が渡されました"));

    const std::chrono::milliseconds span(qint64(seconds) * 1000 + milliseconds);
    if (span.count() == 0)
        return;

    // QDeadlineTimer runs on the monotonic clock, so setting the computer's clock does not move
    // the deadline.
    const QDeadlineTimer deadline(span, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);

    while (!deadline.hasExpired()) {
        // Rounded up, so the timer never fires before the deadline and the loop does not spin.
        const qint64 remaining = (deadline.remainingTimeNSecs() + 999'999) / 1'000'000;
        timer.start(std::chrono::milliseconds(remaining));
        // The timer may fire while a nested loop (a second wait, a modal box) runs; this loop then
        // ends when control comes back to it. exec() returns -1 at once when the application has
        // been told to end; waiting on would only spin.
        if (loop.exec() < 0)
            return;
    }
}
