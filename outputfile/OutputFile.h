#pragma once

#include <QSaveFile>
#include <QString>

#include <memory>

#include <sys/types.h>

class QIODevice;

namespace outputfile {

// A file that is either written whole or left as it was.
//
// The content goes into a temporary file beside the target, which takes the
// target's place only in commit(), after every byte has reached the disk.
// Destroyed without commit(), it removes the temporary file: an earlier file
// under the name (or none) stays as it was.
//
// Every failure throws std::runtime_error with `failure` filled in (%1 the
// file's name, %2 why) in Ukrainian; a full disk is said to be full, naming
// the folder, instead of the system's English text.
class OutputFile {
public:
    // Refuses, before anything is written, a target that exists and is not a
    // regular file (a named pipe, a device, a folder): putting a file in its
    // place would replace it. Then creates the temporary file.
    OutputFile(const QString &fileName, QString failure);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Where the content is written (open for writing). A write that fails
    // returns -1 and leaves the reason in errorString(); every later write
    // fails too.
    QIODevice &device();

    // Puts the file in the target's place; throws when any write failed or
    // the target cannot be replaced (it is then as it was).
    void commit();

    // Throws, as commit() would, when a write has failed; for a writer that
    // stopped with an error of its own on a failed write, so that the message
    // names the file.
    void throwIfWriteFailed() const;

    // The system's write(2), used for every write of every OutputFile. A
    // test puts another in its place to fail as a full disk does; nullptr
    // puts the system's own back. Returns the one in use before.
    using SystemWrite = ssize_t (*)(int fd, const void *data, size_t size);
    static SystemWrite replaceSystemWrite(SystemWrite write);

private:
    class Device;
    [[noreturn]] void fail(const QString &why) const;

    QString m_fileName;
    QString m_failure;
    QSaveFile m_file;
    std::unique_ptr<Device> m_device;
};

} // namespace outputfile
