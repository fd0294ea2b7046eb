#include "desktop/applicationicon.h"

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
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        compiledIn.addFile(
            QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(ApplicationId),
            QSize(size, size));
    return QIcon::fromTheme(ApplicationId, compiledIn);
}
