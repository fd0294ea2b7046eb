// The window icon is made after the main window's first frame, or as a box shows before it.
#include "startup/deferredwindowicon.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QtTest>
#include <QWidget>

namespace
{

QIcon redIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

} // namespace

class TestWindowIcon : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void iconFollowsTheFirstFrame();
    void boxBeforeTheFirstFrameShowsWithTheIcon();

private:
    int m_made = 0;
};

void TestWindowIcon::init()
{
    QApplication::setWindowIcon(QIcon());
    m_made = 0;
}

void TestWindowIcon::cleanup()
{
    // The watcher goes once the icon is set; nothing of this test is left behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestWindowIcon::iconFollowsTheFirstFrame()
{
    setWindowIconAfterFirstFrame([this] {
        ++m_made;
        return redIcon();
    });
    QWidget window;
    window.resize(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(m_made, 1);
    QCOMPARE(window.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));

    // Later frames make it no more.
    window.update();
    QTest::qWait(50);
    QCOMPARE(m_made, 1);
}

void TestWindowIcon::boxBeforeTheFirstFrameShowsWithTheIcon()
{
    setWindowIconAfterFirstFrame([this] {
        ++m_made;
        return redIcon();
    });
    QDialog box;
    // The icon is there once the box is shown, before any event loop runs.
    box.show();
    QCOMPARE(box.windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    QCOMPARE(m_made, 1);
    box.close();

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QCOMPARE(m_made, 1);
}

QTEST_MAIN(TestWindowIcon)
#include "tst_windowicon.moc"
