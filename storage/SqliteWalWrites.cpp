/*
 * Wraps the default SQLite VFS so that consecutive writes to a -wal file collect in memory and
 * reach the real file as one write. walWritesVfs() copies the default VFS, replaces its xOpen and
 * registers the copy; walOpen() then sends other files straight to the parent and gives a -wal
 * file the walMethods table. walWrite() fills the file's Gathered buffer, and the methods that
 * depend on the file's contents or size call pass() first to empty it. Locking and sector queries
 * go through without emptying it.
 */
#include "SqliteWalWrites.h"

#include <sqlite3.h>

#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace storage {

namespace {

// The most bytes passed on in one write: SQLite itself writes at most a page
// (64 KiB) at a time, and the default VFS takes less than 128 KiB at once.
constexpr std::size_t mostAtOnce = std::size_t(64) * 1024;

// The bytes written and not yet passed on, from one offset on.
struct Gathered {
    std::string bytes;
    sqlite3_int64 at = 0;
};

// A -wal file: this VFS's file, then the default VFS's, in the one block of
// szOsFile bytes that SQLite gives.
struct WalFile {
    sqlite3_file base; // first: SQLite sees this
    sqlite3_file *real;
    Gathered *gathered;
};

// Set once in walWritesVfs() before the VFS is registered, so it is ready when SQLite first calls
// walOpen().
sqlite3_vfs *parent = nullptr;

WalFile *walFile(sqlite3_file *file) { return reinterpret_cast<WalFile *>(file); }

int pass(WalFile *file)
{
    Gathered &g = *file->gathered;
    if (g.bytes.empty())
        return SQLITE_OK;
    const int rc = file->real->pMethods->xWrite(file->real, g.bytes.data(), int(g.bytes.size()), g.at);
    // Emptied whether or not the write succeeded: a failed batch is reported to the call that
    // caused it and is not sent again by a later one.
    g.bytes.clear();
    return rc;
}

int walClose(sqlite3_file *file)
{
    WalFile *w = walFile(file);
    // An error here does not stop the close, since the real file and the buffer must be released
    // in either case. The first error is the one returned.
    const int passed = pass(w);
    const int closed = w->real->pMethods->xClose(w->real);
    delete w->gathered;
    w->gathered = nullptr;
    return passed != SQLITE_OK ? passed : closed;
}

int walRead(sqlite3_file *file, void *out, int amount, sqlite3_int64 offset)
{
    WalFile *w = walFile(file);
    if (const int rc = pass(w); rc != SQLITE_OK)
        return rc;
    return w->real->pMethods->xRead(w->real, out, amount, offset);
}

int walWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    WalFile *w = walFile(file);
    Gathered &g = *w->gathered;
    // With 32 bytes gathered from offset 0, a write at 32 is appended, while one at 0 or 100
    // passes the 32 on first. The same happens at the size limit: 61824 gathered bytes and a
    // 4096-byte page would make 65920, over 65536, so the page starts a new batch.
    if (!g.bytes.empty()
        && (offset != g.at + sqlite3_int64(g.bytes.size()) || g.bytes.size() + std::size_t(amount) > mostAtOnce)) {
        if (const int rc = pass(w); rc != SQLITE_OK)
            return rc;
    }
    // Such a write would have exceeded the limit above with anything gathered, so the buffer is
    // empty by now and the order of the writes is kept.
    if (std::size_t(amount) > mostAtOnce)
        return w->real->pMethods->xWrite(w->real, data, amount, offset);
    if (g.bytes.empty())
        g.at = offset;
    // SQLite calls this through a C interface, so no exception may leave it. A failed append
    // leaves the bytes gathered earlier as they were.
    try {
        g.bytes.append(static_cast<const char *>(data), std::size_t(amount));
    } catch (const std::bad_alloc &) {
        return SQLITE_IOERR_NOMEM;
    }
    return SQLITE_OK;
}

int walTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    WalFile *w = walFile(file);
    if (const int rc = pass(w); rc != SQLITE_OK)
        return rc;
    return w->real->pMethods->xTruncate(w->real, size);
}

int walSync(sqlite3_file *file, int flags)
{
    WalFile *w = walFile(file);
    if (const int rc = pass(w); rc != SQLITE_OK)
        return rc;
    return w->real->pMethods->xSync(w->real, flags);
}

int walFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    WalFile *w = walFile(file);
    // The real file does not yet count the gathered bytes, so its size would come out too small
    // without this.
    if (const int rc = pass(w); rc != SQLITE_OK)
        return rc;
    return w->real->pMethods->xFileSize(w->real, size);
}

