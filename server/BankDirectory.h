#pragma once

#include "Storage.h"

#include <QByteArray>
#include <QIODevice>

#include <vector>

namespace server {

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
    // 6-digit MFO or no SHORTNAME.
    static std::vector<Bank> parse(const QByteArray &json);

    // Reads the whole file and replaces the directory with its banks in one
    // transaction; nothing is written unless every record is sound. Returns
    // the number of banks.
    static int import(Storage &storage, QIODevice &in);
};

} // namespace server
