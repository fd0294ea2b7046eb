#include "app/cardwindowlayout.h"
#include "app/mainwindow.h"
#include "app/windowplacement.h"
#include "card/card.h"
#include "render/cardgrid.h"
#include "startup/windowfont.h"

#include <QtTest>
#include <vector>

namespace
{

// Openbox's frame, in logical pixels at scale 1 and at scale 2.
const QMargins Framed(1, 20, 1, 5);
const QMargins FramedAtTwo(1, 10, 1, 3);

QSize outer(int cellSize, const QMargins &frame, int extraHeight = 0, CardShape shape = {})
{
    return cardClientSize(cellSize, extraHeight, shape).grownBy(frame);
}

// Shapes written "rows x columns" with blanks between them: "9x9 5x5 3x9".
std::vector<CardShape> shapesOf(const QString &text)
{
    std::vector<CardShape> shapes;
    for (const QString &shape : text.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList sides = shape.split(u'x');
        shapes.push_back({sides.at(0).toInt(), sides.at(1).toInt()});
    }
    return shapes;
}

// How much of window's title bar, from its left end, the windows over it leave in sight: up to
// the first that covers part of it, none where one covers its left end.
int titleInSight(const QRect &window, const QMargins &frame, const std::vector<QRect> &over)
{
    // Without a frame the title is the strip of a cascade step.
    const QRect titleBar(window.topLeft(),
                         QSize(window.width(), frame.top() > 0 ? frame.top() : 24));
    int inSight = titleBar.width();
    for (const QRect &other : over)
        if (other.intersects(titleBar))
            inSight = std::min(inSight, std::max(0, other.left() - titleBar.left()));
    return inSight;
}

// What of the title bars of windows is in sight, each under the windows after it.
QString titleBarsOutOfSight(const std::vector<QRect> &windows, const QMargins &frame)
{
    QStringList hidden;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const std::vector<QRect> over(windows.begin() + std::ptrdiff_t(i) + 1, windows.end());
        const int inSight = titleInSight(windows[i], frame, over);
        if (inSight < std::min(120, windows[i].width()))
            hidden << QStringLiteral("%1 shows %2 px").arg(i).arg(inSight);
    }
    return hidden.join(QStringLiteral(", "));
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

    // Each window whole on the free area at the size of its card's shape, at the placement's cell
    // size; none over another unless cascaded; each title bar showing its icon and the start of its
    // title under the windows after it.
    static void verifyPlacedWhole(const WindowPlacement &placement, const QRect &available,
                                  const QMargins &frame, const std::vector<CardShape> &shapes)
    {
        for (std::size_t i = 0; i < placement.frames.size(); ++i) {
            const QRect &window = placement.frames[i];
            QCOMPARE(window.size(), outer(placement.cellSize, frame, 0, shapes[i]));
            QVERIFY2(available.contains(window), qPrintable(QString::number(i)));
            for (std::size_t j = i + 1; j < placement.frames.size() && !placement.cascaded; ++j)
                QVERIFY2(!window.intersects(placement.frames[j]),
                         qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
        }
        QCOMPARE(titleBarsOutOfSight(placement.frames, frame), QString());
    }

private slots:
    void clientSizeFollowsCells_data()
    {
        QTest::addColumn<int>("cellSize");
        QTest::addColumn<QSize>("client");
        QTest::newRow("normal") << 32 << QSize(301, 349);
        QTest::newRow("smallest") << 24 << QSize(229, 277);
    }

    void clientSizeFollowsCells()
    {
        QFETCH(int, cellSize);
        QFETCH(QSize, client);
        QCOMPARE(cardClientSize(cellSize), client);
        QCOMPARE(cellSizeFor(client), cellSize);
        // A pixel short either way is a cell size less.
        QCOMPARE(cellSizeFor(client - QSize(1, 0)), cellSize - 1);
        QCOMPARE(cellSizeFor(client - QSize(0, 1)), cellSize - 1);
        QCOMPARE(cellSizeFor(client + QSize(100, 0)), cellSize);
    }

    // A card of another shape has the grid of its rows and columns under bars as wide as a 9 x 9
    // card's at the same cells; the cell size read back from its client area is the same.
    void clientSizeFollowsShape_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("cellSize");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QSize>("grid");
        QTest::newRow("9 x 9") << "9x9" << 32 << QSize(301, 349) << QSize(301, 301);
        QTest::newRow("5 x 5") << "5x5" << 32 << QSize(301, 217) << QSize(169, 169);
        QTest::newRow("3 x 9") << "3x9" << 32 << QSize(301, 151) << QSize(301, 103);
        QTest::newRow("9 x 3") << "9x3" << 32 << QSize(301, 349) << QSize(103, 301);
        QTest::newRow("4 x 4") << "4x4" << 32 << QSize(301, 184) << QSize(136, 136);
        QTest::newRow("3 x 3, smallest") << "3x3" << 24 << QSize(229, 127) << QSize(79, 79);
    }

