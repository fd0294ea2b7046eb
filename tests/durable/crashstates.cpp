/*
 * Finds which contents of a folder a power cut could leave behind a recorded run of file calls,
 * and puts each of them to a test. A model replays the calls, keeping file bytes apart from the
 * names that lead to them, and notes how far each has been flushed. From that it builds the
 * possible disks in two nested choices: how many of each folder's changes survived, then what
 * bytes each file still named may hold. The exploration repeats this for each crash point, lays
 * every resulting state out under the real root, and gathers what the judge finds wrong.
 */
#include "crashstates.h"

#include <fcntl.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr qsizetype BlockSize = 4096;

QByteArray folderOf(const QByteArray &path)
{
    return path.left(path.lastIndexOf('/'));
}

// A name in the file system as the model keeps it: a file names an inode.
struct Name {
    DiskEntry::Kind kind = DiskEntry::Kind::File;
    // An index into the model's inodes; folders and links keep -1.
    int inode = -1;
    QByteArray target{}; // a link's
};

// Bytes live here and not with the name, so that losing a rename or a new name leaves the file's
// flushed bytes untouched, and the other way round.
struct Inode {
    QByteArray synced;  // what is on the disk for sure
    QByteArray current; // what was last written
};

// A change to a folder's entries.
struct NameChange {
    FileOp::Kind kind; // Open (a new name for a file), Rename, Unlink, Mkdir
    QByteArray path;
    QByteArray to;
    // Set for Open alone; a rename carries over the inode its source name has when the change is
    // applied.
    int inode = -1;
};

struct OpenFile {
    int inode = -1;    // -1 for a folder or a file the model does not follow
    QByteArray folder; // set for a folder
    // Where the next write goes: each open starts at 0, and each write moves it on by the bytes
    // written.
    qsizetype offset = 0;
};

// The disk as the operations left it, with what of it is sure to be on the disk.
class Model
{
public:
    Model(const QByteArray &root, const DiskState &before) : m_root(root)
    {
        for (const auto &[path, entry] : before) {
            Name name{entry.kind};
            if (entry.kind == DiskEntry::Kind::File) {
                name.inode = int(m_inodes.size());
                // The starting state counts as flushed, so both versions are the same and an
                // untouched file has one possible content.
                m_inodes.push_back({entry.bytes, entry.bytes});
            } else if (entry.kind == DiskEntry::Kind::Link) {
                name.target = entry.bytes;
            }
            m_initial[path] = name;
        }
        m_names = m_initial;
    }

    void apply(const FileOp &op)
    {
        if (op.failed)
            return;
        switch (op.kind) {
        case FileOp::Kind::Open: {
            OpenFile file;
            // O_TMPFILE holds the bit of O_DIRECTORY too, so all its bits are compared; testing
            // for any of them would take a plain opening of a folder for a file without a name.
            if ((op.flags & O_TMPFILE) == O_TMPFILE) {
                // A file without a name until it is linked.
                file.inode = int(m_inodes.size());
                m_inodes.push_back({});
            } else if (op.created && isInside(op.path)) {
                file.inode = int(m_inodes.size());
                m_inodes.push_back({});
                // The descriptor gets the same inode as the new name, so later writes show under
                // that name and under whatever it is renamed to.
                change({op.kind, op.path, {}, file.inode});
            } else if (const auto found = m_names.find(op.path); found != m_names.end()) {
                if (found->second.kind == DiskEntry::Kind::Folder)
                    file.folder = op.path;
                else
                    file.inode = found->second.inode;
                // Just the current bytes go: until the next flush, the cut may still bring back
                // the old ones.
                if (file.inode >= 0 && (op.flags & O_TRUNC))
                    m_inodes[std::size_t(file.inode)].current.clear();
            } else if (op.path == m_root) {
                // Root has no entry of its own among the names, so it is recognised here;
                // otherwise its flushes would go uncounted.
                file.folder = op.path;
            }
            m_open[op.fd] = file;
            break;
        }
        case FileOp::Kind::Write: {
            // A descriptor the model has not seen gets a fresh entry with inode -1, and the write
            // is passed over.
            OpenFile &file = m_open[op.fd];
            if (file.inode < 0)
                break;
            QByteArray &bytes = m_inodes[std::size_t(file.inode)].current;
            // The file grows first, so that the replacement swaps equal lengths and what lies past
            // it stays. With 10 bytes and offset 8, writing 4 grows it to 12 and replaces bytes 8
            // to 11.
            if (bytes.size() < file.offset + op.bytes.size())
                bytes.resize(file.offset + op.bytes.size(), '\0');
            bytes.replace(file.offset, op.bytes.size(), op.bytes);
            file.offset += op.bytes.size();
            break;
        }
        case FileOp::Kind::Fdatasync:
        case FileOp::Kind::Fsync: {
            const OpenFile &file = m_open[op.fd];
            if (file.inode >= 0)
                m_inodes[std::size_t(file.inode)].synced =
                    m_inodes[std::size_t(file.inode)].current;
            else if (!file.folder.isEmpty() && op.kind == FileOp::Kind::Fsync)
                m_synced[file.folder] = m_changes[file.folder].size();
            break;
        }
        case FileOp::Kind::Close:
            // Closing flushes nothing: the inode stays as it is, with its unflushed bytes still at
            // risk.
            m_open.erase(op.fd);
            break;
        case FileOp::Kind::Rename:
        case FileOp::Kind::Unlink:
        case FileOp::Kind::Mkdir:
            if (isInside(op.path))
                change({op.kind, op.path, op.to, -1});
            break;
        case FileOp::Kind::Link:
            if (const int inode = m_open[op.fd].inode; inode >= 0 && isInside(op.path))
                change({FileOp::Kind::Open, op.path, {}, inode});
            break;
        // A disk state holds no modes, so there is nothing to change.
        case FileOp::Kind::Fchmod:
            break;
        }
    }

