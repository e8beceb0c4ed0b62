#pragma once

namespace storage {

// The name of an SQLite VFS, registered on first use, that is the default one
// except for a database's -wal file: the writes to it are gathered and made
// one write at the next sync, or sooner, before the file is read, truncated,
// sized, controlled or closed, and before a write elsewhere than at the end
// of those gathered. SQLite writes a frame's header and its page as two
// writes, so a commit of n pages costs one system call instead of 2n.
//
// It relies on every commit syncing the log before it publishes the new
// frames to other connections (journal_mode=WAL with synchronous=FULL, which
// SqliteConnection sets): frames not yet synced belong to no commit, and a
// crash loses only those, as it may lose them without this VFS.
const char *walWritesVfs();

} // namespace storage
