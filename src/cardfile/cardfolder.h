#pragma once

#include <QString>

// The folder of a card file: a folder given by its path, or the process's current folder, asked of
// the system each time. Once the current folder is deleted the system has no path for it; then the
// absolute path it had when last asked stands in, so that a message about the card file in it
// names a real place.
class CardFolder
{
public:
    // The current folder.
    CardFolder() = default;
    // The folder at path, absolute.
    explicit CardFolder(QString path) : m_fixedPath(std::move(path)) {}

    QString path();

private:
    QString m_fixedPath;
    QString m_lastPath;
};
