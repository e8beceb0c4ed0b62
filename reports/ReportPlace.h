#pragma once

#include <QString>

namespace reports {

// Where the sums report goes. The report belongs in the current directory; but
// a program started from the desktop menu may have been given the root
// directory, or a folder that takes no new files, and then the report goes into
// the user's documents folder instead, and the user is told so.
struct ReportPlace {
    // The absolute path of the report file.
    QString filePath;
    // The current directory when it was passed over; empty when the report
    // goes there.
    QString passedOver;

    // What to tell the user once the report is written: where it went and why
    // not into the current directory. Empty when it went there.
    QString notice() const;
};

// The place for a report file of that name: the current directory when it is
// not the root directory and a new file can be made in it, else the user's
// documents folder (made when missing). Throws std::runtime_error, naming both
// folders, when the documents folder cannot take the file either.
ReportPlace reportPlace(const QString &fileName);

} // namespace reports
