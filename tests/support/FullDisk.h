#pragma once

// A disk that fills up under an OutputFile: as long as a FullDisk lives, the
// files written through outputfile::OutputFile get `room` more bytes, then
// write(2) fails with ENOSPC, as it does when a disk is full. (A real full
// disk needs a small file system mounted for the test, which few machines
// allow.)

#include <outputfile/OutputFile.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include <unistd.h>

class FullDisk {
public:
    explicit FullDisk(std::size_t room)
    {
        s_room = room;
        m_before = outputfile::OutputFile::replaceSystemWrite(&write);
    }
    ~FullDisk() { outputfile::OutputFile::replaceSystemWrite(m_before); }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    static ssize_t write(int fd, const void *data, std::size_t size)
    {
        if (s_room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t written = ::write(fd, data, std::min(size, s_room));
        if (written > 0)
            s_room -= std::size_t(written);
        return written;
    }

    static inline std::size_t s_room = 0;
    outputfile::OutputFile::SystemWrite m_before = nullptr;
};
