// The icon compiled into the program: the window falls back to it when no icon theme has one.
#include <QImage>
#include <QTest>

class tst_resources : public QObject
{
    Q_OBJECT
private slots:
    void compiledInIconHasEveryThemeSize_data();
    void compiledInIconHasEveryThemeSize();
};

void tst_resources::compiledInIconHasEveryThemeSize_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

// Each size is the icon itself, not a blank or a mis-scaled copy: a red square with a white
// disc in its middle, like a card cell.
void tst_resources::compiledInIconHasEveryThemeSize()
{
    QFETCH(int, size);
    const QString path =
        QStringLiteral(":/icons/hicolor/%1x%1/apps/" KIVREL_APP_ID ".png").arg(size);
    QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));
    image = image.convertToFormat(QImage::Format_ARGB32);

    QCOMPARE(image.pixelColor(size / 2, size / 2), QColor(Qt::white));
    // Between the disc and the edge, on the diagonal, the square is red.
    const int edge = size / 6;
    const QColor red = image.pixelColor(edge, edge);
    QVERIFY2(red.red() == 255 && red.green() == 0 && red.blue() == 0,
             qPrintable(red.name(QColor::HexArgb)));
}

QTEST_GUILESS_MAIN(tst_resources)
#include "tst_resources.moc"
