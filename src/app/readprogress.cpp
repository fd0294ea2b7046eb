#include "app/readprogress.h"

#include "app/dialogs.h"

#include <algorithm>
#include <QProgressDialog>

namespace
{

// Reads that end sooner never make the dialog.
constexpr qint64 DialogDelayMs = 100;
// How long a read must look like taking before the dialog shows.
constexpr qint64 ShowAfterMs = 500;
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
        const qint64 elapsed = m_clock.elapsed();
        if (elapsed < DialogDelayMs)
            return true;
        m_dialog =
            std::make_unique<QProgressDialog>(m_text, QStringLiteral("キャンセル"), 0, Steps);
        m_dialog->setWindowTitle(ApplicationTitle);
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumDuration(int(std::max<qint64>(0, ShowAfterMs - elapsed)));
        m_dialog->setValue(0);
    }
    const int step = total > 0 ? int(std::clamp<qint64>(done * Steps / total, 0, Steps)) : Steps;
    // While the dialog shows, a new value also lets it take the user's clicks.
    m_dialog->setValue(step);
    return !m_dialog->wasCanceled();
}
