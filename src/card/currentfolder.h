#pragma once

#include <QString>

// The process's current folder, asked of the system each time. Once that folder is deleted the
// system has no path for it; then the absolute path it had when last asked stands in, so that a
// message about the card file in it names a real place.
class CurrentFolder
{
public:
    QString path();

private:
    QString m_lastPath;
};
