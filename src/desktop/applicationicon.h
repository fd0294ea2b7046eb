#pragma once

#include <QIcon>
#include <QString>

// The name under which the launcher, the metainfo and the icon theme know the application.
inline const QString ApplicationId = QStringLiteral(KIVREL_APP_ID);

// The application's icon: the installed icon theme's, or, where no theme has it, the copy
// compiled into the program.
QIcon applicationIcon();
