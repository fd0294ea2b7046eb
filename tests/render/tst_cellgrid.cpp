#include "card/card.h"
#include "pixels.h"
#include "render/cardgrid.h"
#include "render/celllook.h"
#include "render/drawing.h"

#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

namespace
{

const QColor RedFill(255, 0, 0);
const QColor WhiteDisc(255, 255, 255);

QFont labelFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic")});
    return fontWithLineHeight(font, 16);
}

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
            paintCellLook(painter, QRect(0, 0, 32, 32), RedFill, disc, label, Qt::black,
                          labelFont());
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
                          Qt::black, labelFont());
        }
        QVERIFY(countDark(image, QRect(33, 8, 40, 16)) > 0);
        QCOMPARE(image.pixelColor(33, 23), WhiteDisc);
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
        grid.resize(CardGrid::Side, CardGrid::Side);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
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
    // that is not the focused current one, the window colour otherwise, and the label is written
    // in the text colour that goes with that fill. While the card is not shown, only the fill.
    void gridFillsEachCellBeforeItsPicture()
    {
        Card card;
        card.setCell(0, 0, "  12");
        card.setCell(4, 4, "  45");
        CardGrid grid(card);
        grid.resize(CardGrid::Side, CardGrid::Side);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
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

        // With the card shown, the selected cell's label takes the highlight's text colour.
        grid.setCardShown(true);
        image = grid.viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(grid.cellRect(4, 4).topLeft() + QPoint(1, 1)), RedFill);
        QCOMPARE(labelInk(image, 0, 0) > 5,
                 palette.color(QPalette::HighlightedText).lightness() < 128);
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

    // A picture painted now stands in for the card's only until the next repaint.
    void paintedNowLastsUntilTheNextRepaint()
    {
        Card card;
        card.setCell(2, 3, " ** ");
        CardGrid grid(card);
        grid.resize(CardGrid::Side, CardGrid::Side);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QPoint disc = grid.cellRect(2, 3).center();
        grid.paintCellNow(2, 3, {RedFill, QColor(0, 0, 255), {}});
        // What is on the screen now; grab() would repaint the grid.
        const QImage screen = grid.screen()->grabWindow(grid.winId()).toImage();
        QCOMPARE(screen.pixelColor(grid.viewport()->mapTo(&grid, disc)), QColor(0, 0, 255));
        grid.setCardShown(true);
        QCOMPARE(grid.viewport()->grab().toImage().pixelColor(disc), QColor(0, 0, 0));
    }
};

QTEST_MAIN(TestCellGrid)
#include "tst_cellgrid.moc"
