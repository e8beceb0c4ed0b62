#include "SumsReportWriter.h"

#include "Windows1251.h"

#include <QCoreApplication>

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
        fail("Не вдалося створити файл %1: %2");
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
    char *out = writeWindows1251(m_line.data(), number);
    out = std::copy_n(between, sizeof between - 1, out);
    out = writeWindows1251(out, sum);
    writeBytes(out);
}

void SumsReportWriter::commit()
{
    if (!m_file.commit())
        fail("Не вдалося записати файл %1: %2");
}

void SumsReportWriter::writeLine(const QString &line)
{
    m_line.resize(line.size() + 2);
    writeBytes(writeWindows1251(m_line.data(), line));
}

// Ends the line that m_line holds up to `end`, and writes it.
void SumsReportWriter::writeBytes(char *end)
{
    *end++ = '\r';
    *end++ = '\n';
    const qsizetype size = end - m_line.constData();
    if (m_file.write(m_line.constData(), size) != size)
        fail("Не вдалося записати файл %1: %2");
}

void SumsReportWriter::fail(const char *what) const
{
    const QString text = QCoreApplication::translate("reports", what).arg(m_fileName, m_file.errorString());
    throw std::runtime_error(text.toStdString());
}

} // namespace reports
