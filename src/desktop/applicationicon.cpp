#include "desktop/applicationicon.h"

#include <QImageReader>
#include <QPixmap>

// Outside any namespace, as Q_INIT_RESOURCE needs. Calling it also makes the linker keep the
// compiled-in icon when this library is linked statically.
static void initIconResource()
{
    Q_INIT_RESOURCE(kivrel);
}

QIcon applicationIcon()
{
    initIconResource();
    QIcon compiledIn;
    // The sizes compiled in: a window icon gives the window system every size it holds.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        // Read as PNG and nothing else: left to find the format itself, the reader would load
        // every image format plugin there is, at a cost to the program's start.
        QImageReader reader(
            QStringLiteral(":/kivrel/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(ApplicationId),
            "png");
        reader.setAutoDetectImageFormat(false);
        compiledIn.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return QIcon::fromTheme(ApplicationId, compiledIn);
}
