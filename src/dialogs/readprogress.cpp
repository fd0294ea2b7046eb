#include "dialogs/readprogress.h"

#include "dialogs/dialogprompts.h"

#include <algorithm>
#include <QProgressDialog>

namespace
{

// Reads that end sooner never make the dialog. Made then, it shows some 50 ms later (Qt waits
// that long to judge the pace), and only when the read looks like going on for at least
// RemainingMs more; past that it shows anyway. So nothing flashes up just before the end.
constexpr qint64 DialogDelayMs = 450;
constexpr int RemainingMs = 250;
// The bar's steps: each new step lets the dialog take the user's clicks, so not every block.
constexpr int Steps = 1000;

} // namespace

ReadProgress::ReadProgress(QString text) : m_text(std::move(text))
{
    m_clock.start();
}

ReadProgress::~ReadProgress() = default;

bool ReadProgress::advance(qint64 done, qint64 total)
{
    if (!m_dialog) {
        if (m_clock.elapsed() < DialogDelayMs)
            return true;
        m_dialog =
            std::make_unique<QProgressDialog>(m_text, QStringLiteral("キャンセル"), 0, Steps);
        m_dialog->setWindowTitle(ApplicationTitle);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(RemainingMs);
        m_dialog->setValue(0);
    }
    const int step = total > 0 ? int(std::clamp<qint64>(done * Steps / total, 0, Steps)) : Steps;
    // While the dialog shows, a new value also lets it take the user's clicks.
    m_dialog->setValue(step);
    return !m_dialog->wasCanceled();
}
