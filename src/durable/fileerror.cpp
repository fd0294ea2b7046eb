/*
 * Turns an errno value into the message shown to the user, with openErrorMessage first telling a
 * fault in the path from a file that is merely missing.
 */
#include "durable/fileerror.h"

#include <cerrno>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString fileErrorMessage(int error)
{
    switch (error) {
    case ENOENT:
        return QStringLiteral("ファイルが見つかりません");
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return QStringLiteral("不正なファイル名です");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("オープンしたファイルが多すぎます");
    case EACCES:
    case EPERM:
    case EISDIR:
        return QStringLiteral("ファイルへのアクセスが拒否されました");
    default:
        return QStringLiteral("I/O エラー (%1)").arg(error);
    }
}

QString openErrorMessage(int error, const QString &path)
{
    if (error == ENOENT) {
        const bool nameCarried = !path.contains(QChar::ReplacementCharacter) &&
                                 QFile::decodeName(QFile::encodeName(path)) == path;
        // Passing ENOTDIR picks the bad-name text: /gone/a.txt with no folder /gone gets it, while
        // a missing a.txt in an existing folder keeps the not-found text.
        if (!nameCarried || !QFileInfo(path).absoluteDir().exists())
            return fileErrorMessage(ENOTDIR);
    }
    return fileErrorMessage(error);
}
