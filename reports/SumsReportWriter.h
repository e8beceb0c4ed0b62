#pragma once

#include <QSaveFile>
#include <QString>

namespace reports {

// The transfer sums report file: a header line, then one line per order, as
// single-byte Windows-1251 with CR LF after every line, the last included.
//
// The lines go into a temporary file beside the target; the target is replaced
// only by commit(). A writer destroyed without commit() removes its temporary
// file and leaves the target (an earlier report, or no file) as it was, so a
// walk stopped half-way never leaves a half-written report behind.
class SumsReportWriter {
public:
    // Creates the temporary file beside the target (a path, absolute or
    // relative to the current directory) and writes the header line. Throws
    // std::runtime_error when the file cannot be created, or when an existing
    // target could not be replaced (it is read-only, or it is a directory), so
    // the caller learns of it before doing any work for the report.
    explicit SumsReportWriter(const QString &fileName);
    SumsReportWriter(const SumsReportWriter &) = delete;
    SumsReportWriter &operator=(const SumsReportWriter &) = delete;

    // One order line: the number as it comes, ten blanks, "| ", the sum as it comes.
    void writeOrder(QStringView number, QStringView sum);

    // Puts the report in the target's place. Throws std::runtime_error when
    // a write failed or the target cannot be replaced; the target is then untouched.
    void commit();

    // The header line, 20 characters.
    static QString headerLine();
    static QString orderLine(const QString &number, const QString &sum);

private:
    enum class Stage { Create, Write, Replace };
    void writeLine(const QString &line);
    // Throws the error of that stage: in Ukrainian, naming the file and its folder.
    [[noreturn]] void fail(Stage stage) const;

    void writeBytes(char *end);

    QString m_fileName;
    QSaveFile m_file;
    QByteArray m_line; // the line being written, its room kept from line to line
};

} // namespace reports