int walLock(sqlite3_file *file, int level) { return walFile(file)->real->pMethods->xLock(walFile(file)->real, level); }

int walUnlock(sqlite3_file *file, int level)
{
    return walFile(file)->real->pMethods->xUnlock(walFile(file)->real, level);
}

int walCheckReservedLock(sqlite3_file *file, int *out)
{
    return walFile(file)->real->pMethods->xCheckReservedLock(walFile(file)->real, out);
}

int walFileControl(sqlite3_file *file, int op, void *arg)
{
    WalFile *w = walFile(file);
    if (const int rc = pass(w); rc != SQLITE_OK)
        return rc;
    return w->real->pMethods->xFileControl(w->real, op, arg);
}

int walSectorSize(sqlite3_file *file) { return walFile(file)->real->pMethods->xSectorSize(walFile(file)->real); }

int walDeviceCharacteristics(sqlite3_file *file)
{
    return walFile(file)->real->pMethods->xDeviceCharacteristics(walFile(file)->real);
}

// A -wal file has no shared memory and is not mapped; these only pass the
// call on, for the version of the methods.
int walShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **out)
{
    sqlite3_file *real = walFile(file)->real;
    // walMethods declares version 3 whatever the real file has, so the real version must be
    // checked before its shared memory methods are touched.
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmMap(real, region, size, extend, out)
                                         : SQLITE_IOERR_SHMMAP;
}

int walShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    sqlite3_file *real = walFile(file)->real;
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmLock(real, offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}

void walShmBarrier(sqlite3_file *file)
{
    sqlite3_file *real = walFile(file)->real;
    if (real->pMethods->iVersion >= 2)
        real->pMethods->xShmBarrier(real);
}

int walShmUnmap(sqlite3_file *file, int deleteFlag)
{
    sqlite3_file *real = walFile(file)->real;
    return real->pMethods->iVersion >= 2 ? real->pMethods->xShmUnmap(real, deleteFlag) : SQLITE_OK;
}

int walFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **out)
{
    *out = nullptr; // read through xRead instead
    (void)file;
    (void)offset;
    (void)amount;
    return SQLITE_OK;
}

int walUnfetch(sqlite3_file *, sqlite3_int64, void *) { return SQLITE_OK; }

const sqlite3_io_methods walMethods = {
    3,
    walClose,
    walRead,
    walWrite,
    walTruncate,
    walSync,
    walFileSize,
    walLock,
    walUnlock,
    walCheckReservedLock,
    walFileControl,
    walSectorSize,
    walDeviceCharacteristics,
    walShmMap,
    walShmLock,
    walShmBarrier,
    walShmUnmap,
    walFetch,
    walUnfetch,
};

int walOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    if (!(flags & SQLITE_OPEN_WAL))
        return parent->xOpen(parent, name, file, flags, outFlags);
    WalFile *w = walFile(file);
    w->base.pMethods = nullptr;
    // The real file's object starts right after the WalFile, in the room that szOsFile adds for
    // it.
    w->real = reinterpret_cast<sqlite3_file *>(w + 1);
    w->gathered = nullptr;
    const int rc = parent->xOpen(parent, name, w->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite sees null pMethods in the wrapper and will not call xClose, so a real file left
        // with methods after a failed open is closed here.
        if (w->real->pMethods)
            w->real->pMethods->xClose(w->real);
        return rc;
    }
    w->gathered = new (std::nothrow) Gathered;
    if (!w->gathered) {
        w->real->pMethods->xClose(w->real);
        return SQLITE_NOMEM;
    }
    // Set last, when both the real file and the buffer exist, because from here on SQLite may call
    // walMethods.
    w->base.pMethods = &walMethods;
    return SQLITE_OK;
}

sqlite3_vfs vfs;

} // namespace

const char *walWritesVfs()
{
    // If the lambda throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        parent = sqlite3_vfs_find(nullptr);
        if (!parent)
            throw std::runtime_error("SQLite has no default VFS");
        vfs = *parent;
        vfs.pNext = nullptr;
        vfs.zName = "platizhka-wal-writes";
        vfs.szOsFile = int(sizeof(WalFile)) + parent->szOsFile;
        vfs.xOpen = walOpen;
        // The 0 leaves the default VFS as it is; a connection gets this one by asking for its
        // name. SQLite keeps the pointer, so vfs has static storage.
        if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
            throw std::runtime_error("SQLite refused a VFS");
    });
    return vfs.zName;
}

} // namespace storage
