#include "session/initialisedcard.h"

#include "journal/cardjournal.h"

#include <QFile>
#include <QFileInfo>

namespace
{

QString copyPath(const QString &stateFolder, const QString &dir)
{
    return cardStateFile(stateFolder, journaledCardFile(dir), QStringLiteral(".initialised"));
}

} // namespace

bool keepInitialisedCard(const QString &stateFolder, const QString &dir, FileSystem &files,
                         QString *error)
{
    if (stateFolder.isEmpty())
        return true;
    const QString cardFile = resolveCardFile(dir, CardFileReadName);
    if (!CardFile::readFile(cardFile).holdsCard()) {
        removeInitialisedCard(stateFolder, dir, files);
        return true;
    }
    QFile file(cardFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!makeFolderDurably(stateFolder, files)) {
        *error = QStringLiteral("cannot make the folder %1").arg(stateFolder);
        return false;
    }
    return writeFileDurably(copyPath(stateFolder, dir), bytes, files, error);
}

std::optional<CardFile> readInitialisedCard(const QString &stateFolder, const QString &dir)
{
    if (stateFolder.isEmpty())
        return std::nullopt;
    const QString path = copyPath(stateFolder, dir);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    CardFile kept = CardFile::readFile(path);
    if (!kept.holdsCard())
        return std::nullopt;
    return kept;
}

void removeInitialisedCard(const QString &stateFolder, const QString &dir, FileSystem &files)
{
    if (stateFolder.isEmpty())
        return;
    const QString path = copyPath(stateFolder, dir);
    if (QFileInfo::exists(path))
        removeFileDurably(path, files);
}
