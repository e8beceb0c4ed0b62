#pragma once

// Reading a PDF back as a person's tools see it, through poppler-utils
// (pdftotext, pdfinfo, pdffonts): what a test of a printed page checks.

#include <QList>
#include <QProcess>
#include <QRectF>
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

// A word of a page and where it stands, in millimetres from the page's
// top-left corner: from the first character's origin to the last one's
// advance, from the font's ascent above the baseline to its descent below.
struct Word {
    QString text;
    QRectF box;
};

// The words of page `page` (from 1), in the order they were drawn; an empty
// list when pdftotext failed (the reason in `error`).
inline QList<Word> words(const QString &file, int page, QString *error = nullptr)
{
    const QString html =
        poppler(QStringLiteral("pdftotext"),
                {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                 QString::number(page), QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")},
                error);
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    constexpr double PointsPerMm = 72 / 25.4;
    QList<Word> found;
    for (QRegularExpressionMatchIterator it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        found.append(Word{text, QRectF(topLeft / PointsPerMm, bottomRight / PointsPerMm)});
    }
    return found;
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