    void clientSizeFollowsShape()
    {
        QFETCH(QString, shape);
        QFETCH(int, cellSize);
        QFETCH(QSize, client);
        QFETCH(QSize, grid);
        const CardShape cardShape = shapesOf(shape).front();
        QCOMPARE(CardGrid::sizeFor(cardShape, cellSize), grid);
        QCOMPARE(cardClientSize(cellSize, 0, cardShape), client);
        QCOMPARE(cardClientSize(cellSize, VerdictLineHeight, cardShape),
                 client + QSize(0, VerdictLineHeight));
        QCOMPARE(cellSizeFor(client, 0, cardShape), cellSize);
        QCOMPARE(cellSizeFor(client + QSize(0, VerdictLineHeight), VerdictLineHeight, cardShape),
                 cellSize);
        // A pixel short in height is a cell size less.
        QCOMPARE(cellSizeFor(client - QSize(0, 1), 0, cardShape), cellSize - 1);
    }

    void windowsOnTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cellSize");
        QTest::addColumn<bool>("cascaded");
        QTest::addColumn<QRect>("first");

        const QRect laptop(0, 0, 1366, 768);
        const QRect laptopPanel(0, 28, 1366, 740);
        const QRect wide(0, 0, 1920, 1080);
        const QRect square(0, 0, 1280, 1024);
        const QRect single(SingleWindowPlace, outer(32, Framed));
        const auto corner = [](const QRect &available, int cellSize, const QMargins &frame) {
            return QRect(available.topLeft(), outer(cellSize, frame));
        };
        QTest::newRow("1366x768, 1") << laptop << Framed << 1 << 32 << false << single;
        QTest::newRow("1366x768, 3")
            << laptop << Framed << 3 << 32 << false << corner(laptop, 32, Framed);
        QTest::newRow("1366x768, 8")
            << laptop << Framed << 8 << 32 << false << corner(laptop, 32, Framed);
        QTest::newRow("1366x768, 20")
            << laptop << Framed << 20 << 24 << true << corner(laptop, 24, Framed);
        QTest::newRow("1366x768 without frames, 8")
            << laptop << QMargins() << 8 << 32 << false << QRect(0, 0, 301, 349);
        QTest::newRow("1366x768 panel on top, 1")
            << laptopPanel << Framed << 1 << 32 << false << single;
        QTest::newRow("1366x768 panel on top, 3")
            << laptopPanel << Framed << 3 << 32 << false << corner(laptopPanel, 32, Framed);
        QTest::newRow("1366x768 panel on top, 8")
            << laptopPanel << Framed << 8 << 31 << false << corner(laptopPanel, 31, Framed);
        QTest::newRow("1366x768 panel on top, 20")
            << laptopPanel << Framed << 20 << 24 << true << corner(laptopPanel, 24, Framed);
        QTest::newRow("1920x1080, 1") << wide << Framed << 1 << 32 << false << single;
        QTest::newRow("1920x1080, 3")
            << wide << Framed << 3 << 32 << false << corner(wide, 32, Framed);
        QTest::newRow("1920x1080, 8")
            << wide << Framed << 8 << 32 << false << corner(wide, 32, Framed);
        QTest::newRow("1920x1080, 20")
            << wide << Framed << 20 << 28 << false << corner(wide, 28, Framed);
        QTest::newRow("1280x1024, 1") << square << Framed << 1 << 32 << false << single;
        QTest::newRow("1280x1024, 3")
            << square << Framed << 3 << 32 << false << corner(square, 32, Framed);
        QTest::newRow("1280x1024, 8")
            << square << Framed << 8 << 32 << false << corner(square, 32, Framed);
        QTest::newRow("1280x1024, 20")
            << square << Framed << 20 << 24 << true << corner(square, 24, Framed);