    // The states a power cut may leave now.
    std::vector<DiskState> crashStates() const
    {
        // Each folder keeps what it synced and a first part of the rest.
        std::vector<std::pair<QByteArray, std::pair<std::size_t, std::size_t>>> choices;
        // The range runs from the flushed count to all changes, both included: 3 changes with 1
        // flushed give the counts 1, 2 and 3.
        for (const auto &[folder, changes] : m_changes) {
            const auto synced = m_synced.find(folder);
            choices.push_back(
                {folder, {synced == m_synced.end() ? 0 : synced->second, changes.size()}});
        }
        // Different choices can lead to the same disk, for instance when a file is made and
        // removed again; the set keeps one of each.
        std::set<DiskState> states;
        std::map<QByteArray, std::size_t> kept;
        // Goes through every combination of the folders' counts, one folder per level: 3 counts in
        // one and 2 in another make 6 calls of addStates. Each level overwrites its own entry in
        // kept, so nothing needs undoing.
        const std::function<void(std::size_t)> chooseFrom = [&](std::size_t index) {
            if (index == choices.size()) {
                addStates(kept, states);
                return;
            }
            const auto &[folder, range] = choices[index];
            for (std::size_t count = range.first; count <= range.second; ++count) {
                kept[folder] = count;
                chooseFrom(index + 1);
            }
        };
        chooseFrom(0);
        return {states.begin(), states.end()};
    }

private:
    // The slash keeps out a neighbour whose name merely begins like root's: for /a/b, the path
    // /a/bc is outside. Root itself is not inside either.
    bool isInside(const QByteArray &path) const { return path.startsWith(m_root + '/'); }

    void change(NameChange change)
    {
        const QByteArray folder = folderOf(change.path);
        // A change belongs to the sequence of one folder. A rename across two would need both to
        // keep or lose it together, which independent counts cannot express, so the run ends here.
        if (change.kind == FileOp::Kind::Rename && folderOf(change.to) != folder)
            qFatal("a rename from one folder to another: %s", change.path.constData());
        applyChange(m_names, change);
        // The size before the push is the index the change is about to get. It is moved away last,
        // after its other uses.
        m_changes[folder].push_back(m_order.size());
        m_order.push_back(std::move(change));
    }

    // Serves both the live names, as calls come in, and the replay in addStates from the initial
    // names.
    static void applyChange(std::map<QByteArray, Name> &names, const NameChange &change)
    {
        switch (change.kind) {
        case FileOp::Kind::Open:
            names[change.path] = Name{DiskEntry::Kind::File, change.inode, {}};
            break;
        case FileOp::Kind::Mkdir:
            names[change.path] = Name{DiskEntry::Kind::Folder, -1, {}};
            break;
        case FileOp::Kind::Rename:
            if (const auto found = names.find(change.path); found != names.end()) {
                // Copied before the erase, which ends the life of the entry found points to.
                // Assigning to the new name then replaces a file already there.
                const Name moved = found->second;
                names.erase(found);
                names[change.to] = moved;
            }
            break;
        case FileOp::Kind::Unlink:
            // Only the name goes; the inode stays, so descriptors open on it and changes not kept
            // after a cut can still use it.
            names.erase(change.path);
            break;
        default:
            break;
        }
    }

