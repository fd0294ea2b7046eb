#include "journal/cardjournal.h"

#include "card/card.h"
#include "cardfile/cardfile.h"
#include "durable/filelock.h"
#include "journal/journalformat.h"
#include "journal/journalwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString journalFolder(const QString &xdgStateHome, const QString &home)
{
    if (QDir::isAbsolutePath(xdgStateHome))
        return QDir::cleanPath(xdgStateHome + QStringLiteral("/kivrel"));
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.local/state/kivrel"));
    return {};
}

QString journaledCardFile(const QString &dir)
{
    return QFileInfo(resolveCardFile(dir, CardFileWriteName)).absoluteFilePath();
}

QString cardStateFile(const QString &folder, const QString &cardFilePath, const QString &suffix)
{
    // The path's hash keeps the name short and safe whatever the path holds.
    const QByteArray key =
        QCryptographicHash::hash(cardFilePath.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return QDir(folder).filePath(QStringLiteral("card-%1").arg(QLatin1String(key)) + suffix);
}

CardJournal::CardJournal(QString folder, FileSystem &files)
    : m_folder(std::move(folder)), m_files(files)
{
}

CardJournal::~CardJournal()
{
    close();
}

bool CardJournal::open(const QString &cardFilePath)
{
    close();
    m_cardFilePath = cardFilePath;
    if (m_folder.isEmpty()) {
        reportOnce(Failure::Journal,
                   QStringLiteral("no journal folder (neither XDG_STATE_HOME nor HOME is set); "
                                  "the game goes on without a journal"));
        return false;
    }
    // The path itself is kept inside the journal, so that a clash of names can never resume
    // another card.
    m_path = cardStateFile(m_folder, cardFilePath, QStringLiteral(".journal"));

    const auto onFailure = [this](const QString &reason) {
        reportOnce(Failure::Journal,
                   QStringLiteral("cannot write the journal %1 (%2); the game goes on without it")
                       .arg(m_path, reason));
    };
    // Without a journal or a lock file there is nothing to resume and no other Kivrel to yield to
    // yet: the folder and the lock are left to the writer's thread, before its first write, so
    // the window's start does not wait for the disk.
    if (!QFileInfo::exists(m_path) && !QFileInfo::exists(lockPath())) {
        m_writer =
            std::make_unique<JournalWriter>(m_path, m_files, onFailure, [this] { return lock(); });
        return true;
    }
    if (!lock())
        return false;
    m_writer = std::make_unique<JournalWriter>(m_path, m_files, onFailure);
    return true;
}

bool CardJournal::isHeldElsewhere(const QString &folder, const QString &cardFilePath)
{
    if (folder.isEmpty())
        return false;
    const QString lockFile =
        cardStateFile(folder, cardFilePath, QStringLiteral(".journal")) + QStringLiteral(".lock");
    if (!QFileInfo::exists(lockFile))
        return false;
    return FileLock(lockFile).status() == FileLock::Status::HeldElsewhere;
}

bool CardJournal::lock()
{
    // Made durably, so that a power cut cannot take the folder, and the journal in it, away.
    if (!makeFolderDurably(m_folder, m_files)) {
        reportOnce(Failure::Journal,
                   QStringLiteral("cannot make the journal folder %1; the game goes on without a "
                                  "journal")
                       .arg(m_folder));
        return false;
    }
    auto lock = std::make_unique<FileLock>(lockPath());
    if (lock->status() != FileLock::Status::Held) {
        if (lock->status() == FileLock::Status::HeldElsewhere)
            reportOnce(Failure::Journal,
                       QStringLiteral("another Kivrel holds the journal of %1; this one keeps none")
                           .arg(m_cardFilePath));
        else
            reportOnce(Failure::Journal,
                       QStringLiteral("cannot lock the journal %1; the game goes on without a "
                                      "journal")
                           .arg(lockPath()));
        return false;
    }
    m_lock = std::move(lock);
    return true;
}

bool CardJournal::holdsLock() const
{
    if (!isOpen())
        return false;
    // Once the writer is idle, the lock it may have taken is settled.
    m_writer->flush();
    return m_lock != nullptr;
}

std::optional<Card> CardJournal::read() const
{
    if (!holdsLock())
        return std::nullopt;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than the largest journal tells a longer file from one of the largest size.
    return decodeJournal(file.read(MaxJournalSize + 1), m_cardFilePath);
}

void CardJournal::write(const Card &card)
{
    if (isOpen())
        m_writer->post(encodeJournal(m_cardFilePath, card));
}

void CardJournal::flush()
{
    if (isOpen())
        m_writer->flush();
}

void CardJournal::remove()
{
    if (!holdsLock())
        return;
    QString reason;
    if (!syncFileDurably(m_cardFilePath, m_files, &reason)) {
        reportOnce(Failure::CardFileFlush,
                   QStringLiteral("cannot flush the card file (%1); its journal %2 stays")
                       .arg(reason, m_path));
        return;
    }
    if (!removeFileDurably(m_path, m_files))
        reportOnce(Failure::Journal, QStringLiteral("cannot remove the journal %1").arg(m_path));
}

void CardJournal::close()
{
    m_writer.reset();
    m_lock.reset();
}

QString CardJournal::lockPath() const
{
    return m_path.isEmpty() ? QString() : m_path + QStringLiteral(".lock");
}

void CardJournal::reportOnce(Failure failure, const QString &message)
{
    const auto bit = unsigned(failure);
    if ((m_reported.fetch_or(bit) & bit) == 0)
        qWarning("kivrel: %s", qPrintable(message));
}