        // At scale 2 the same screens are half as large in logical pixels.
        const QRect laptop2(0, 0, 683, 384);
        const QRect laptopPanel2(0, 14, 683, 370);
        const QRect deepPanel2(0, 40, 683, 344);
        const QRect wide2(0, 0, 960, 540);
        const QRect square2(0, 0, 640, 512);
        const QRect single2(SingleWindowPlace, outer(32, FramedAtTwo));
        // One card that runs off the bottom moves up, just enough.
        QTest::newRow("1366x768 at 2, 1")
            << laptop2 << FramedAtTwo << 1 << 32 << false
            << QRect(QPoint(244, 384 - outer(32, FramedAtTwo).height()), outer(32, FramedAtTwo));
        QTest::newRow("1366x768 at 2, 3")
            << laptop2 << FramedAtTwo << 3 << 24 << true << corner(laptop2, 24, FramedAtTwo);
        QTest::newRow("1366x768 at 2, 8")
            << laptop2 << FramedAtTwo << 8 << 24 << true << corner(laptop2, 24, FramedAtTwo);
        QTest::newRow("1366x768 at 2, 20")
            << laptop2 << FramedAtTwo << 20 << 24 << true << corner(laptop2, 24, FramedAtTwo);
        QTest::newRow("1366x768 at 2 panel on top, 1")
            << laptopPanel2 << FramedAtTwo << 1 << 32 << false
            << QRect(QPoint(244, 384 - outer(32, FramedAtTwo).height()), outer(32, FramedAtTwo));
        // Too low for the normal window: it shrinks, under the panel.
        QTest::newRow("1366x768 at 2 deep panel, 1")
            << deepPanel2 << FramedAtTwo << 1 << 30 << false
            << QRect(QPoint(244, 40), outer(30, FramedAtTwo));
        QTest::newRow("1366x768 at 2 panel on top, 8")
            << laptopPanel2 << FramedAtTwo << 8 << 24 << true
            << corner(laptopPanel2, 24, FramedAtTwo);
        QTest::newRow("1920x1080 at 2, 1") << wide2 << FramedAtTwo << 1 << 32 << false << single2;
        QTest::newRow("1920x1080 at 2, 3")
            << wide2 << FramedAtTwo << 3 << 32 << false << corner(wide2, 32, FramedAtTwo);
        QTest::newRow("1920x1080 at 2, 8")
            << wide2 << FramedAtTwo << 8 << 24 << true << corner(wide2, 24, FramedAtTwo);
        QTest::newRow("1920x1080 at 2, 20")
            << wide2 << FramedAtTwo << 20 << 24 << true << corner(wide2, 24, FramedAtTwo);
        QTest::newRow("1280x1024 at 2, 1") << square2 << FramedAtTwo << 1 << 32 << false << single2;
        QTest::newRow("1280x1024 at 2, 3")
            << square2 << FramedAtTwo << 3 << 24 << true << corner(square2, 24, FramedAtTwo);
        QTest::newRow("1280x1024 at 2, 20")
            << square2 << FramedAtTwo << 20 << 24 << true << corner(square2, 24, FramedAtTwo);