    // What each inode's bytes may be after the cut.
    static std::vector<QByteArray> contentsAfterCut(const Inode &inode)
    {
        std::set<QByteArray> contents{inode.synced, inode.current};
        if (inode.synced != inode.current) {
            const QByteArray &bytes = inode.current;
            // For 10,000 bytes the cuts are 0, 4096 and 8192, each giving the first part alone and
            // that part filled up with zeros to 10,000. With the flushed and the full bytes that
            // is at most 8 contents. If the current bytes are empty the loop does not run, leaving
            // the flushed bytes or an empty file.
            for (qsizetype cut = 0; cut < bytes.size(); cut += BlockSize) {
                contents.insert(bytes.left(cut));
                contents.insert(bytes.left(cut) + QByteArray(bytes.size() - cut, '\0'));
            }
        }
        return {contents.begin(), contents.end()};
    }

    // The states for the changes kept in each folder, with every cut of the files in them.
    void addStates(const std::map<QByteArray, std::size_t> &kept, std::set<DiskState> &states) const
    {
        std::map<QByteArray, Name> names = m_initial;
        std::map<QByteArray, std::size_t> seen;
        for (const NameChange &change : m_order) {
            const QByteArray folder = folderOf(change.path);
            // Walks all changes in their overall order and applies the first ones of each folder,
            // up to its kept count. If a temporary file was made and then renamed, a count of 1
            // leaves it under its first name and the old target in place. The at() relies on every
            // folder with a change having been given a count by crashStates.
            if (seen[folder]++ < kept.at(folder))
                applyChange(names, change);
        }
        // What lies below a folder that is not there is gone.
        const auto reachable = [&](const QByteArray &path) {
            // Climbs from the parent up to root, so the path must lie below root for the loop to
            // end. If the making of /r/a was lost but that of /r/a/f was kept, /r/a/f is dropped
            // here.
            for (QByteArray folder = folderOf(path); folder != m_root; folder = folderOf(folder)) {
                const auto found = names.find(folder);
                if (found == names.end() || found->second.kind != DiskEntry::Kind::Folder)
                    return false;
            }
            return true;
        };
        DiskState base;
        std::vector<std::pair<QByteArray, std::vector<QByteArray>>> files;
        for (const auto &[path, name] : names) {
            if (!reachable(path))
                continue;
            if (name.kind == DiskEntry::Kind::File)
                files.push_back({path, contentsAfterCut(m_inodes[std::size_t(name.inode)])});
            else
                base[path] = DiskEntry{name.kind, name.target};
        }
        // Combines every content of one file with every content of the others: 3 for one and 2 for
        // another give 6 states. The one state is overwritten in place, and by the time it is
        // inserted each file has been set on the way down.
        const std::function<void(std::size_t, DiskState &)> cutFrom = [&](std::size_t index,
                                                                          DiskState &state) {
            if (index == files.size()) {
                states.insert(state);
                return;
            }
            for (const QByteArray &bytes : files[index].second) {
                state[files[index].first] = DiskEntry{DiskEntry::Kind::File, bytes};
                cutFrom(index + 1, state);
            }
        };
        cutFrom(0, base);
    }

    QByteArray m_root;
    std::vector<Inode> m_inodes;
    std::map<QByteArray, Name> m_initial;
    std::map<QByteArray, Name> m_names;                       // as the operations left them
    std::vector<NameChange> m_order;                          // every change to a folder, in order
    std::map<QByteArray, std::vector<std::size_t>> m_changes; // each folder's, into m_order
    std::map<QByteArray, std::size_t> m_synced; // how many of each folder's are on the disk
    std::map<int, OpenFile> m_open;
};

} // namespace

