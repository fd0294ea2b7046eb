#pragma once

#include "recordingfilesystem.h"

#include <functional>
#include <map>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <tuple>
#include <vector>

// What is at one path on a disk.
struct DiskEntry {
    enum class Kind { File, Folder, Link };
    Kind kind = Kind::File;
    QByteArray bytes; // a file's bytes, or where a link points

    friend bool operator==(const DiskEntry &, const DiskEntry &) = default;
    friend bool operator<(const DiskEntry &a, const DiskEntry &b)
    {
        return std::tie(a.kind, a.bytes) < std::tie(b.kind, b.bytes);
    }
};

// Everything under one folder, by absolute path, the folder itself left out.
using DiskState = std::map<QByteArray, DiskEntry>;

DiskState readDisk(const QString &root);
// Makes root hold exactly state.
void writeDisk(const QString &root, const DiskState &state);

// Every state the disk under root may be found in after a power cut that struck once the first
// point operations of record were made, record having started from before, all of which was on
// the disk. The model is the usual one for a journaling file system:
// - the bytes written to a file since its last fdatasync or fsync may be missing, or cut at any
//   block of 4,096 bytes, with the rest of the file's length zeros or gone;
// - the new names (of a file made, or linked), renames, removals and new folders in a folder since
//   its last fsync may be lost, the later ones first: a folder keeps a first part of them,
//   independently of every other folder;
// - what lies in a folder whose own entry was lost is gone with it.
// Operations on paths outside root are left out.
std::vector<DiskState> crashStates(const QString &root, const DiskState &before,
                                   const std::vector<FileOp> &record, std::size_t point);

// The outcome of an exploration: how many crash points and states were judged, how many of the
// states were bad, and what was wrong with the first few of them.
struct Exploration {
    int crashPoints = 0;
    int states = 0;
    int bad = 0;
    QStringList faults;
};

// For each crash point from the operation numbered from to the end of record, writes each of its
// crash states under root and has judge look at it; judge says what is wrong, or nothing.
Exploration exploreCrashStates(const QString &root, const DiskState &before,
                               const std::vector<FileOp> &record, std::size_t from,
                               const std::function<QString(std::size_t point)> &judge);

// A line saying what an operation did, with paths shown below root.
QString describe(const FileOp &op, const QString &root);
