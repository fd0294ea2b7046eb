#pragma once

#include "durable/durablefile.h"

#include <atomic>
#include <memory>
#include <optional>
#include <QString>

class Card;
class FileLock;
class JournalWriter;

// The folder of the card journals: $XDG_STATE_HOME/kivrel, or ~/.local/state/kivrel where
// XDG_STATE_HOME is unset or not an absolute path. Empty when neither gives an absolute path.
QString journalFolder(const QString &xdgStateHome, const QString &home);

// The absolute path of the card file in dir that keys its journal: the existing file whatever the
// case of its name, else the name a save creates.
QString journaledCardFile(const QString &dir);

// The file of the state folder that belongs to the card file at cardFilePath (absolute):
// "card-<hash of the path>" and suffix, in folder.
QString cardStateFile(const QString &folder, const QString &cardFilePath, const QString &suffix);

// The journal of the card in play: the whole card, written after every change, so that a run
// that ends without a close (a crash, a kill, a power cut) can be resumed. One journal per card
// file, in the journal folder, named for the card file's absolute path and held by the running
// Kivrel through an operating-system lock on a file beside it (FileLock), which ends with the
// process however the process ends. Writes go to the disk off the caller's thread; a journal
// that cannot be kept is said once on standard error and never stops the game, and so is a card
// file that cannot be flushed before its journal goes.
class CardJournal
{
public:
    // Keeps journals in folder, changing files through files; with an empty folder it keeps none.
    explicit CardJournal(QString folder = {}, FileSystem &files = systemFileSystem());
    // The card last written reaches the disk first; then the lock is let go.
    ~CardJournal();

    CardJournal(const CardJournal &) = delete;
    CardJournal &operator=(const CardJournal &) = delete;

    // Takes the journal of the card file at cardFilePath (absolute) for this run, making the
    // folder as needed; a lock file left by a process that is gone is taken over, whatever it
    // holds. False when another running Kivrel holds it or the folder cannot be used: this journal
    // then reads nothing and writes and removes nothing. When neither the journal nor its lock
    // file is there yet, the folder and the lock are taken on the writer's thread before the first
    // write, and a failure then is said on standard error as here, with the same outcome.
    bool open(const QString &cardFilePath);
    bool isOpen() const { return m_writer != nullptr; }

    // Whether another open lock holds the journal of the card file at cardFilePath (absolute) in
    // folder: another running Kivrel has the card. Takes the lock for a moment where it is free;
    // makes nothing where the lock file is not there, as is the case before any Kivrel opens it.
    static bool isHeldElsewhere(const QString &folder, const QString &cardFilePath);

    // The card the journal holds, when a whole journal of this card file is there.
    std::optional<Card> read() const;
    // Queues the card to be written and returns at once; only the newest card queued is written.
    void write(const Card &card);
    // Returns once the card last written is on disk, or its write failed.
    void flush();
    // Deletes the journal once the queued writes are done and the card file is on the disk (its
    // data and its folder flushed), so that a power cut can never leave the journal gone and the
    // card file older than it; a later write makes it again. When the card file cannot be flushed,
    // the journal stays, and that is said on standard error.
    void remove();
    // Stops journaling: waits for the queued writes and lets the lock go. Later writes are
    // dropped, so a run that has closed leaves no journal behind.
    void close();

    // The folder the journals are kept in; empty where none are kept.
    QString folder() const { return m_folder; }
    // Where the journal of the card file opened last lives; empty before open().
    QString path() const { return m_path; }
    QString lockPath() const;
    // What the journal changes files through; the card file's writes go through it as well.
    FileSystem &files() const { return m_files; }

private:
    // Makes the folder and takes the lock, saying why not on standard error.
    bool lock();
    // Whether this run holds the lock; waits for the queued writes.
    bool holdsLock() const;
    // What went wrong: the journal itself (its folder, lock, writes or removal), or the card
    // file's flush before the journal goes. Each is said once, however often it repeats.
    enum class Failure : unsigned { Journal = 1, CardFileFlush = 2 };
    // Says what went wrong on standard error, the first time of each kind only.
    void reportOnce(Failure failure, const QString &message);

    QString m_folder;
    QString m_cardFilePath;
    QString m_path;
    FileSystem &m_files;
    std::unique_ptr<FileLock> m_lock; // set on the writer's thread when taken before a write
    std::unique_ptr<JournalWriter> m_writer;
    std::atomic<unsigned> m_reported{0}; // the Failure bits said so far
};
