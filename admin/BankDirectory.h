#pragma once

#include <storage/Storage.h>

#include <QByteArray>
#include <QIODevice>

#include <vector>

namespace admin {

// The bank directory from the NBU's open-data list of banks and their branches
// (JSON: an array of records with the fields MFO, GLMFO, SHORTNAME, FULLNAME,
// TYP, N_STAN among others; numbers may come as JSON numbers or as texts).
// Nothing is fetched: the administrator downloads the file and imports it.
class BankDirectory {
public:
    // The banks of the list, one per bank code: a bank's head office (TYP 0)
    // wins over a branch that carries the same code, otherwise the first record
    // does. A ':' in a text (the separator of the server's records) becomes a
    // blank. Throws std::runtime_error (UTF-8) naming the record at fault
    // (counted from 1) when the text is not such a list, or a record has no
    // 6-digit MFO or no SHORTNAME, or a name (SHORTNAME, FULLNAME) holds a
    // control character or a bidirectional override (see HiddenCharacters.h).
    static std::vector<storage::Bank> parse(const QByteArray &json);

    // The largest file import() reads. The list is parsed whole, taking about
    // five times its size in memory; 64 MB holds over 100,000 records of the
    // NBU's shape, many times the banks and branches there are.
    static constexpr qint64 maxFileBytes = qint64(64) * 1024 * 1024;

    // Reads the whole file and replaces the directory with its banks in one
    // transaction, marked as imported at `imported`; nothing is written unless
    // every record is sound. A file over maxFileBytes is refused having read
    // no more than that. Returns the number of banks.
    static int import(storage::Storage &storage, QIODevice &in, const QString &imported);
};

} // namespace admin
