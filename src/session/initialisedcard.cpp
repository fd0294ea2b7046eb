/*
 * Stores, reads back and deletes the copy of a replaced card file. All three steps derive its path
 * from the state folder and dir, so both must be the same in each call. Keeping has to come before
 * the card file is overwritten.
 */
#include "session/initialisedcard.h"

#include "journal/cardjournal.h"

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
    // Counts as success, so a close without a journal can still initialise.
    if (stateFolder.isEmpty())
        return true;
    const CardFile cardFile = CardFile::readFile(resolveCardFile(dir, CardFileReadName));
    if (!cardFile.holdsCard()) {
        // Otherwise a copy from an earlier call would stay and be read back later.
        removeInitialisedCard(stateFolder, dir, files);
        return true;
    }
    const std::string text = cardFile.ownValuesText();
    const QByteArray bytes(text.data(), qsizetype(text.size()));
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
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // Tested before the file is read; a copy of exactly 1048576 bytes still passes.
    if (info.size() > MaxInitialisedCardSize) {
        qWarning("kivrel: %s is larger than any card kept there (%lld bytes); it is left alone",
                 qPrintable(path), static_cast<long long>(info.size()));
        return std::nullopt;
    }
    CardFile kept = CardFile::readFile(path);
    // A copy without a card is ignored but stays on the disk.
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
