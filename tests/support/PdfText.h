#pragma once

// Reading a PDF back as a person's tools see it, through poppler-utils
// (pdftotext, pdfinfo, pdffonts): what a test of a printed page checks.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pdftest {

// Runs one poppler tool; its standard output, or a null text when it could
// not be run or failed (the reason in `error`).
inline QString poppler(const QString &tool, const QStringList &arguments, QString *error = nullptr)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)
        || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = tool + QStringLiteral(": ") + process.errorString() + u' '
                     + QString::fromUtf8(process.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of the file, or of its page `page` (from 1), in the order it was drawn.
inline QString text(const QString &file, int page = 0, QString *error = nullptr)
{
    QStringList arguments{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << file << QStringLiteral("-");
    return poppler(QStringLiteral("pdftotext"), arguments, error);
}

// The number of pages, or -1.
inline int pages(const QString &file, QString *error = nullptr)
{
    const QString info = poppler(QStringLiteral("pdfinfo"), {file}, error);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The fonts the file uses that are not embedded in it (an empty list: all
// are); a null list when pdffonts failed.
inline QStringList fontsNotEmbedded(const QString &file, QString *error = nullptr)
{
    const QString listing = poppler(QStringLiteral("pdffonts"), {file}, error);
    if (listing.isNull())
        return {QString()};
    QStringList missing;
    // name, type, encoding, then the "emb" column: the rows after the header's rule.
    const QStringList rows = listing.split(u'\n', Qt::SkipEmptyParts).mid(2);
    for (const QString &row : rows) {
        const QStringList columns = row.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const qsizetype emb = columns.size() - 5; // emb sub uni object-id generation
        if (emb < 1 || columns.at(emb) != QLatin1String("yes"))
            missing << row;
    }
    return missing;
}

// A text without any white space: a wrapped value reads back with line breaks
// where the page broke it, and the comparison must not depend on where.
inline QString squeezed(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result += c;
    }
    return result;
}

} // namespace pdftest
