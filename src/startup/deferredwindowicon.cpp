#include "startup/deferredwindowicon.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace
{

// Watches the application's events until the icon is set, then goes.
class DeferredWindowIcon : public QObject
{
public:
    explicit DeferredWindowIcon(std::function<QIcon()> makeIcon)
        : QObject(qApp), m_makeIcon(std::move(makeIcon))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint && event->type() != QEvent::Show)
            return false;
        if (!watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
            return false;
        if (qobject_cast<QDialog *>(watched)) {
            // A box before the window's first frame: its title bar shows the icon from the start.
            if (event->type() == QEvent::Show)
                setIcon();
        } else if (event->type() == QEvent::Paint && !m_queued) {
            // Once the frame being painted has gone to the screen.
            m_queued = true;
            QTimer::singleShot(0, this, [this] { setIcon(); });
        }
        return false;
    }

private:
    void setIcon()
    {
        if (m_done)
            return;
        m_done = true;
        qApp->removeEventFilter(this);
        QApplication::setWindowIcon(m_makeIcon());
        deleteLater();
    }

    std::function<QIcon()> m_makeIcon;
    bool m_queued = false;
    bool m_done = false;
};

} // namespace

void setWindowIconAfterFirstFrame(std::function<QIcon()> makeIcon)
{
    new DeferredWindowIcon(std::move(makeIcon));
}
