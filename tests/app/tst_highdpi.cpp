// The window at a scale factor of 1 and of 2 (QT_SCALE_FACTOR, set by CTest): every logical point
// of the grid shows the same colour, so cells stay square, discs round and centred, labels inside
// their discs and the window's parts whole.
#include "app/mainwindow.h"
#include "app/statusbar.h"
#include "card/card.h"
#include "cardfile/saveddate.h"
#include "examplecard.h"
#include "fakeprompts.h"
#include "render/cardgrid.h"
#include "testfiles.h"

#include <cmath>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

const QColor CellRed(255, 0, 0);
const QColor DiscWhite(255, 255, 255);
const QColor DiscBlack(0, 0, 0);

} // namespace

class tst_highdpi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowAndGridScaleByTheFactor();
    void cellsStaySquareWithRoundCentredDiscs_data();
    void cellsStaySquareWithRoundCentredDiscs();
    void labelStaysInsideItsDisc();
    void firstPanelShowsTheWholeDate_data();
    void firstPanelShowsTheWholeDate();

private:
    // Every device pixel of the logical pixel (x, y) of the grid's viewport.
    void compareLogicalPixel(int x, int y, const QColor &expected);

    int m_scale = 1;
    QTemporaryDir m_folder;
    QString m_previousFolder;
    FakePrompts m_prompts;
    Card m_card;
    std::unique_ptr<MainWindow> m_window;
    QImage m_grid;
};

void tst_highdpi::initTestCase()
{
    m_scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                  ? qEnvironmentVariableIntValue("QT_SCALE_FACTOR")
                  : 1;
    QVERIFY(m_folder.isValid());
    writeAll(m_folder.filePath(QStringLiteral("Quorvel.ini")), exampleCardFileText());
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.path()));

    m_window = std::make_unique<MainWindow>(m_card, m_prompts);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_prompts.shown, QStringList());
    m_grid = m_window->grid()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void tst_highdpi::cleanupTestCase()
{
    m_window.reset();
    QDir::setCurrent(m_previousFolder);
}

void tst_highdpi::compareLogicalPixel(int x, int y, const QColor &expected)
{
    for (int dy = 0; dy < m_scale; ++dy)
        for (int dx = 0; dx < m_scale; ++dx) {
            const QColor actual = m_grid.pixelColor(x * m_scale + dx, y * m_scale + dy);
            QVERIFY2(actual == expected, qPrintable(QStringLiteral("(%1, %2) device (%3, %4): %5")
                                                        .arg(x)
                                                        .arg(y)
                                                        .arg(x * m_scale + dx)
                                                        .arg(y * m_scale + dy)
                                                        .arg(actual.name())));
        }
}

// The scale factor really applies, and the window and grid keep their layout in logical pixels.
void tst_highdpi::windowAndGridScaleByTheFactor()
{
    QCOMPARE(m_window->devicePixelRatio(), qreal(m_scale));
    QCOMPARE(m_window->size(), QSize(301, 349));
    QCOMPARE(m_window->grid()->geometry(), QRect(0, 29, CardGrid::Side, CardGrid::Side));
    QCOMPARE(m_grid.size(), QSize(297, 297) * m_scale);
    QCOMPARE(m_window->grid()->cellRect(8, 8), QRect(8 * 33, 8 * 33, 32, 32));
    // The status bar is not pushed out of the window.
    QCOMPARE(m_window->statusBar()->geometry().bottom(), 348);
}

void tst_highdpi::cellsStaySquareWithRoundCentredDiscs_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("disc");
    QTest::newRow("ordinary cell 15") << 1 << 0 << DiscWhite;
    QTest::newRow("marked cell") << 2 << 0 << DiscBlack;
    QTest::newRow("free square") << 4 << 4 << DiscBlack;
    QTest::newRow("ordinary cell in the far corner") << 8 << 8 << DiscWhite;
}

