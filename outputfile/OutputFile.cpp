#include "OutputFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace outputfile {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("outputfile", text); }

std::atomic<OutputFile::SystemWrite> systemWrite{&::write};

// Why a write into a file of `folder` failed, in the terms the user can act
// on; the system's own text for the rarer failures.
QString reasonFor(int error, const QString &folder)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return tr("на диску в теці «%1» не вистачає місця").arg(folder);
    case EFBIG: return tr("файл більший, ніж дозволено записати в теку «%1»").arg(folder);
    default: return qt_error_string(error);
    }
}

// What the path is when it exists and is not a regular file (following
// symbolic links, as the file would be written); empty otherwise.
QString notARegularFile(const QString &fileName)
{
    struct stat status {};
    if (::stat(QFile::encodeName(fileName).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return QString();
    if (S_ISDIR(status.st_mode))
        return tr("це тека, а не файл");
    if (S_ISFIFO(status.st_mode))
        return tr("це іменований канал, а не звичайний файл");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return tr("це пристрій, а не звичайний файл");
    return tr("це не звичайний файл");
}

} // namespace

// Writes straight to the temporary file's descriptor, in chunks, so that the
// system's own reason for a failure (errno) is at hand: Qt's file devices
// report a short write as "Unknown error", and QSaveFile in Qt 6.4 does not
// notice a failure of the last flush inside commit().
class OutputFile::Device : public QIODevice {
public:
    Device(int fd, QString folder)
        : m_fd(fd)
        , m_folder(std::move(folder))
    {
        QIODevice::open(QIODevice::WriteOnly);
    }

    // Writes what is pending; false when the system refused (the reason is
    // then in errorString()).
    bool drain()
    {
        const char *data = m_pending.constData();
        qsizetype left = m_pending.size();
        while (left > 0 && !m_failed) {
            const ssize_t written = systemWrite.load()(m_fd, data, size_t(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                fail(written < 0 ? errno : EIO);
                break;
            }
            data += written;
            left -= written;
        }
        m_pending.clear();
        return !m_failed;
    }

    bool failed() const { return m_failed; }

    void fail(int error)
    {
        m_failed = true;
        setErrorString(reasonFor(error, m_folder));
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failed)
            return -1;
        m_pending.append(data, size);
        if (m_pending.size() >= chunkSize && !drain())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype chunkSize = qsizetype(64) * 1024;

    int m_fd;
    QString m_folder;
    QByteArray m_pending;
    bool m_failed = false;
};

OutputFile::OutputFile(const QString &fileName, QString failure)
    : m_fileName(fileName)
    , m_failure(std::move(failure))
    , m_file(fileName)
{
    const QString notRegular = notARegularFile(fileName);
    if (!notRegular.isEmpty())
        fail(notRegular);
    // No fallback to writing the target in place: that is the half-written
    // file this exists to prevent.
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(QIODevice::WriteOnly))
        fail(m_file.errorString());
    m_device = std::make_unique<Device>(m_file.handle(), QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
}

OutputFile::~OutputFile() = default;

QIODevice &OutputFile::device() { return *m_device; }

void OutputFile::commit()
{
    if (!m_device->drain())
        fail(m_device->errorString());
    // Some file systems tell of a full disk only when the blocks are written
    // out: the file takes the target's place only once they are.
    if (::fsync(m_file.handle()) != 0) {
        m_device->fail(errno);
        fail(m_device->errorString());
    }
    if (!m_file.commit())
        fail(m_file.errorString());
}

void OutputFile::throwIfWriteFailed() const
{
    if (m_device->failed())
        fail(m_device->errorString());
}

OutputFile::SystemWrite OutputFile::replaceSystemWrite(SystemWrite write)
{
    return systemWrite.exchange(write ? write : &::write);
}

void OutputFile::fail(const QString &why) const
{
    throw std::runtime_error(m_failure.arg(QDir::toNativeSeparators(m_fileName), why).toStdString());
}

} // namespace outputfile