DiskState readDisk(const QString &root)
{
    DiskState state;
    // Hidden takes in names that begin with a dot, and System takes in broken links; without them,
    // such leftovers would not show in the state.
    QDirIterator entries(root,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QByteArray path = QFile::encodeName(entries.next());
        struct stat info {
        };
        // Looks at the entry itself, so a link is recorded as a link and not as what it points to.
        if (::lstat(path.constData(), &info) != 0)
            continue;
        if (S_ISLNK(info.st_mode)) {
            char target[4096];
            const ssize_t size = ::readlink(path.constData(), target, sizeof target);
            // The target comes without a closing zero byte, so its length is taken from the
            // result; a failed read gives an empty target.
            state[path] = {DiskEntry::Kind::Link, QByteArray(target, size < 0 ? 0 : size)};
        } else if (S_ISDIR(info.st_mode)) {
            state[path] = {DiskEntry::Kind::Folder, {}};
        } else {
            QFile file(QFile::decodeName(path));
            state[path] = {DiskEntry::Kind::File,
                           file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()};
        }
    }
    return state;
}

void writeDisk(const QString &root, const DiskState &state)
{
    const QDir folder(root);
    for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot)) {
        // isDir() follows links, so a link to a folder is told apart and removed by itself,
        // leaving the folder it points to alone.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    // A folder sorts before what it holds.
    for (const auto &[path, entry] : state) {
        switch (entry.kind) {
        case DiskEntry::Kind::Folder:
            ::mkdir(path.constData(), 0777);
            break;
        case DiskEntry::Kind::Link:
            if (::symlink(entry.bytes.constData(), path.constData()) != 0)
                qFatal("cannot make the link %s", path.constData());
            break;
        case DiskEntry::Kind::File: {
            QFile file(QFile::decodeName(path));
            if (!file.open(QIODevice::WriteOnly) || file.write(entry.bytes) != entry.bytes.size())
                qFatal("cannot write %s", path.constData());
            break;
        }
        }
    }
}

std::vector<DiskState> crashStates(const QString &root, const DiskState &before,
                                   const std::vector<FileOp> &record, std::size_t point)
{
    // Each call replays from the start with a new model, so crash points do not affect one
    // another. The point must not exceed the record's size; at 0 no call is applied and the
    // starting state is the one result.
    Model model(QFile::encodeName(root), before);
    for (std::size_t i = 0; i < point; ++i)
        model.apply(record[i]);
    return model.crashStates();
}

Exploration exploreCrashStates(const QString &root, const DiskState &before,
                               const std::vector<FileOp> &record, std::size_t from,
                               const std::function<QString(std::size_t point)> &judge)
{
    Exploration exploration;
    // The end is included, for a cut after the last call: a record of 10 calls explored from 4 has
    // 7 crash points, 4 to 10.
    for (std::size_t point = from; point <= record.size(); ++point) {
        ++exploration.crashPoints;
        for (const DiskState &state : crashStates(root, before, record, point)) {
            // Done afresh for each state, so the judge may change the files under root without
            // spoiling the next one.
            writeDisk(root, state);
            ++exploration.states;
            const QString fault = judge(point);
            if (fault.isEmpty())
                continue;
            ++exploration.bad;
            // Only the first five are put into words; bad goes on counting.
            if (exploration.faults.size() < 5) {
                QStringList files;
                for (const auto &[path, entry] : state)
                    if (entry.kind == DiskEntry::Kind::File)
                        files << QStringLiteral("%1 (%2 bytes)")
                                     .arg(QFile::decodeName(path).mid(root.size() + 1))
                                     .arg(entry.bytes.size());
                exploration.faults << QStringLiteral("cut after %1: %2; on the disk: %3")
                                          .arg(point == 0 ? QStringLiteral("nothing")
                                                          : describe(record[point - 1], root),
                                               fault, files.join(QStringLiteral(", ")));
            }
        }
    }
    return exploration;
}

QString describe(const FileOp &op, const QString &root)
{
    // Indexed by the value of FileOp::Kind, so the order must follow that enum, and a kind added
    // there needs its name here.
    static const char *const names[] = {"open",  "write",  "fchmod", "fdatasync", "fsync",
                                        "close", "rename", "unlink", "mkdir",     "linkat"};
    const auto shown = [&](const QByteArray &path) {
        const QString name = QFile::decodeName(path);
        return name.startsWith(root) ? name.mid(root.size() + 1) : name;
    };
    QString text = QStringLiteral("%1 %2").arg(QLatin1String(names[int(op.kind)]), shown(op.path));
    if (op.kind == FileOp::Kind::Rename)
        text += QStringLiteral(" -> ") + shown(op.to);
    if (op.kind == FileOp::Kind::Write)
        text += QStringLiteral(" (%1 bytes)").arg(op.bytes.size());
    if (op.failed)
        text += QStringLiteral(" (failed)");
    return text;
}
