/*
 * Yields the fixed folder, else the current or last remembered one.
 */
#include "cardfile/cardfolder.h"

#include <QDir>

QString CardFolder::path()
{
    if (!m_fixedPath.isEmpty())
        return m_fixedPath;
    const QString now = QDir::currentPath();
    // With nothing remembered yet, even a non-absolute path is kept and returned.
    if (!QDir::isAbsolutePath(now) && !m_lastPath.isEmpty())
        return m_lastPath;
    m_lastPath = now;
    return now;
}
