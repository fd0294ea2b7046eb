// The application icon: the installed icon theme's where there is one, else the copy compiled
// into the program, so the window always shows our icon.
#include "desktop/applicationicon.h"

#include <algorithm>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace
{

bool isRed(const QColor &colour)
{
    return colour.red() == 255 && colour.green() == 0 && colour.blue() == 0;
}

// A hicolor theme under root with one 32 x 32 application icon of the given colour.
void writeTheme(const QString &root, const QColor &colour)
{
    const QString apps = root + QStringLiteral("/hicolor/32x32/apps");
    QVERIFY(QDir().mkpath(apps));
    QFile index(root + QStringLiteral("/hicolor/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
                "[32x32/apps]\nSize=32\nContext=Applications\nType=Fixed\n");
    index.close();
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(apps + QStringLiteral("/") + ApplicationId + QStringLiteral(".png")));
}

} // namespace

class tst_applicationicon : public QObject
{
    Q_OBJECT
private slots:
    void compiledInIconHasEveryWindowIconSize_data();
    void compiledInIconHasEveryWindowIconSize();
    void iconComesFromInstalledTheme();
    void iconFallsBackToCompiledInCopyWithoutTheme();
};

// The sizes of title bars and task bars; larger ones come from the installed theme.
void tst_applicationicon::compiledInIconHasEveryWindowIconSize_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64})
        QTest::addRow("%dx%d", size, size) << size;
}

// Each size is the icon itself, not a blank or a mis-scaled copy: a red square with a white
// disc in its middle, like a card cell.
void tst_applicationicon::compiledInIconHasEveryWindowIconSize()
{
    QFETCH(int, size);
    applicationIcon(); // registers the compiled-in files
    const QString path =
        QStringLiteral(":/kivrel/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(ApplicationId);
    QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));
    image = image.convertToFormat(QImage::Format_ARGB32);

    QCOMPARE(image.pixelColor(size / 2, size / 2), QColor(Qt::white));
    // Between the disc and the edge, on the diagonal, the square is red.
    const QColor corner = image.pixelColor(size / 6, size / 6);
    QVERIFY2(isRed(corner), qPrintable(corner.name(QColor::HexArgb)));
}

// An installed theme wins, so a desktop that restyles the icon is followed.
void tst_applicationicon::iconComesFromInstalledTheme()
{
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    writeTheme(themes.path(), Qt::green);
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    const QImage image = applicationIcon().pixmap(32, 32).toImage();
    QCOMPARE(image.pixelColor(16, 16), QColor(Qt::green));
}

// Run from the build tree, or with the icon not installed, the window still has our icon.
void tst_applicationicon::iconFallsBackToCompiledInCopyWithoutTheme()
{
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    const QIcon icon = applicationIcon();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.availableSizes(),
             QList<QSize>({{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
    // Asked for more than it holds, it gives its largest, never an empty one.
    for (int size : {16, 32, 64, 256}) {
        const int side = std::min(size, 64);
        const QImage image = icon.pixmap(size, size).toImage();
        QCOMPARE(image.size(), QSize(side, side));
        QCOMPARE(image.pixelColor(side / 2, side / 2), QColor(Qt::white));
        QVERIFY(isRed(image.pixelColor(side / 6, side / 6)));
    }
}

QTEST_MAIN(tst_applicationicon)
#include "tst_applicationicon.moc"
