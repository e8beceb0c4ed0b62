#pragma once

#include <QString>

namespace spreadsheet {

// The arguments of Workbooks.Open, in the order of its parameters. The
// defaults are the values the print passes for its template; only Filename
// has to be given.
//
// Not every application understands every argument: the LibreOffice driver
// maps Filename, ReadOnly, UpdateLinks (0: no update, otherwise quiet update),
// Password, Notify (a file that another program holds opens read-only) and
// Editable, always loads with macros off, and ignores the rest.
//
// Editable false (the default, and the print's) opens the file as the
// spreadsheet opens a template: the workbook is a new one made from the file,
// which nothing done in it ever writes (saving it asks for a file of its
// own); its FullName stays the file's, so that it is found again. True opens
// the file itself, for editing.
struct OpenArguments {
    OpenArguments() = default;
    explicit OpenArguments(QString filename)
        : Filename(std::move(filename))
    {}

    QString Filename;
    qint32 UpdateLinks = 1;
    bool ReadOnly = false;
    qint32 Format = 1;
    QString Password;
    QString WriteResPassword;
    bool IgnoreReadOnlyRecommended = true;
    qint32 Origin = 2;
    QString Delimiter;
    bool Editable = false;
    bool Notify = true;
    qint32 Converter = 1;
    bool AddToMru = false;
    qint32 lcid = 0;
};

} // namespace spreadsheet
