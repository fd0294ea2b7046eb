#include "app/cardplay.h"
#include "app/cardwindowlayout.h"
#include "app/cardwindows.h"
#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "card/card.h"
#include "examplecard.h"
#include "game/patternstore.h"
#include "handover/secondstart.h"
#include "render/cardgrid.h"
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

// A card of shape, its cells numbered down each column from 1.
Card cardOfShape(CardShape shape)
{
    Card card;
    card.setShape(shape);
    for (int column = 0; column < shape.columns; ++column)
        for (int row = 0; row < shape.rows; ++row)
            card.setLoadedCell(
                column, row,
                QStringLiteral("%1").arg(column * shape.rows + row + 1, 4).toStdString());
    return card;
}

// The card windows of the run, shown or not, the window of folder.
MainWindow *windowOf(const QString &folder)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<MainWindow *>(widget); window && window->folder() == folder)
            return window;
    return nullptr;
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
        QTRY_VERIFY(otherKivrelWindows(runtime, {}, 1000) == cards.shownFrames());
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

    // Cards of mixed shapes open together, each window sized for its card and placed with the
    // others as their sizes ask; one more takes the next free place among them; a card of another
    // shape brought into a window resizes the window where it stands, and undo gives the size back.
    void cardsOfMixedShapes()
    {
        CardWindows cards(m_dir->filePath("state"));
        const QStringList all = folders(4);
        cards.openAll(all.mid(0, 3));
        // The first window's frame comes once the event loop runs, and the windows are placed
        // then: the cards take their shapes before, as from their card files.
        QCOMPARE(int(shownWindows().size()), 1);
        const std::vector<CardShape> shapes{{9, 9}, {5, 5}, {3, 9}};
        std::vector<MainWindow *> windows;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            windows.push_back(windowOf(all[int(i)]));
            QVERIFY(windows.back());
            cards.game().replaceCard(*windows.back()->play(), cardOfShape(shapes[i]));
        }
        QTRY_COMPARE(int(shownWindows().size()), 3);
        const QMargins frame = frameOf(*windows.front());
        const WindowPlacement placement = placeCardWindows(available(), frame, shapes);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            QTRY_COMPARE(windows[i]->frameGeometry(), placement.frames[i]);
            QCOMPARE(windows[i]->size(), cardClientSize(placement.cellSize, 0, shapes[i]));
            QCOMPARE(windows[i]->grid()->shape(), shapes[i]);
        }

        // The 3 x 9 window takes a 9 x 9 card: it grows where it stands, moved up only as far as
        // it would leave the screen.
        const QRect before = windows[2]->frameGeometry();
        cards.game().replaceCard(*windows[2]->play(), cardOfShape({9, 9}));
        const QSize grown = cardClientSize(windows[2]->grid()->cellSize(), 0, {});
        QCOMPARE(windows[2]->size(), grown);
        QCOMPARE(windows[2]->frameGeometry(),
                 keptInside(QRect(before.topLeft(), grown.grownBy(frame)), available()));
        cards.game().undo();
        QCOMPARE(windows[2]->size(), cardClientSize(placement.cellSize, 0, shapes[2]));

        std::vector<QRect> taken = framesOf(windows);
        cards.open(all[3]);
        QTRY_COMPARE(int(shownWindows().size()), 4);
        MainWindow *added = windowOf(all[3]);
        QVERIFY(added);
        const QRect place = nextFreePlace(available(), frame, placement.cellSize, taken);
        QTRY_COMPARE(added->frameGeometry(), place);

        // A 3 x 9 card comes into the 9 x 9 window: the window fits it, at the same cells.
        const int cellSize = added->grid()->cellSize();
        cards.game().replaceCard(*added->play(), cardOfShape({3, 9}));
        QCOMPARE(added->size(), cardClientSize(cellSize, 0, {3, 9}));
        QCOMPARE(added->frameGeometry().topLeft(), place.topLeft());
        cards.game().undo();
        QCOMPARE(added->size(), cardClientSize(cellSize, 0, {}));
        QCOMPARE(added->grid()->shape(), CardShape{});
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
