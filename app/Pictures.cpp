/*
 * Turns a picture's file name into a pixmap. loadPicture gets the path from picturePath, which
 * tries the name as given and then the folders from pictureFolders in order. That folder list is
 * state shared by the whole process, so replacing it affects later lookups.
 */
#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <optional>
#include <stdexcept>

namespace app {

namespace {

// Unset means the default folders. An empty list that was set still counts as set and leaves no
// folder to search.
std::optional<QStringList> g_folders;

QStringList defaultFolders()
{
    return {QStringLiteral(PLATIZHKA_DATA_DIR), QStringLiteral(PLATIZHKA_SOURCE_PICTURES_DIR)};
}

std::runtime_error pictureError(const QString &text) { return std::runtime_error(text.toStdString()); }

} // namespace

QStringList pictureFolders() { return g_folders.value_or(defaultFolders()); }
void setPictureFolders(const QStringList &folders) { g_folders = folders; }
void resetPictureFolders() { g_folders.reset(); }

QString picturePath(const QString &fileName)
{
    // A relative name is resolved against the current directory, so a file there wins over the
    // data folders.
    if (QFileInfo(fileName).isFile())
        return fileName;
    for (const QString &folder : pictureFolders()) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    throw pictureError(QStringLiteral("Не знайдено файл малюнка «%1»: його немає ні в поточній теці (%2), "
                                      "ні в теці даних програми.")
                           .arg(fileName, QDir::toNativeSeparators(QDir::currentPath())));
}

QPixmap loadPicture(const QString &fileName)
{
    const QString path = picturePath(fileName);
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        throw pictureError(QStringLiteral("Не вдалося прочитати малюнок «%1»: %2")
                               .arg(QDir::toNativeSeparators(path), reader.errorString()));
    return QPixmap::fromImage(image);
}

} // namespace app
