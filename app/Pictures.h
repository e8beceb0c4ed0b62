#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace app {

// The picture files are read from the current directory. A program started
// from a desktop menu has some other current directory, so a picture that is
// not there is taken from the program's data folders.

// The data folders searched after the current directory, in order: the
// installed data folder, then the sources' picture folder (for a program run
// from the build tree).
QStringList pictureFolders();
// Replaces the data folders (tests use it to make a picture go missing).
void setPictureFolders(const QStringList &folders);
// Restores the default data folders.
void resetPictureFolders();

// The path of a picture file: the current directory's, else the first data
// folder's that has it. Throws std::runtime_error naming the file when none has it.
QString picturePath(const QString &fileName);

// The picture itself; throws std::runtime_error naming the file when it is
// missing or cannot be read as a picture.
QPixmap loadPicture(const QString &fileName);

} // namespace app