        // Too many for whole columns: the cascade wraps into columns that overlap.
        const QRect small(0, 0, 640, 480);
        QTest::newRow("640x480, 30")
            << small << Framed << 30 << 24 << true << corner(small, 24, Framed);
        QTest::newRow("640x480, 36")
            << small << Framed << 36 << 24 << true << corner(small, 24, Framed);
        QTest::newRow("1366x768, 200")
            << laptop << Framed << 200 << 24 << true << corner(laptop, 24, Framed);
        QTest::newRow("1366x768 at 2, 40")
            << laptop2 << FramedAtTwo << 40 << 24 << true << corner(laptop2, 24, FramedAtTwo);
        QTest::newRow("640x480 without frames, 30")
            << small << QMargins() << 30 << 24 << true << QRect(0, 0, 229, 277);
    }

    // Every window whole on the free area, at the cell size asked; side by side while they fit,
    // else each title bar in sight of every window over it.
    void windowsOnTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(int, count);
        QFETCH(int, cellSize);
        QFETCH(bool, cascaded);
        QFETCH(QRect, first);

        const WindowPlacement placement = placeCardWindows(available, frame, count);
        QCOMPARE(placement.cellSize, cellSize);
        QCOMPARE(placement.cascaded, cascaded);
        QCOMPARE(int(placement.frames.size()), count);
        QCOMPARE(placement.frames.front(), first);
        verifyPlacedWhole(placement, available, frame,
                          std::vector<CardShape>(placement.frames.size()));
    }

    // Cards of mixed shapes open together: side by side, a window under a shorter one where it
    // fits, every window at the cells of the others; shrunk together only where they do not fit.
    void windowsOfMixedShapes_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QString>("shapes");
        QTest::addColumn<int>("cellSize");
        QTest::addColumn<bool>("cascaded");
        QTest::addColumn<QList<QPoint>>("corners"); // of the first windows

        const QRect laptop(0, 0, 1366, 768);
        // 303 wide at 32 px: 374 high for 9 x 9, 242 for 5 x 5, 176 for 3 x 9.
        QTest::newRow("1366x768, 9x9 5x5 3x9") << laptop << Framed << "9x9 5x5 3x9" << 32 << false
                                               << QList<QPoint>{{0, 0}, {303, 0}, {606, 0}};
        // The second 5 x 5 goes under the 3 x 9, the second 3 x 9 under the first 5 x 5, the 4 x 4
        // under the first 9 x 9.
        QTest::newRow("1366x768, eight mixed")
            << laptop << Framed << "9x9 5x5 3x9 9x9 5x5 3x9 4x4 3x3" << 32 << false
            << QList<QPoint>{{0, 0},     {303, 0},   {606, 0}, {909, 0},
                             {606, 176}, {303, 242}, {0, 374}, {909, 374}};
        // Three 9 x 9 cards cascade here at the smallest cells (windowsOnTheScreen); with two
        // short ones the second column holds both at 30 px.
        QTest::newRow("1366x768 at 2, 9x9 5x5 3x9")
            << QRect(0, 0, 683, 384) << FramedAtTwo << "9x9 5x5 3x9" << 30 << false
            << QList<QPoint>{{0, 0}, {285, 0}, {285, 220}};
        // Sixteen 9 x 9 cards cascade here; these shrink together to 26 px, five columns across.
        QTest::newRow("1366x768 panel on top, sixteen mixed")
            << QRect(0, 28, 1366, 740) << Framed
            << "9x9 5x5 3x9 3x9 9x9 5x5 3x9 3x9 9x9 5x5 3x9 3x9 4x4 3x3 5x5 3x9" << 26 << false
            << QList<QPoint>{{0, 28}};
        QTest::newRow("1366x768, twenty-four mixed")
            << laptop << Framed
            << "9x9 5x5 3x9 9x9 5x5 3x9 9x9 5x5 3x9 9x9 5x5 3x9 "
               "9x9 5x5 3x9 9x9 5x5 3x9 9x9 5x5 3x9 9x9 5x5 3x9"
            << 24 << true << QList<QPoint>{{0, 0}};
    }

    void windowsOfMixedShapes()
    {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QString, shapes);
        QFETCH(int, cellSize);
        QFETCH(bool, cascaded);
        QFETCH(QList<QPoint>, corners);

        const std::vector<CardShape> cards = shapesOf(shapes);
        const WindowPlacement placement = placeCardWindows(available, frame, cards);
        QCOMPARE(placement.cellSize, cellSize);
        QCOMPARE(placement.cascaded, cascaded);
        QCOMPARE(placement.frames.size(), cards.size());
        for (qsizetype i = 0; i < corners.size(); ++i)
            QCOMPARE(placement.frames[std::size_t(i)].topLeft(), corners[i]);
        verifyPlacedWhole(placement, available, frame, cards);
    }

    // One more card beside windows of other sizes: the first free place of the rows of its own
    // size, else the first free place beside or under another window, before any overlap.
    void nextFreePlaceAmongOtherSizes_data()
    {
        QTest::addColumn<std::vector<QRect>>("taken");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QRect>("place");
        const auto at = [](int x, int y, const QString &shape) {
            return QRect(QPoint(x, y), outer(32, Framed, 0, shapesOf(shape).front()));
        };
        const std::vector<QRect> firstRow{at(0, 0, "9x9"), at(303, 0, "5x5"), at(606, 0, "3x9")};
        QTest::newRow("beside a row of three shapes") << firstRow << "9x9" << at(909, 0, "9x9");
        std::vector<QRect> fullRow = firstRow;
        fullRow.push_back(at(909, 0, "9x9"));
        QTest::newRow("under a shorter window") << fullRow << "3x9" << at(606, 176, "3x9");
        std::vector<QRect> twoRows;
        for (const int x : {0, 303, 606, 909})
            twoRows.push_back(at(x, 0, "9x9"));
        for (const int x : {0, 303, 606, 909})
            twoRows.push_back(at(x, 374, "3x9"));
        // No place of the rows of 176 px is free: the one under the second row is.
        QTest::newRow("off the rows") << twoRows << "3x9" << at(0, 550, "3x9");
    }

    void nextFreePlaceAmongOtherSizes()
    {
        QFETCH(std::vector<QRect>, taken);
        QFETCH(QString, shape);
        QFETCH(QRect, place);
        const QRect available(0, 0, 1366, 768);
        const QRect next =
            ::nextFreePlace(available, Framed, 32, taken, 0, shapesOf(shape).front());
        QCOMPARE(next, place);
        QVERIFY(available.contains(next));
        for (const QRect &window : taken)
            QVERIFY(!window.intersects(next));
    }

    // Windows opened one by one with Ctrl+N over a screen that the first ones fill: each goes
    // where every title bar stays in sight, never back over the first window.
    void anotherWindowLeavesEveryTitleBarInSight_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("added");
        QTest::newRow("1366x768, 8 and 2") << QRect(0, 0, 1366, 768) << Framed << 8 << 2;
        QTest::newRow("1366x768, 8 and 6") << QRect(0, 0, 1366, 768) << Framed << 8 << 6;
        QTest::newRow("1366x768, 1 and 9") << QRect(0, 0, 1366, 768) << Framed << 1 << 9;
        QTest::newRow("1920x1080, 3 and 12") << QRect(0, 0, 1920, 1080) << Framed << 3 << 12;
        QTest::newRow("1366x768 at 2, 3 and 3") << QRect(0, 0, 683, 384) << FramedAtTwo << 3 << 3;
    }

    void anotherWindowLeavesEveryTitleBarInSight()
    {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(int, first);
        QFETCH(int, added);
        const WindowPlacement placement = placeCardWindows(available, frame, first);
        std::vector<QRect> windows = placement.frames;
        for (int i = 0; i < added; ++i) {
            const QRect next = ::nextFreePlace(available, frame, placement.cellSize, windows);
            QVERIFY(available.contains(next));
            QVERIFY2(next != windows.front(), qPrintable(QString::number(i)));
            windows.push_back(next);
            QCOMPARE(titleBarsOutOfSight(windows, frame), QString());
        }
    }

    // Windows with the verdict line under their status bar (the boxes off) are that much taller:
    // fewer fit at a size, so they shrink sooner, and none overlaps another.
    void windowsWithTheVerdictLine_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cellSize");
        QTest::addColumn<QPoint>("first");
        QTest::newRow("1366x768, 3") << QRect(0, 0, 1366, 768) << Framed << 3 << 32 << QPoint(0, 0);
        // Without the line, 31 (windowsOnTheScreen).
        QTest::newRow("1366x768 panel on top, 8")
            << QRect(0, 28, 1366, 740) << Framed << 8 << 27 << QPoint(0, 28);
        // Without the line, the normal size, moved up.
        QTest::newRow("1366x768 at 2, 1")
            << QRect(0, 0, 683, 384) << FramedAtTwo << 1 << 30 << QPoint(244, 4);
    }

    void windowsWithTheVerdictLine()
    {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(int, count);
        QFETCH(int, cellSize);
        QFETCH(QPoint, first);
        const WindowPlacement placement =
            placeCardWindows(available, frame, count, VerdictLineHeight);
        QCOMPARE(placement.cellSize, cellSize);
        QVERIFY(!placement.cascaded);
        QCOMPARE(placement.frames.front().topLeft(), first);
        for (std::size_t i = 0; i < placement.frames.size(); ++i) {
            const QRect &window = placement.frames[i];
            QCOMPARE(window.size(), outer(cellSize, frame, VerdictLineHeight));
            QVERIFY2(available.contains(window), qPrintable(QString::number(i)));
            for (std::size_t j = i + 1; j < placement.frames.size(); ++j)
                QVERIFY2(!window.intersects(placement.frames[j]),
                         qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
        }
        QCOMPARE(cellSizeFor(cardClientSize(cellSize, VerdictLineHeight), VerdictLineHeight),
                 cellSize);
    }

    // One more window with the verdict line: a free place of its size, else over the last; four
    // such windows fill the one row that 768 pixels hold.
    void nextFreePlaceWithTheVerdictLine()
    {
        const QRect available(0, 0, 1366, 768);
        const QSize size = outer(32, Framed, VerdictLineHeight);
        const auto at = [&](int x, int y) { return QRect(QPoint(x, y), size); };
        QCOMPARE(::nextFreePlace(available, Framed, 32, {at(0, 0)}, VerdictLineHeight), at(303, 0));
        QCOMPARE(::nextFreePlace(available, Framed, 32,
                                 {at(0, 0), at(303, 0), at(606, 0), at(909, 0)}, VerdictLineHeight),
                 at(929, 20));
    }

    void nextFreePlace_data()
    {
        QTest::addColumn<std::vector<QRect>>("taken");
        QTest::addColumn<QRect>("place");
        const QSize size = outer(32, Framed);
        const auto at = [&](int x, int y) { return QRect(QPoint(x, y), size); };
        QTest::newRow("nothing taken") << std::vector<QRect>{} << at(0, 0);
        // The window of one card at its own place covers the first two places of the top row.
        QTest::newRow("beside one card") << std::vector<QRect>{at(244, 123)} << at(606, 0);
        QTest::newRow("a closed window's place")
            << std::vector<QRect>{at(0, 0), at(606, 0)} << at(303, 0);
        QTest::newRow("the second row")
            << std::vector<QRect>{at(0, 0), at(303, 0), at(606, 0), at(909, 0)} << at(0, 374);
        // The screen full: a title bar below and right of the last window.
        QTest::newRow("over the last")
            << std::vector<QRect>{at(0, 0),   at(303, 0),   at(606, 0),   at(909, 0),
                                  at(0, 374), at(303, 374), at(606, 374), at(909, 300)}
            << at(929, 320);
    }

    void nextFreePlace()
    {
        QFETCH(std::vector<QRect>, taken);
        QFETCH(QRect, place);
        const QRect available(0, 0, 1366, 768);
        const QRect next = ::nextFreePlace(available, Framed, 32, taken);
        QCOMPARE(next, place);
        QVERIFY(available.contains(next));
    }

    // A card window keeps the size of its cells until it may be resized; then its grid takes the
    // largest cells that fit the size the user gives it, never smaller than the smallest.
    // The figures docs/playing.md gives: up to these many cards every title bar stays in sight,
    // one more and one does not.
    void cascadeHoldsItsCapacity_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<int>("capacity");
        QTest::newRow("640x480") << QRect(0, 0, 640, 480) << Framed << 36;
        QTest::newRow("800x600") << QRect(0, 0, 800, 600) << Framed << 75;
        QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << Framed << 168;
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << Framed << 240;
        QTest::newRow("1366x768 at 2") << QRect(0, 0, 683, 384) << FramedAtTwo << 40;
    }

    void cascadeHoldsItsCapacity()
    {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(int, capacity);
        QCOMPARE(cascadeCapacity(available, frame), capacity);
        QCOMPARE(titleBarsOutOfSight(placeCardWindows(available, frame, capacity).frames, frame),
                 QString());
        QVERIFY(!titleBarsOutOfSight(placeCardWindows(available, frame, capacity + 1).frames, frame)
                     .isEmpty());
    }

    void windowResizedByTheUser_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("cellSize");
        QTest::newRow("larger") << QSize(500, 600) << 54;
        QTest::newRow("wide") << QSize(700, 349) << 32;
        QTest::newRow("smaller") << QSize(260, 320) << 27;
        QTest::newRow("below the smallest") << QSize(100, 100) << 24;
    }

    void windowResizedByTheUser()
    {
        QFETCH(QSize, size);
        QFETCH(int, cellSize);
        const Card card;
        QWidget window;
        auto *toolBar = new QWidget(&window);
        auto *statusBar = new QWidget(&window);
        auto *grid = new CardGrid(card, &window);
        auto *layout = new CardWindowLayout(window, *toolBar, *grid, *statusBar);
        QCOMPARE(window.size(), QSize(301, 349));
        QCOMPARE(grid->geometry(), QRect(0, 29, 301, 301));
        layout->setCellSize(26);
        QCOMPARE(window.size(), cardClientSize(26));
        QCOMPARE(window.minimumSize(), window.maximumSize());

        layout->setResizable(true);
        QCOMPARE(window.minimumSize(), cardClientSize(SmallestCellSize));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(size);
        const QSize client = window.size();
        QCOMPARE(grid->cellSize(), cellSize);
        const int side = CardGrid::sideFor(cellSize);
        QCOMPARE(grid->geometry(), QRect((client.width() - side) / 2, 29, side, side));
        QCOMPARE(toolBar->geometry(), QRect(0, 0, client.width(), 29));
        QCOMPARE(statusBar->geometry(), QRect(0, client.height() - 19, client.width(), 19));
    }

    // The verdict line, shown, goes under the status bar and makes the window taller by its
    // height, the cells kept; hidden, the window is as before.
    void verdictLineUnderTheStatusBar()
    {
        const Card card;
        QWidget window;
        auto *toolBar = new QWidget(&window);
        auto *statusBar = new QWidget(&window);
        auto *grid = new CardGrid(card, &window);
        auto *line = new QWidget(&window);
        auto *layout = new CardWindowLayout(window, *toolBar, *grid, *statusBar);
        layout->setVerdictLine(line);
        QVERIFY(line->isHidden());
        layout->setVerdictLineShown(true);
        QCOMPARE(window.size(), QSize(301, 349 + VerdictLineHeight));
        QCOMPARE(grid->cellSize(), 32);
        QCOMPARE(statusBar->geometry(), QRect(0, 330, 301, 19));
        QCOMPARE(line->geometry(), QRect(0, 349, 301, VerdictLineHeight));
        QVERIFY(!line->isHidden());

        layout->setResizable(true);
        QCOMPARE(window.minimumSize(), cardClientSize(SmallestCellSize, VerdictLineHeight));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(500, 600);
        QCOMPARE(grid->cellSize(), cellSizeFor(QSize(500, 600), VerdictLineHeight));
        QCOMPARE(line->geometry(), QRect(0, 600 - VerdictLineHeight, 500, VerdictLineHeight));
        // Off again: the size the user gave, less the line.
        layout->setVerdictLineShown(false);
        QVERIFY(line->isHidden());
        QCOMPARE(window.size(), QSize(500, 600 - VerdictLineHeight));
        QCOMPARE(window.minimumSize(), cardClientSize(SmallestCellSize));
        QCOMPARE(statusBar->geometry(), QRect(0, 600 - VerdictLineHeight - 19, 500, 19));
    }

    // A card of another shape shown in the window: the window takes that shape's size at its
    // cells, the grid centred under the bars; resizable, its least size follows the shape too.
    void windowFollowsTheCardsShape()
    {
        Card card;
        QWidget window;
        auto *toolBar = new QWidget(&window);
        auto *statusBar = new QWidget(&window);
        auto *grid = new CardGrid(card, &window);
        auto *layout = new CardWindowLayout(window, *toolBar, *grid, *statusBar);
        QCOMPARE(window.size(), QSize(301, 349));

        card.setShape({5, 5});
        grid->showChanges({}, CellMask().set());
        QCOMPARE(window.size(), QSize(301, 217));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(grid->geometry(), QRect(66, 29, 169, 169));
        QCOMPARE(toolBar->geometry(), QRect(0, 0, 301, 29));
        QCOMPARE(statusBar->geometry(), QRect(0, 198, 301, 19));

        layout->setResizable(true);
        QCOMPARE(window.minimumSize(), cardClientSize(SmallestCellSize, 0, {5, 5}));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Taller: the cells grow to the height; the grid stays centred across.
        window.resize(301, 300);
        QCOMPARE(grid->cellSize(), 48);
        QCOMPARE(grid->geometry(), QRect(26, 29, 249, 249));

        // A 3 x 9 card keeps the cells the user gave them, in a window of its shape.
        card.setShape({3, 9});
        grid->showChanges({}, CellMask().set());
        QCOMPARE(grid->cellSize(), 48);
        QCOMPARE(window.size(), cardClientSize(48, 0, {3, 9}));
        QCOMPARE(grid->geometry(), QRect(0, 29, 445, 151));
        QCOMPARE(window.minimumSize(), cardClientSize(SmallestCellSize, 0, {3, 9}));
    }

    // Eight cards on a small screen: each title bar is about 280 px wide, and the window system
    // takes part of it for its buttons. The count and the folder stay in the title; the
    // program's name goes first, and a folder name too long even alone is cut in its middle.
    void titleKeepsCountAndFolderInThePlacedWidth_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("titleCount");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("folderWhole");
        QTest::addColumn<bool>("programNamed");
        const QSize small(1280, 720);
        const QSize laptop(1366, 768);
        QTest::newRow("1280, count, folder") << small << 8 << "（あと 4）"
                                             << "evening-card-8" << true << false;
        QTest::newRow("1366, pattern's count, Japanese folder")
            << laptop << 8 << "（四隅 あと 12）"
            << "ビンゴ大会2026" << true << false;
        QTest::newRow("1280, bingo, folder longer than the bar")
            << small << 8 << "（ビンゴ）"
            << "2026-12-17-friday-evening-bingo-card-number-8" << false << false;
        QTest::newRow("1280, no count yet, folder") << small << 8 << ""
                                                    << "evening-card-8" << true << false;
        QTest::newRow("two windows at the normal size, room for all") << small << 2 << ""
                                                                      << "c1" << true << true;
    }

    void titleKeepsCountAndFolderInThePlacedWidth()
    {
        QFETCH(QSize, screen);
        QFETCH(int, count);
        QFETCH(QString, titleCount);
        QFETCH(QString, folder);
        QFETCH(bool, folderWhole);
        QFETCH(bool, programNamed);
        const WindowPlacement placement = placeCardWindows(QRect(QPoint(), screen), Framed, count);
        const int width = placement.frames.back().width() - Framed.left() - Framed.right();
        const QFontMetrics metrics(windowFont());
        const QString title = MainWindow::fittedTitle(titleCount, folder, metrics, width);
        QVERIFY2(metrics.horizontalAdvance(title) <= MainWindow::titleRoom(width),
                 qPrintable(title));
        QVERIFY(MainWindow::titleRoom(width) < width); // the buttons' room is left out
        QVERIFY(title.startsWith(titleCount + folder.left(4)));
        QVERIFY(title.contains(folder.right(4)));
        QCOMPARE(title.contains(folder), folderWhole);
        QCOMPARE(title.endsWith(QStringLiteral(" — ") + MainWindow::Title), programNamed);
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
