#include "card/card.h"
#include "pixels.h"
#include "render/cardgrid.h"
#include "render/celllook.h"
#include "render/celloutline.h"
#include "render/drawing.h"

#include <cmath>
#include <memory>
#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <utility>
#include <vector>

namespace
{

const QColor RedFill(255, 0, 0);
const QColor WhiteDisc(255, 255, 255);

// A dark desktop scheme: light text on dark window, base and highlight colours.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(45, 45, 45));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, QColor(230, 230, 230));
    return palette;
}

QFont labelFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic")});
    return fontWithLineHeight(font, 16);
}

// What the window shows now, in device pixels, as its backing store holds it: grab() would
// repaint, and the offscreen platform's grabWindow() gives one pixel per logical pixel only.
QImage shownNow(const QWidget &window)
{
    QBackingStore *store = window.backingStore();
    const auto *image = store ? dynamic_cast<const QImage *>(store->paintDevice()) : nullptr;
    return image ? *image : QImage();
}

enum class Focus { Any, Active };

// Shows the grid at a 9 x 9 grid's full size as a window of its own; with Focus::Active, once it
// is active.
bool showOnScreen(CardGrid &grid, Focus focus = Focus::Any)
{
    grid.resize(CardGrid::Side, CardGrid::Side);
    grid.show();
    return focus == Focus::Active ? QTest::qWaitForWindowActive(&grid)
                                  : QTest::qWaitForWindowExposed(&grid);
}

// Shows the grid at size as a window of its own.
bool showOnScreen(CardGrid &grid, const QSize &size)
{
    grid.resize(size);
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
}

// Counts the events of one type that reach the objects it filters.
class EventCounter : public QObject
{
public:
    EventCounter(QEvent::Type type, int &count) : m_type(type), m_count(count) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int &m_count;
};

} // namespace

