#include "app/cardwindowlayout.h"
#include "app/cardwindows.h"
#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "examplecard.h"
#include "game/patternstore.h"
#include "handover/secondstart.h"
#include "testfiles.h"

#include <algorithm>
#include <memory>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <vector>

namespace
{

// The card windows on the screen.
std::vector<MainWindow *> shownWindows()
{
    std::vector<MainWindow *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(widget); window && window->isVisible())
            windows.push_back(window);
    return windows;
}

// rects top to bottom and left to right.
std::vector<QRect> sorted(std::vector<QRect> rects)
{
    std::sort(rects.begin(), rects.end(), [](const QRect &a, const QRect &b) {
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    });
    return rects;
}

// The windows' outer rectangles, top to bottom and left to right.
std::vector<QRect> framesOf(const std::vector<MainWindow *> &windows)
{
    std::vector<QRect> frames;
    for (const MainWindow *window : windows)
        frames.push_back(window->frameGeometry());
    return sorted(frames);
}

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The frame that the platform puts round a window.
QMargins frameOf(const MainWindow &window)
{
    return window.windowHandle()->frameMargins();
}

} // namespace

// The windows of a run as the program places them, on whatever screen and scale the test runs.
class TestCardWindows : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // One card keeps its fixed window at its own place where that fits, else it moves and
    // shrinks just enough to lie whole on the screen.
    void oneCard()
    {
        CardWindows cards(m_dir->filePath("state"));
        cards.openAll(folders(1));
        QTRY_COMPARE(int(shownWindows().size()), 1);
        MainWindow &window = *shownWindows().front();
        const QMargins frame = frameOf(window);
        QTRY_COMPARE(window.frameGeometry(),
                     placeCardWindows(available(), frame, 1).frames.front());
        QVERIFY(available().contains(window.frameGeometry()));
        const QRect own(SingleWindowPlace, QSize(301, 349).grownBy(frame));
        if (available().contains(own))
            QCOMPARE(window.frameGeometry(), own);
        QCOMPARE(window.minimumSize(), window.maximumSize());
    }

    // Another game's windows on the screen: this game's go beside them, as one more card goes
    // beside the others of a run; windows found off this screen leave the usual place.
    void besideAnotherGamesWindows_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one card") << 1;
        QTest::newRow("two cards") << 2;
    }

    void besideAnotherGamesWindows()
    {
        QFETCH(int, count);
        // Where a game alone opens its windows: the other game's windows are there.
        std::vector<QRect> others = placeCardWindows(available(), QMargins(), count).frames;
        {
            CardWindows offScreen(m_dir->filePath("state"));
            offScreen.setOtherWindows({available().translated(available().width() + 100, 0)});
            offScreen.openAll(folders(count));
            QTRY_COMPARE(int(shownWindows().size()), count);
            const QMargins frame = frameOf(*shownWindows().front());
            QTRY_VERIFY(framesOf(shownWindows()) ==
                        sorted(placeCardWindows(available(), frame, count).frames));
            others = framesOf(shownWindows());
        }
        CardWindows cards(m_dir->filePath("state"));
        cards.setOtherWindows(others);
        cards.openAll(folders(count));
        QTRY_COMPARE(int(shownWindows().size()), count);
        const QMargins frame = frameOf(*shownWindows().front());
        const int cellSize = placeCardWindows(available(), frame, count).cellSize;
        std::vector<QRect> taken = others;
        std::vector<QRect> expected;
        for (int i = 0; i < count; ++i) {
            expected.push_back(nextFreePlace(available(), frame, cellSize, taken));
            taken.push_back(expected.back());
        }
        QTRY_VERIFY(framesOf(shownWindows()) == sorted(expected));
        // Never exactly over the other game's window, where a game alone would go.
        for (const QRect &mine : expected)
            QVERIFY(std::find(others.begin(), others.end(), mine) == others.end());
    }

    // A later start is answered for the cards open here alone, and told where their windows are.
    void answersLaterStartsForItsOpenCards()
    {
        const QString runtime = m_dir->filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        CardWindows cards(m_dir->filePath("state"));
        cards.answerSecondStarts(runtime);
        const QStringList made = folders(2);
        cards.openAll({made[0]});
        QTRY_COMPARE(int(shownWindows().size()), 1);
        const QString open = QFileInfo(made[0]).canonicalFilePath();
        const QString notOpen = QFileInfo(made[1]).canonicalFilePath();
        QVERIFY(cards.raiseFolders({open}));
        QVERIFY(!cards.raiseFolders({open, notOpen}));
        QVERIFY(!cards.raiseFolders({notOpen}));
        QTRY_VERIFY(otherKivrelWindows(runtime, 1000) == cards.shownFrames());
        QCOMPARE(int(cards.shownFrames().size()), 1);
    }

    void severalCardsAndOneMore_data()
    {
        QTest::addColumn<bool>("boxes");
        QTest::newRow("verdict boxes") << true;
        // Each window a verdict line taller.
        QTest::newRow("verdict lines") << false;
    }

    // Several cards are placed together, each whole on the screen, resizable; one more takes the
    // next free place.
    void severalCardsAndOneMore()
    {
        QFETCH(bool, boxes);
        PatternStore store(m_dir->filePath("kivrel.conf"));
        store.setVerdictBoxes(boxes);
        const int extra = boxes ? 0 : VerdictLineHeight;
        CardWindows cards(m_dir->filePath("state"), &store);
        const QStringList all = folders(4);
        cards.openAll(all.mid(0, 3));
        QTRY_COMPARE(int(shownWindows().size()), 3);
        const QMargins frame = frameOf(*shownWindows().front());
        const WindowPlacement placement = placeCardWindows(available(), frame, 3, extra);
        QTRY_VERIFY(framesOf(shownWindows()) == sorted(placement.frames));
        for (MainWindow *window : shownWindows()) {
            QVERIFY(available().contains(window->frameGeometry()));
            QVERIFY(window->minimumSize() != window->maximumSize());
        }

        const std::vector<QRect> taken = framesOf(shownWindows());
        cards.open(all[3]);
        QTRY_COMPARE(int(shownWindows().size()), 4);
        const QRect added = nextFreePlace(available(), frame, placement.cellSize, taken, extra);
        std::vector<QRect> withAdded = taken;
        withAdded.push_back(added);
        QTRY_VERIFY(framesOf(shownWindows()) == sorted(withAdded));
        QVERIFY(available().contains(added));
        for (MainWindow *window : shownWindows()) {
            QVERIFY(window->minimumSize() != window->maximumSize());
            QCOMPARE(window->verdictLine()->isVisible(), !boxes);
        }
    }

    // Turning the verdict boxes off or on places the windows again, each a verdict line taller or
    // shorter, where they are all still where the program put them; a window the user moved keeps
    // its place, and so do the others.
    void togglingTheBoxesPlacesTheWindowsAgain()
    {
        PatternStore store(m_dir->filePath("kivrel.conf"));
        CardWindows cards(m_dir->filePath("state"), &store);
        cards.openAll(folders(3));
        QTRY_COMPARE(int(shownWindows().size()), 3);
        const QMargins frame = frameOf(*shownWindows().front());
        QTRY_VERIFY(framesOf(shownWindows()) ==
                    sorted(placeCardWindows(available(), frame, 3).frames));

        cards.game().setVerdictBoxes(false);
        const WindowPlacement withLines =
            placeCardWindows(available(), frame, 3, VerdictLineHeight);
        QTRY_VERIFY(framesOf(shownWindows()) == sorted(withLines.frames));
        for (MainWindow *window : shownWindows()) {
            QVERIFY(available().contains(window->frameGeometry()));
            QCOMPARE(window->cardLayout()->cellSize(), withLines.cellSize);
        }
        cards.game().setVerdictBoxes(true);
        QTRY_VERIFY(framesOf(shownWindows()) ==
                    sorted(placeCardWindows(available(), frame, 3).frames));

        // Moved by the user, a window stays where the user put it, and the others where they are.
        MainWindow *moved = shownWindows().front();
        moved->move(moved->pos() + QPoint(7, 5));
        QCoreApplication::processEvents();
        const std::vector<QPoint> places = [] {
            std::vector<QPoint> at;
            for (const MainWindow *window : shownWindows())
                at.push_back(window->pos());
            return at;
        }();
        cards.game().setVerdictBoxes(false);
        QCoreApplication::processEvents();
        const std::vector<MainWindow *> after = shownWindows();
        for (std::size_t i = 0; i < after.size(); ++i)
            QCOMPARE(after[i]->pos(), places[i]);
    }

private:
    // count folders, each with the example card's file.
    QStringList folders(int count)
    {
        QStringList made;
        for (int i = 1; i <= count; ++i) {
            const QString folder = m_dir->filePath(QStringLiteral("card%1").arg(i));
            QDir().mkpath(folder);
            writeAll(folder + QStringLiteral("/QUORVEL.ini"), exampleCardFileText());
            made << folder;
        }
        return made;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestCardWindows)
#include "tst_cardwindows.moc"
