#pragma once

#include <QString>

namespace spreadsheet {

struct LibreOfficeOptions;

// Starting the program's own office, and watching it.
namespace OfficeProcess {

// Starts the office detached from this program (it outlives it, as the
// spreadsheet application does), listening on the options' pipe, with the
// options' profile, its errors going to the log in the profile folder (it is
// never inherited). Returns its process id; throws ConnectError when the
// program cannot be started.
qint64 start(const LibreOfficeOptions &options, bool headless);

// The end of what the office last started wrote to its log, as a sentence to
// add to an error (empty when it wrote nothing): why an office that ended at
// once did so.
QString lastWords(const LibreOfficeOptions &options);

// Whether a process of that id still runs.
bool alive(qint64 pid);

// Whether the office should run without windows under these options.
bool headless(const LibreOfficeOptions &options);

} // namespace OfficeProcess

} // namespace spreadsheet
