#pragma once

#include <QString>

namespace spreadsheet {

// The profile of the program's own office (LibreOfficeOptions::profileDir).
namespace OfficeProfile {

// Makes the profile ready before the office starts on it. A fresh profile gets
// the office's first-start dialogs (tip of the day, what's new) switched off,
// so they never stand in front of the print. Every profile gets the office's
// interface in Ukrainian, like the program's, unless a language was chosen in
// it: an office that found no Ukrainian language pack empties that choice, so
// an empty one is taken for no choice and set again once the pack may be there.
// Anything else in an existing profile is left as it is. Throws ConnectError
// when the profile cannot be made or written.
void prepare(const QString &profileDir);

// The file of the profile's settings, as the office keeps them.
QString settingsFile(const QString &profileDir);

} // namespace OfficeProfile

} // namespace spreadsheet
