/*
 * Finds an open workbook by file, asking the application for each one in turn and returning the
 * first whose resolved path equals the wanted one.
 */
#include "OpenWorkbooks.h"

#include "TExcelApplication.h"
#include "Workbook.h"

#include <QFileInfo>

namespace spreadsheet {

namespace {

QString comparable(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so the absolute path stands in.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

std::shared_ptr<Workbook> openWorkbookOf(TExcelApplication &application, const QString &path)
{
    const QString wanted = comparable(path);
    const qint32 count = application.WorkbooksCount();
    for (qint32 index = 1; index <= count; ++index) {
        std::shared_ptr<Workbook> workbook = application.WorkbooksItem(index);
        const QString name = workbook->FullName();
        if (!name.isEmpty() && comparable(name) == wanted)
            return workbook;
    }
    return nullptr;
}

} // namespace spreadsheet
