// What the card text fuzz targets share: a file held in memory (memfd_create), written again for
// each input and read through its path like any other, so that the file layer is the same without
// the file system's costs.
#pragma once

#include <cstdlib>
#include <QString>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// The card text file, kept open for the whole run, and its path.
struct MemoryFile {
    int fd = memfd_create("card.txt", MFD_CLOEXEC);
    QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
};

inline const MemoryFile &cardTextFile()
{
    static const MemoryFile file;
    if (file.fd < 0)
        std::abort();
    return file;
}

// Written over the old bytes and then cut to its size, so that the pages the file holds are kept
// from one input to the next rather than freed and taken again.
inline void writeCardTextFile(const std::string &text)
{
    const int fd = cardTextFile().fd;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = pwrite(fd, text.data() + done, text.size() - done, off_t(done));
        if (written <= 0)
            std::abort();
        done += std::size_t(written);
    }
    if (ftruncate(fd, off_t(text.size())) != 0)
        std::abort();
}