class TestCellGrid : public QObject
{
    Q_OBJECT

private slots:
    void labelOfCellText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("one byte gets a blank") << QByteArray("7") << QStringLiteral(" 7");
        QTest::newRow("half-width katakana is one byte")
            << QByteArray("\xb1") << QStringLiteral(" ｱ");
        QTest::newRow("two bytes") << QByteArray("12") << QStringLiteral("12");
        QTest::newRow("one double-byte character")
            << QByteArray("\x82\xa0") << QStringLiteral("あ");
        QTest::newRow("four bytes") << QByteArray("FREE") << QStringLiteral("FREE");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void labelOfCellText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, label);
        QCOMPARE(cellLabel(std::string_view(text.constData(), std::size_t(text.size()))), label);
    }

    void lineHeightIsAscentPlusDescent_data()
    {
        QTest::addColumn<int>("lineHeight");
        QTest::newRow("cell label") << 16;
        QTest::newRow("celebration letter") << 96;
    }

    void lineHeightIsAscentPlusDescent()
    {
        QFETCH(int, lineHeight);
        QFont base;
        base.setFamilies({QStringLiteral("IPAPGothic")});
        const QFontMetrics metrics(fontWithLineHeight(base, lineHeight));
        // Never taller than asked, and as close as the face's sizes allow.
        const int height = metrics.ascent() + metrics.descent();
        QVERIFY2(height <= lineHeight && height >= lineHeight - 2,
                 qPrintable(QString::number(height)));
    }

    void cellLookOnItsOwn_data()
    {
        QTest::addColumn<QColor>("disc");
        QTest::addColumn<QString>("label");
        QTest::newRow("white disc with a number") << WhiteDisc << QStringLiteral("12");
        QTest::newRow("black disc") << QColor(0, 0, 0) << QString();
        QTest::newRow("blue disc") << QColor(0, 0, 255) << QString();
    }

    void cellLookOnItsOwn()
    {
        QFETCH(QColor, disc);
        QFETCH(QString, label);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::green);
        {
            QPainter painter(&image);
            paintCellLook(painter, QRect(0, 0, 32, 32), RedFill, disc, label, labelFont());
        }
        // Red in the corners, outside the disc; nothing outside the cell.
        QCOMPARE(image.pixelColor(0, 0), RedFill);
        QCOMPARE(image.pixelColor(31, 31), RedFill);
        QCOMPARE(image.pixelColor(32, 32), QColor(Qt::green));
        // The 28 px disc: from x 2 to 29 across its middle row, y 2 to 29 down its middle column.
        QCOMPARE(image.pixelColor(2, 16), disc);
        QCOMPARE(image.pixelColor(29, 16), disc);
        QCOMPARE(image.pixelColor(1, 16), RedFill);
        QCOMPARE(image.pixelColor(30, 16), RedFill);
        QCOMPARE(image.pixelColor(16, 2), disc);
        QCOMPARE(image.pixelColor(16, 1), RedFill);
        QCOMPARE(image.pixelColor(16, 27), disc);
        const int dark = countDark(image, QRect(8, 8, 16, 16));
        if (label.isEmpty())
            QCOMPARE(dark, disc.lightness() < 128 ? 16 * 16 : 0);
        else
            QVERIFY(dark > 5);
    }

    // A four-character label runs on past the cell's right edge, on its disc-coloured ground.
    void longLabelIsNotClipped()
    {
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(Qt::green);
        {
            QPainter painter(&image);
            paintCellLook(painter, QRect(0, 0, 32, 32), RedFill, WhiteDisc, QStringLiteral("FREE"),
                          labelFont());
        }
        QVERIFY(countDark(image, QRect(33, 8, 40, 16)) > 0);
        QCOMPARE(image.pixelColor(33, 23), WhiteDisc);
    }

    // A label of up to four characters lies whole inside its disc, at every scale and cell size:
    // nothing but the disc and the label's ink leaves the red, and the ink is as wide as the label
    // written on its own.
    void labelFitsInsideItsDisc_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("cellSize");
        QTest::addColumn<int>("scale");
        for (const QString &label :
             {QStringLiteral("100"), QStringLiteral("1234"), QStringLiteral("１２")})
            for (const int cellSize : {32, 24})
                for (const int scale : {1, 2})
                    QTest::addRow("%s, %d px, scale %d", qPrintable(label), cellSize, scale)
                        << label << cellSize << scale;
    }

    void labelFitsInsideItsDisc()
    {
        QFETCH(QString, label);
        QFETCH(int, cellSize);
        QFETCH(int, scale);
        QFont font;
        font.setFamilies({QStringLiteral("IPAPGothic")});
        const LabelLayout layout =
            fitLabels(font, cellSize, {QStringLiteral("12"), label, QStringLiteral(" 7")});
        const QRect cell(0, 0, cellSize, cellSize);
        const auto painted = [&](const QSize &size, const auto &paint) {
            QImage image(size * scale, QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::green);
            QPainter painter(&image);
            paint(painter);
            return image;
        };
        const QImage image = painted(QSize(cellSize * 3, cellSize), [&](QPainter &painter) {
            paintCellLook(painter, cell, RedFill, WhiteDisc, label, layout);
        });

        const QRect disc = discRect(cell);
        const double centre = (disc.left() + disc.width() / 2.0) * scale;
        const double radius = disc.width() / 2.0 * scale;
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel == RedFill || pixel == QColor(Qt::green))
                    continue;
                // Half a device pixel for where the pixel's centre lies, one for the aliased edge.
                QVERIFY2(
                    std::hypot(x + 0.5 - centre, y + 0.5 - centre) <= radius + 1.5,
                    qPrintable(QStringLiteral("%1 at %2, %3").arg(pixel.name()).arg(x).arg(y)));
                if (pixel.lightness() < 128)
                    ink |= QRect(x, y, 1, 1);
            }
        QVERIFY(!ink.isEmpty());
        const QImage alone = painted(QSize(cellSize * 3, cellSize * 2), [&](QPainter &painter) {
            painter.fillRect(0, 0, cellSize * 3, cellSize * 2, Qt::white);
            painter.setFont(layout.font);
            painter.setPen(Qt::black);
            painter.drawText(QPoint(4, cellSize), label);
        });
        QRect whole;
        for (int y = 0; y < alone.height(); ++y)
            for (int x = 0; x < alone.width(); ++x)
                if (alone.pixelColor(x, y).lightness() < 128)
                    whole |= QRect(x, y, 1, 1);
        QVERIFY2(ink.width() >= whole.width() - 1,
                 qPrintable(QStringLiteral("%1 of %2").arg(ink.width()).arg(whole.width())));
    }

    // Labels that fit at the cell's label corner in the normal font stay there; one that does not
    // makes every label of the grid smaller, the same size in every cell.
    void oneLabelFontPerGrid()
    {
        QFont font;
        font.setFamilies({QStringLiteral("IPAPGothic")});
        const LabelLayout ordinary = fitLabels(
            font, 32,
            {QStringLiteral("12"), QStringLiteral(" 7"), QStringLiteral("89"), QString()});
        QVERIFY(!ordinary.centred);
        QCOMPARE(ordinary.font, labelFont());

        const auto inkOfCell = [](const Card &card) {
            CardGrid grid(card);
            grid.resize(CardGrid::Side, CardGrid::Side);
            grid.setCardShown(true);
            const QImage image = grid.viewport()->grab().toImage();
            QRect ink;
            const QRect cell = grid.cellRect(0, 0);
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (image.pixelColor(x, y).lightness() < 128)
                        ink |= QRect(x, y, 1, 1);
            return ink;
        };
        Card card;
        card.setCell(0, 0, "  12");
        const QRect alone = inkOfCell(card);
        card.setCell(5, 5, "1234");
        const QRect besideLong = inkOfCell(card);
        QVERIFY2(besideLong.height() < alone.height() && besideLong.width() < alone.width(),
                 qPrintable(QStringLiteral("%1x%2 beside a long label, %3x%4 alone")
                                .arg(besideLong.width())
                                .arg(besideLong.height())
                                .arg(alone.width())
                                .arg(alone.height())));
    }

    // Smaller cells keep their lines, and their discs and labels shrink with them.
    void cellsOfAnotherSize()
    {
        Card card;
        card.setCell(4, 4, "  45");
        CardGrid grid(card);
        grid.setCellSize(24);
        QCOMPARE(grid.cellSize(), 24);
        grid.resize(CardGrid::sideFor(24), CardGrid::sideFor(24));
        grid.setCardShown(true);
        QCOMPARE(grid.cellRect(4, 4), QRect(100, 100, 24, 24));
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.cellRect(4, 4);
        QCOMPARE(image.pixelColor(cell.right() + 1, cell.center().y()), QColor(192, 192, 192));
        QCOMPARE(image.pixelColor(cell.topLeft()), RedFill);
        // The disc is inset by 2 px (32 px cell) scaled to 24: 2 px still, 20 px across.
        QCOMPARE(image.pixelColor(cell.left() + 1, cell.top() + 12), RedFill);
        QCOMPARE(image.pixelColor(cell.left() + 3, cell.top() + 12), WhiteDisc);
        QCOMPARE(image.pixelColor(cell.left() + 12, cell.bottom() - 1), RedFill);
        QVERIFY(countDark(image, cell) > 5);
    }

    // A group of cells is outlined 2 px wide in yellow just inside its edge and 1 px dark just
    // outside it, the grid lines between its cells belonging to it; no other pixel changes. At
    // scale 2 every width doubles.
    void outlineAroundItsGroup_data()
    {
        QTest::addColumn<QList<QPoint>>("cells");
        QTest::addColumn<QList<QRect>>("areas");
        QList<QPoint> row2, column8, diagonal;
        QList<QRect> diagonalAreas;
        for (int k = 0; k < 9; ++k) {
            row2 << QPoint(k, 2);
            column8 << QPoint(8, k);
            diagonal << QPoint(k, k);
            diagonalAreas << QRect(33 * k, 33 * k, 32, 32);
        }
        QTest::newRow("row") << row2 << QList<QRect>{QRect(QPoint(0, 66), QPoint(295, 97))};
        QTest::newRow("column at the right edge")
            << column8 << QList<QRect>{QRect(QPoint(264, 0), QPoint(295, 295))};
        QTest::newRow("diagonal: cells meeting at corners") << diagonal << diagonalAreas;
        QTest::newRow("block of four") << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}
                                       << QList<QRect>{QRect(QPoint(0, 0), QPoint(64, 64))};
    }

    void outlineAroundItsGroup()
    {
        QFETCH(QList<QPoint>, cells);
        QFETCH(QList<QRect>, areas);
        // Numbers, marks and the free square under the outline.
        Card card;
        for (int i = 0; i < Card::CellCount; ++i)
            card.setCell(i, i % 4 == 0 ? std::string(" ** ") : std::to_string(i + 1));
        CardGrid grid(card);
        grid.setCardShown(true);
        QVERIFY(showOnScreen(grid));
        const QImage before = grid.viewport()->grab().toImage();
        std::vector<std::pair<int, int>> group;
        for (const QPoint &cell : cells)
            group.emplace_back(cell.x(), cell.y());
        grid.setOutlinedGroups({group});
        const QImage after = grid.viewport()->grab().toImage();
        QCOMPARE(after.size(), before.size());
        const int scale = int(after.devicePixelRatio());

        QRegion band, edge;
        for (const QRect &area : areas) {
            const QRect device(area.topLeft() * scale, area.size() * scale);
            band += QRegion(device) - device.adjusted(2 * scale, 2 * scale, -2 * scale, -2 * scale);
            edge += QRegion(device.adjusted(-scale, -scale, scale, scale)) - device;
        }
        edge -= band;
        edge &= after.rect();
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const QPoint at(x, y);
                const QColor colour = after.pixelColor(at);
                if (band.contains(at))
                    QCOMPARE(colour, CellOutline::Colour);
                else if (edge.contains(at))
                    QCOMPARE(colour, CellOutline::Edge);
                else if (colour != before.pixelColor(at))
                    ++changed;
            }
        QCOMPARE(changed, 0);

        // Gone again with an empty list.
        grid.setOutlinedGroups({});
        QCOMPARE(grid.viewport()->grab().toImage(), before);
    }

    void gridGeometry_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::newRow("top left") << 0 << 0;
        QTest::newRow("inner") << 3 << 5;
        QTest::newRow("bottom right") << 8 << 8;
    }

    void gridGeometry()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        const Card card;
        CardGrid grid(card);
        QVERIFY(showOnScreen(grid));
        QCOMPARE(CardGrid::Side, 301);
        QCOMPARE(grid.viewport()->size(), QSize(297, 297));
        QCOMPARE(grid.viewport()->geometry().topLeft(), QPoint(2, 2));
        QVERIFY(!grid.horizontalScrollBar()->isVisible());
        QVERIFY(!grid.verticalScrollBar()->isVisible());
        QCOMPARE(grid.cellRect(column, row), QRect(33 * column, 33 * row, 32, 32));
        // The silver line after the cell's column and after its row.
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.cellRect(column, row);
        QCOMPARE(image.pixelColor(cell.right() + 1, cell.center().y()), QColor(192, 192, 192));
        QCOMPARE(image.pixelColor(cell.center().x(), cell.bottom() + 1), QColor(192, 192, 192));
    }

    // Each cell is filled as the grid would before its picture: highlight for a selected cell
    // that is not the focused current one, the window colour otherwise. The label is black on its
    // white disc either way. While the card is not shown, only the fill.
    void gridFillsEachCellBeforeItsPicture()
    {
        Card card;
        card.setCell(0, 0, "  12");
        card.setCell(4, 4, "  45");
        CardGrid grid(card);
        QVERIFY(showOnScreen(grid, Focus::Active));
        const QPalette palette = grid.palette();
        const auto labelInk = [&](const QImage &image, int column, int row) {
            return countDark(
                image, QRect(grid.cellRect(column, row).topLeft() + QPoint(8, 8), QSize(16, 16)));
        };

        // At first the grid has no focus: cell (0, 0) is selected and highlighted.
        grid.clearFocus();
        QVERIFY(!grid.isCardShown());
        QImage image = grid.viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(grid.cellRect(0, 0).center()),
                 palette.color(QPalette::Highlight));
        QCOMPARE(image.pixelColor(grid.cellRect(4, 4).center()), palette.color(QPalette::Base));

        // With the card shown, the selected cell's label shows as well as any other: at start-up
        // the top-left cell is selected.
        grid.setCardShown(true);
        image = grid.viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(grid.cellRect(4, 4).topLeft() + QPoint(1, 1)), RedFill);
        QVERIFY(labelInk(image, 0, 0) > 5);
        QVERIFY(labelInk(image, 4, 4) > 5);

        // A click makes the cell current and selected and gives the grid the focus.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(4, 4).center());
        QVERIFY(grid.hasFocus());
        QCOMPARE(grid.currentIndex(), grid.model()->index(4, 4));
        grid.setCardShown(false);
        image = grid.viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(grid.cellRect(4, 4).center()), palette.color(QPalette::Base));
        QCOMPARE(image.pixelColor(grid.cellRect(0, 0).center()), palette.color(QPalette::Base));
        grid.setCardShown(true);
        image = grid.viewport()->grab().toImage();
        QVERIFY(labelInk(image, 4, 4) > 5);
        QVERIFY(labelInk(image, 0, 0) > 5);
    }

    // Under a dark desktop scheme (light text, dark window and highlight) the card stays a fixed
    // picture: black labels on white discs, the selected cell's too.
    void darkPaletteKeepsLabelsBlack()
    {
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        QApplication::setPalette(darkPalette());

        Card card;
        card.setCell(0, 0, "  12");
        card.setCell(4, 4, "  45");
        card.setCell(7, 2, "   8");
        CardGrid grid(card);
        QVERIFY(showOnScreen(grid));
        grid.setCardShown(true);
        const QImage image = grid.viewport()->grab().toImage();
        for (const QPoint cell : {QPoint(0, 0), QPoint(4, 4), QPoint(7, 2)}) {
            const QRect label(grid.cellRect(cell.x(), cell.y()).topLeft() + QPoint(8, 8),
                              QSize(16, 16));
            QVERIFY2(countDark(image, label) > 5,
                     qPrintable(QStringLiteral("cell %1, %2").arg(cell.x()).arg(cell.y())));
        }
    }

    // A label wider than its cell and longer than any that fits its disc lies over the grid line
    // after the cell; the line shows above and below it.
    void longLabelLiesOverTheGridLine()
    {
        Card card;
        card.setCell(3, 2, "FREE!");
        CardGrid grid(card);
        QVERIFY(showOnScreen(grid));
        grid.setCardShown(true);
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.cellRect(3, 2);
        const int line = cell.right() + 1;
        const QColor silver(192, 192, 192);
        QCOMPARE(image.pixelColor(line, cell.top() + 4), silver);
        QCOMPARE(image.pixelColor(line, cell.top() + 28), silver);
        // The label's disc-white ground (and its ink) from y0 + 8 down over its line.
        for (int y = cell.top() + 8; y < cell.top() + 8 + QFontMetrics(labelFont()).height(); ++y)
            QVERIFY2(image.pixelColor(line, y) != silver, qPrintable(QString::number(y)));
    }

    // The current cell of a focused grid keeps its picture, red with its white disc, under a
    // dotted rectangle along its edge.
    void focusedCurrentCellKeepsItsColours()
    {
        Card card;
        card.setCell(4, 4, "  45");
        CardGrid grid(card);
        QVERIFY(showOnScreen(grid, Focus::Active));
        grid.setCardShown(true);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(4, 4).center());
        QVERIFY(grid.hasFocus());
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.cellRect(4, 4);
        const QPoint origin = cell.topLeft();
        QCOMPARE(image.pixelColor(origin + QPoint(1, 1)), RedFill);
        QCOMPARE(image.pixelColor(origin + QPoint(30, 30)), RedFill);
        QCOMPARE(image.pixelColor(origin + QPoint(16, 27)), WhiteDisc);
        QCOMPARE(image.pixelColor(origin + QPoint(3, 16)), WhiteDisc);
        // Dots and gaps along the top edge and down the left one.
        QCOMPARE(image.pixelColor(origin), QColor(Qt::black));
        QCOMPARE(image.pixelColor(origin + QPoint(1, 0)), RedFill);
        QCOMPARE(image.pixelColor(origin + QPoint(2, 0)), QColor(Qt::black));
        QCOMPARE(image.pixelColor(origin + QPoint(0, 3)), RedFill);
        QCOMPARE(image.pixelColor(origin + QPoint(0, 4)), QColor(Qt::black));
        // Another cell has no such dots.
        QCOMPARE(image.pixelColor(grid.cellRect(3, 4).topLeft()), RedFill);
    }

    // A hit of the moment is state: it stays blue through any repaint, also a full one, until the
    // game's next step makes it an earlier mark, which is black.
    void hitOfTheMomentStaysBlueUntilTheNextStep()
    {
        Card card;
        card.setCell(2, 3, " ** ");
        CardGrid grid(card);
        QVERIFY(showOnScreen(grid));
        grid.setCardShown(true);
        const QPoint disc = grid.cellRect(2, 3).center();
        grid.showChanges(cells({{2, 3}}), cells({{2, 3}}));
        paintPending();
        QCOMPARE(shownAt(grid, disc), QColor(0, 0, 255));
        QCOMPARE(grid.viewport()->grab().toImage().pixelColor(disc), QColor(0, 0, 255));
        grid.resize(grid.size() + QSize(10, 10));
        QCOMPARE(grid.viewport()->grab().toImage().pixelColor(disc), QColor(0, 0, 255));
        grid.showChanges({}, cells({{2, 3}}));
        paintPending();
        QCOMPARE(shownAt(grid, disc), QColor(0, 0, 0));
    }

    // The cells that changed reach the screen together, in one repaint of the grid; the cells
    // between them keep what they showed.
    void changedCellsRepaintTogether()
    {
        Card card;
        for (int i = 0; i < Card::CellCount; ++i)
            card.setCell(i, " ** ");
        CardGrid grid(card);
        QVERIFY(showOnScreen(grid));
        grid.setCardShown(true);
        grid.viewport()->repaint();
        const CellMask changed = cells({{0, 0}, {4, 4}, {8, 2}});
        int repaints = 0;
        const auto counter = std::make_unique<EventCounter>(QEvent::Paint, repaints);
        grid.viewport()->installEventFilter(counter.get());
        grid.showChanges(changed, changed);
        paintPending();
        QCOMPARE(repaints, 1);
        for (const auto &[column, row] : {std::pair(0, 0), std::pair(4, 4), std::pair(8, 2)})
            QCOMPARE(shownAt(grid, grid.cellRect(column, row).center()), QColor(0, 0, 255));
        QCOMPARE(shownAt(grid, grid.cellRect(3, 3).center()), QColor(0, 0, 0));
    }

    // Changed cells repainted alone are drawn as the view draws them in a full repaint: the
    // grid's fill of a selected cell, the focused current cell's dotted rectangle, an outline over
    // them.
    void changedCellsPaintAsAFullRepaint()
    {
        Card card;
        for (int i = 0; i < Card::CellCount; ++i)
            card.setCell(i, " ** ");
        CardGrid grid(card);
        QVERIFY(showOnScreen(grid, Focus::Active));
        grid.setCardShown(true);
        grid.setOutlinedGroups({{{1, 1}, {2, 1}, {3, 1}}});
        // A block from (1, 1) to (3, 2), the current cell (3, 2) with the focus.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(1, 1).center());
        QTest::mouseMove(grid.viewport(), grid.cellRect(3, 2).center());
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(3, 2).center());
        QVERIFY(grid.hasFocus());
        QCOMPARE(grid.currentIndex().column(), 3);
        QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 6);
        grid.viewport()->repaint();
        const QImage full = grid.viewport()->grab().toImage();
        const CellMask changed = cells({{1, 1}, {3, 2}, {5, 5}});
        // Hits of the moment, then earlier marks again, each repaint of the cells alone.
        grid.showChanges(changed, changed);
        paintPending();
        grid.showChanges({}, changed);
        paintPending();
        const QImage screen = shownNow(grid);
        const QRect inside = grid.viewport()->geometry();
        const qreal ratio = screen.devicePixelRatio();
        QImage shown = screen.copy(
            QRectF(QPointF(inside.topLeft()) * ratio, QSizeF(inside.size()) * ratio).toRect());
        shown.setDevicePixelRatio(full.devicePixelRatio());
        QCOMPARE(shown, full.convertToFormat(screen.format()));
    }

    void hitOfTheMomentOutlivesAWindowOverTheFocusedGrid_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::newRow("box") << false;
        QTest::newRow("menu") << true;
    }

    // A box or menu that takes the keyboard from the focused grid, and gives it back, repaints
    // the grid: a hit marked by hand on the current cell stays blue under its verdict's box.
    void hitOfTheMomentOutlivesAWindowOverTheFocusedGrid()
    {
        QFETCH(bool, popup);
        Card card;
        card.setCell(2, 3, " ** ");
        CardGrid grid(card);
        QVERIFY(showOnScreen(grid, Focus::Active));
        grid.setCardShown(true);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(2, 3).center());
        QVERIFY(grid.hasFocus());
        grid.showChanges(cells({{2, 3}}), cells({{2, 3}}));

        QWidget other(nullptr, popup ? Qt::Popup : Qt::Window);
        other.setGeometry(grid.geometry().translated(grid.width() + 20, 0));
        other.show();
        if (popup) {
            QVERIFY(QTest::qWaitForWindowExposed(&other));
        } else {
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        paintPending();
        other.close();
        if (!popup) {
            grid.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&grid));
        }
        QTRY_VERIFY(grid.hasFocus());
        paintPending();
        QCOMPARE(shownAt(grid, grid.cellRect(2, 3).center()), QColor(0, 0, 255));
    }

    // A card of another shape: the grid has its rows and columns, each cell and line where a 9 x 9
    // grid has them, and nothing outside the shape.
    void gridOfACardsShape()
    {
        Card card;
        card.setShape({5, 5});
        card.setCell(4, 4, "  75");
        CardGrid grid(card);
        QCOMPARE(grid.model()->rowCount(), 5);
        QCOMPARE(grid.model()->columnCount(), 5);
        QCOMPARE(CardGrid::sizeFor(grid.shape(), 32), QSize(169, 169));
        grid.resize(CardGrid::sizeFor(grid.shape(), 32));
        grid.setCardShown(true);
        QVERIFY(showOnScreen(grid, QSize(169, 169)));
        QCOMPARE(grid.viewport()->size(), QSize(165, 165));
        QVERIFY(!grid.horizontalScrollBar()->isVisible());
        QVERIFY(!grid.verticalScrollBar()->isVisible());
        QCOMPARE(grid.cellRect(4, 4), QRect(132, 132, 32, 32));
        QVERIFY(grid.cellRect(5, 0).isEmpty());
        QVERIFY(grid.cellRect(0, 5).isEmpty());
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.cellRect(4, 4);
        QCOMPARE(image.pixelColor(cell.topLeft()), RedFill);
        QCOMPARE(image.pixelColor(cell.right() + 1, cell.center().y()), QColor(192, 192, 192));
        QCOMPARE(image.pixelColor(cell.center().x(), cell.bottom() + 1), QColor(192, 192, 192));
    }

    // A card that takes another shape is shown whole in it once its change is shown, said once;
    // the current cell starts again at the top left. The same shape again says nothing.
    void cardOfAnotherShapeShownWhole()
    {
        Card card;
        CardGrid grid(card);
        int said = 0;
        connect(&grid, &CardGrid::shapeChanged, this, [&said] { ++said; });
        grid.setCurrentIndex(grid.model()->index(8, 8));
        card.setShape({3, 9});
        QCOMPARE(grid.shape(), CardShape{}); // not before the change is shown
        grid.showChanges({}, CellMask().set());
        QCOMPARE(said, 1);
        QCOMPARE(grid.shape(), (CardShape{3, 9}));
        QCOMPARE(grid.model()->rowCount(), 3);
        QCOMPARE(grid.model()->columnCount(), 9);
        QCOMPARE(grid.currentIndex(), grid.model()->index(0, 0));
        grid.showChanges({}, cells({{8, 2}}));
        QCOMPARE(said, 1);
    }

    // The labels of the cards players hold, 75-ball numbers up to 75, numbers of three digits and
    // the column letters B I N G O, are drawn whole inside their discs in grids of every shape:
    // no stroke on the red, none cut off. Run at scale 1, 1.5 and 2 (CTest).
    void labelsOfShapedCardsAreWhole_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("texts"); // row by row; "" blank, "**" marked
        QTest::newRow("75-ball card")
            << 5 << 5 << QStringList{"1",  "16", "31", "46", "61", "8",  "22", "38", "58",
                                     "75", "12", "28", "**", "48", "70", "14", "29", "44",
                                     "59", "66", "15", "30", "45", "60", "74"};
        QTest::newRow("column letters over numbers")
            << 6 << 5 << QStringList{"B",  "I",  "N",  "G",  "O",  "3",  "19", "33", "52", "67",
                                     "7",  "24", "41", "55", "72", "10", "26", "**", "57", "73",
                                     "11", "27", "43", "50", "69", "13", "18", "39", "47", "64"};
        QTest::newRow("three digits with blanks")
            << 3 << 9 << QStringList{"100", "",    "188", "",    "404", "",    "666", "",    "999",
                                     "",    "111", "",    "777", "",    "808", "",    "123", "",
                                     "90",  "",    "5",   "",    "555", "",    "",    "880", "444"};
    }

    void labelsOfShapedCardsAreWhole()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QStringList, texts);
        Card card;
        card.setShape({rows, columns});
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                card.setCell(column, row, texts.at(row * columns + column).toStdString());
        CardGrid grid(card);
        grid.setFont(labelFont());
        grid.setCardShown(true);
        // No focus rectangle over the cell's picture.
        grid.setCurrentIndex(QModelIndex());
        QVERIFY(showOnScreen(grid, CardGrid::sizeFor(card.shape(), 32)));
        const QImage image =
            grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal scale = image.devicePixelRatio();
        QStringList labels;
        for (const QString &text : texts) {
            const std::string bytes = text.toStdString();
            labels << (isMarked(bytes) ? QString() : cellLabel(trimmed(bytes)));
        }
        const LabelLayout layout = fitLabels(grid.font(), 32, labels);

        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column) {
                const QString label = labels.at(row * columns + column);
                if (label.isEmpty())
                    continue;
                const QRect cell = grid.cellRect(column, row);
                const QRectF disc = QRectF(discRect(cell));
                const QPointF centre = disc.center() * scale;
                const qreal radius = disc.width() / 2 * scale;
                const QRect device =
                    QRectF(QPointF(cell.topLeft()) * scale, QSizeF(cell.size()) * scale)
                        .toAlignedRect() &
                    image.rect();
                QRect ink;
                for (int y = device.top(); y <= device.bottom(); ++y)
                    for (int x = device.left(); x <= device.right(); ++x) {
                        const QColor pixel = image.pixelColor(x, y);
                        if (pixel == RedFill || pixel.lightness() >= 128)
                            continue;
                        // Half a device pixel for where the pixel's centre lies, one for the
                        // antialiased edge.
                        QVERIFY2(std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) <=
                                     radius + 1.5,
                                 qPrintable(QStringLiteral("%1: ink at %2, %3 off its disc")
                                                .arg(label)
                                                .arg(x)
                                                .arg(y)));
                        ink |= QRect(x, y, 1, 1);
                    }
                QImage alone(QSize(96, 64) * scale, QImage::Format_RGB32);
                alone.setDevicePixelRatio(scale);
                alone.fill(Qt::white);
                {
                    QPainter painter(&alone);
                    painter.setFont(layout.font);
                    painter.setPen(Qt::black);
                    painter.drawText(QPoint(8, 32), label);
                }
                QRect whole;
                for (int y = 0; y < alone.height(); ++y)
                    for (int x = 0; x < alone.width(); ++x)
                        if (alone.pixelColor(x, y).lightness() < 128)
                            whole |= QRect(x, y, 1, 1);
                QVERIFY(!whole.isEmpty());
                QVERIFY2(ink.width() >= whole.width() - 1 && ink.height() >= whole.height() - 1,
                         qPrintable(QStringLiteral("%1: %2x%3 of %4x%5")
                                        .arg(label)
                                        .arg(ink.width())
                                        .arg(ink.height())
                                        .arg(whole.width())
                                        .arg(whole.height())));
            }
    }

private:
    static CellMask cells(std::initializer_list<std::pair<int, int>> list)
    {
        CellMask mask;
        for (const auto &[column, row] : list)
            mask.set(std::size_t(Card::index(column, row)));
        return mask;
    }

    // Lets the grid repaint what it was asked to.
    static void paintPending()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The colour on the screen at point of the grid's viewport.
    static QColor shownAt(const CardGrid &grid, const QPoint &point)
    {
        const QImage screen = shownNow(grid);
        const QPoint at = grid.viewport()->mapTo(&grid, point);
        return screen.pixelColor((QPointF(at) * screen.devicePixelRatio()).toPoint());
    }
};

QTEST_MAIN(TestCellGrid)
#include "tst_cellgrid.moc"
