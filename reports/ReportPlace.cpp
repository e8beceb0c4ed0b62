#include "ReportPlace.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <stdexcept>

namespace reports {

namespace {

// Whether a new file can be made in the folder: tried, not guessed from its
// permissions, which say nothing of a read-only disk or of /proc, and which
// the superuser may pass anyway.
bool takesNewFiles(const QString &folder)
{
    if (!QDir(folder).exists())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".platizhka-XXXXXX")));
    return probe.open();
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

QString ReportPlace::notice() const
{
    if (passedOver.isEmpty())
        return QString();
    if (QDir(passedOver).isRoot())
        return QStringLiteral("Програму запущено в кореневій теці «%1», тому звіт записано у файл «%2».")
            .arg(native(passedOver), native(filePath));
    return QStringLiteral("Поточна тека «%1» недоступна для запису, тому звіт записано у файл «%2».")
        .arg(native(passedOver), native(filePath));
}

ReportPlace reportPlace(const QString &fileName)
{
    const QDir current = QDir::current();
    if (!current.isRoot() && takesNewFiles(current.path()))
        return {current.absoluteFilePath(fileName), QString()};

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir().mkpath(documents) || !takesNewFiles(documents)) {
        const QString text =
            QStringLiteral("Не вдалося створити файл «%1»: поточна тека «%2» %3, а тека документів «%4» недоступна "
                           "для запису.")
                .arg(fileName, native(current.path()),
                     current.isRoot() ? QStringLiteral("— коренева") : QStringLiteral("недоступна для запису"),
                     native(documents));
        throw std::runtime_error(text.toStdString());
    }
    return {QDir(documents).absoluteFilePath(fileName), current.path()};
}

} // namespace reports
