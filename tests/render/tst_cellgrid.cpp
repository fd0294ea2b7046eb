#include "pixels.h"
#include "render/cardgrid.h"
#include "render/celllook.h"
#include "render/drawing.h"

#include <QPainter>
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

struct DrawnCell {
    int column;
    int row;
    QColor textColour;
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
        CardGrid grid([](QPainter &, int, int, const QColor &) {});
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

    // Before a cell is drawn it is filled as the grid would: highlight for a selected cell that
    // is not the focused current one, the window colour otherwise; the handler gets the text
    // colour that goes with it.
    void gridFillsEachCellBeforeTheHandler()
    {
        std::vector<DrawnCell> drawn;
        CardGrid grid([&](QPainter &, int column, int row, const QColor &textColour) {
            drawn.push_back({column, row, textColour});
        });
        grid.resize(CardGrid::Side, CardGrid::Side);
        grid.show();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        const QPalette palette = grid.palette();
        const auto textOf = [&](int column, int row) {
            QColor colour;
            for (const DrawnCell &cell : drawn)
                if (cell.column == column && cell.row == row)
                    colour = cell.textColour;
            return colour;
        };

        // At first the grid has no focus: cell (0, 0) is selected and highlighted.
        grid.clearFocus();
        drawn.clear();
        QImage image = grid.viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(grid.cellRect(0, 0).center()),
                 palette.color(QPalette::Highlight));
        QCOMPARE(image.pixelColor(grid.cellRect(4, 4).center()), palette.color(QPalette::Base));
        QCOMPARE(textOf(0, 0), palette.color(QPalette::HighlightedText));
        QCOMPARE(textOf(4, 4), palette.color(QPalette::Text));
        QCOMPARE(drawn.size(), std::size_t(81));

        // A click makes the cell current and selected and gives the grid the focus.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(4, 4).center());
        QVERIFY(grid.hasFocus());
        QCOMPARE(grid.currentIndex(), grid.model()->index(4, 4));
        drawn.clear();
        image = grid.viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(grid.cellRect(4, 4).center()), palette.color(QPalette::Base));
        QCOMPARE(image.pixelColor(grid.cellRect(0, 0).center()), palette.color(QPalette::Base));
        QCOMPARE(textOf(4, 4), palette.color(QPalette::Text));
    }
};

QTEST_MAIN(TestCellGrid)
#include "tst_cellgrid.moc"
