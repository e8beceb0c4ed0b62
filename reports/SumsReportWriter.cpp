#include "SumsReportWriter.h"

#include <record/Windows1251.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace reports {

SumsReportWriter::SumsReportWriter(const QString &fileName)
    : m_fileName(fileName)
    , m_file(fileName)
{
    // No fallback to writing the target in place: that is exactly the
    // half-written report this class exists to prevent.
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(QIODevice::WriteOnly))
        fail(Stage::Create);
    writeLine(headerLine());
}

QString SumsReportWriter::headerLine()
{
    return QStringLiteral("N_") + QString(10, u' ') + u'|' + QString(3, u' ') + QStringLiteral("Сума");
}

QString SumsReportWriter::orderLine(const QString &number, const QString &sum)
{
    return number + QString(10, u' ') + QStringLiteral("| ") + sum;
}

void SumsReportWriter::writeOrder(QStringView number, QStringView sum)
{
    // orderLine(), encoded as it is built: a report writes one per order.
    static constexpr char between[] = "          | ";
    m_line.resize(number.size() + qsizetype(sizeof between - 1) + sum.size() + 2);
    char *out = record::writeWindows1251(m_line.data(), number);
    out = std::copy_n(between, sizeof between - 1, out);
    out = record::writeWindows1251(out, sum);
    writeBytes(out);
}

void SumsReportWriter::commit()
{
    // The last lines are still in the file's buffer; QSaveFile in Qt 6.4
    // renames the file in place even when writing them out fails.
    if (!m_file.flush())
        fail(Stage::Write);
    if (!m_file.commit())
        fail(m_file.error() == QFileDevice::RenameError ? Stage::Replace : Stage::Write);
}

void SumsReportWriter::writeLine(const QString &line)
{
    m_line.resize(line.size() + 2);
    writeBytes(record::writeWindows1251(m_line.data(), line));
}

// Ends the line that m_line holds up to `end`, and writes it.
void SumsReportWriter::writeBytes(char *end)
{
    *end++ = '\r';
    *end++ = '\n';
    const qsizetype size = end - m_line.constData();
    if (m_file.write(m_line.constData(), size) != size)
        fail(Stage::Write);
}

void SumsReportWriter::fail(Stage stage) const
{
    // Qt's error text is the system's own, in English, and names no folder:
    // the reason is told from what is on the disk instead.
    const QFileInfo target(m_fileName);
    const QFileInfo folder(target.absolutePath());
    QString reason;
    if (stage == Stage::Write)
        reason = QStringLiteral("дані не вдалося записати на диск (можливо, на ньому забракло місця)");
    else if (!folder.isDir())
        reason = QStringLiteral("такої теки немає");
    else if (target.isDir())
        reason = QStringLiteral("у теці вже є тека з такою назвою");
    else if (target.exists() && !target.isWritable())
        reason = QStringLiteral("наявний файл захищений від запису");
    else if (stage == Stage::Replace)
        reason = QStringLiteral("наявний файл не вдалося замінити новим");
    else
        reason = QStringLiteral("тека недоступна для запису");
    const QString text = (stage == Stage::Create ? QStringLiteral("Не вдалося створити файл «%1» у теці «%2»: %3.")
                                                 : QStringLiteral("Не вдалося записати файл «%1» у теці «%2»: %3."))
                             .arg(target.fileName(), QDir::toNativeSeparators(folder.absoluteFilePath()), reason);
    throw std::runtime_error(text.toStdString());
}

} // namespace reports