void tst_highdpi::cellsStaySquareWithRoundCentredDiscs()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QColor, disc);
    const int x0 = 33 * column;
    const int y0 = 33 * row;

    // The fill covers the whole 32 x 32 square, corner to corner.
    compareLogicalPixel(x0, y0, CellRed);
    compareLogicalPixel(x0 + 31, y0, CellRed);
    compareLogicalPixel(x0, y0 + 31, CellRed);
    compareLogicalPixel(x0 + 31, y0 + 31, CellRed);
    // The disc, 28 across about the cell's centre: round, so the corners of its square are red,
    // and centred, so its top, bottom, left and right are all disc.
    compareLogicalPixel(x0 + 3, y0 + 3, CellRed);
    compareLogicalPixel(x0 + 28, y0 + 3, CellRed);
    compareLogicalPixel(x0 + 3, y0 + 28, CellRed);
    compareLogicalPixel(x0 + 28, y0 + 28, CellRed);
    compareLogicalPixel(x0 + 15, y0 + 3, disc);
    compareLogicalPixel(x0 + 15, y0 + 28, disc);
    compareLogicalPixel(x0 + 3, y0 + 15, disc);
    compareLogicalPixel(x0 + 28, y0 + 15, disc);
    // The grid line after the cell is not painted over.
    if (column < 8) {
        const QColor line = m_grid.pixelColor((x0 + 32) * m_scale, (y0 + 15) * m_scale);
        QVERIFY2(line != CellRed && line != disc, qPrintable(line.name()));
    }
}

// The label's strokes all lie within the white disc, none on the red fill or beyond the cell.
void tst_highdpi::labelStaysInsideItsDisc()
{
    const int x0 = 33 * 1; // the cell "15"
    const int y0 = 0;
    const double centre = 16.0 * m_scale;
    const double radius = 14.0 * m_scale;
    int strokes = 0;
    for (int y = 0; y < 32 * m_scale; ++y)
        for (int x = 0; x < 32 * m_scale; ++x) {
            const QColor pixel = m_grid.pixelColor(x0 * m_scale + x, y0 * m_scale + y);
            if (pixel.lightness() >= 128 || pixel == CellRed)
                continue;
            ++strokes;
            const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
            QVERIFY2(distance < radius,
                     qPrintable(QStringLiteral("stroke at (%1, %2) of the cell").arg(x).arg(y)));
        }
    // Two digits of 16 pixels: well over a few dozen dark pixels per scale step squared.
    QVERIFY2(strokes > 20 * m_scale * m_scale, qPrintable(QString::number(strokes)));
}

void tst_highdpi::firstPanelShowsTheWholeDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("ja_JP") << "ja_JP";
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("C") << "C";
}

// "Last Check Date " and the whole date fit the first panel, for every day of a year, where the
// window lays the panel out: half the window wide.
void tst_highdpi::firstPanelShowsTheWholeDate()
{
    QFETCH(QString, locale);
    QLabel *panel = m_window->statusPanel(MainWindow::Panel::Checked);
    const QFontMetricsF metrics(panel->font());
    // A framed label with no indent of its own sets its text in by half an "x".
    const qreal room = panel->contentsRect().width() - metrics.horizontalAdvance(u'x') / 2;
    QVERIFY(metrics.height() <= panel->contentsRect().height());
    qreal widest = 0;
    QString widestText;
    for (QDate date(2026, 1, 1); date.year() == 2026; date = date.addDays(1)) {
        const QString text = QString::fromStdString(statusText(date, QLocale(locale)));
        if (metrics.horizontalAdvance(text) > widest) {
            widest = metrics.horizontalAdvance(text);
            widestText = text;
        }
    }
    QVERIFY2(widest <= room,
             qPrintable(QStringLiteral("%1: %2 > %3").arg(widestText).arg(widest).arg(room)));
}

QTEST_MAIN(tst_highdpi)
#include "tst_highdpi.moc"
