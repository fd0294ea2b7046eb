// Reading a file brought in: a card file, or the head of a text searched for a card.
#include "cardfile/cardfile.h"
#include "cardtext/cardfinder.h"
#include "cardtext/rowcells.h"
#include "durable/apperror.h"
#include "durable/fileerror.h"
#include "durable/progressreport.h"
#include "durable/regularfile.h"

#include <algorithm>
#include <QFileInfo>
#include <string_view>

using CardSearch::forEachLine;

namespace
{

// Whether the head of an INI file holds the card file's [RowData] section.
bool holdsRowDataSection(QByteArrayView head)
{
    bool found = false;
    forEachLine(
        std::string_view(head.data(), std::size_t(head.size())), [&](std::string_view line) {
            line = trimmed(line);
            found = found ||
                    (line.size() == 9 &&
                     QByteArrayView(line.data(), 9).compare("[RowData]", Qt::CaseInsensitive) == 0);
        });
    return found;
}

// The first MaxSearchedBytes bytes of the file at path; nothing when the user cancelled.
std::optional<QByteArray> readHead(const QString &path, ProgressReport *progress)
{
    RegularFile file(path);
    if (file.status() == RegularFile::Status::NotRegular)
        throw AppError(QStringLiteral("通常のファイルではないため読み込めません"));
    if (file.status() != RegularFile::Status::Open)
        throw AppError(openErrorMessage(file.error(), path));
    // A page of any size is searched in memory: only its first bytes, so that memory stays
    // bounded whatever the file holds.
    const qint64 size = std::min(file.size(), MaxSearchedBytes);
    QByteArray text(size, Qt::Uninitialized);
    constexpr qint64 BlockSize = 1024 * 1024;
    while (file.position() < size) {
        const qint64 got =
            file.read(text.data() + file.position(), std::min(BlockSize, size - file.position()));
        if (got < 0)
            throw AppError(fileErrorMessage(file.error()));
        if (got == 0)
            break;
        if (progress && !progress->advance(file.position(), size))
            return std::nullopt;
    }
    // A file cut short while it was read ends where its bytes ended.
    text.truncate(file.position());
    return text;
}

} // namespace

std::optional<FileCard> readCardSource(const QString &path, ProgressReport *progress)
{
    const QFileInfo info(path);
    if (info.fileName().compare(QLatin1String(CardFileReadName), Qt::CaseInsensitive) == 0)
        return FileCard{true, {}};
    const std::optional<QByteArray> text = readHead(path, progress);
    if (!text)
        return std::nullopt;
    // A card file is small; its head is enough to find the section.
    if (info.fileName().endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) &&
        holdsRowDataSection(
            QByteArrayView(*text).first(std::min<qsizetype>(text->size(), 1024 * 1024))))
        return FileCard{true, {}};
    return FileCard{false, findCardInText(*text)};
}

std::optional<FoundCard> findCardInFile(const QString &path, ProgressReport *progress)
{
    const std::optional<QByteArray> text = readHead(path, progress);
    if (!text)
        return std::nullopt;
    return findCardInText(*text);
}

bool isCardFile(const QString &path)
{
    try {
        const std::optional<FileCard> source = readCardSource(path);
        return source && source->isCardFile;
    } catch (const AppError &) {
        return false;
    }
}
