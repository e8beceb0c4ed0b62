#pragma once

// Writes that fail as on a full disk, on any file system and for any user:
// RLIMIT_FSIZE, the largest file a process may write. A write past it fails
// with EFBIG; SIGXFSZ, which would end the process, is ignored.

#include <csignal>

#include <sys/resource.h>

// Limits the files this process writes from now on to `bytes`. Only
// async-signal-safe calls: usable in a child process before it runs a program
// (QProcess::setChildProcessModifier). False when the limit could not be set.
inline bool limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = bytes;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The limit in this process for as long as it lives; then the limit and the
// signal's handling as they were.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        m_set = limitFileSize(bytes);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};
