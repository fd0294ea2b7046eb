/*
 * Falls back on the remembered path only when Qt's answer is not absolute.
 */
#include "card/currentfolder.h"

#include <QDir>

QString CurrentFolder::path()
{
    const QString now = QDir::currentPath();
    if (!QDir::isAbsolutePath(now) && !m_lastPath.isEmpty())
        return m_lastPath;
    m_lastPath = now;
    return now;
}
