#include "SumsReportWriter.h"

#include "Windows1251.h"

#include <QCoreApplication>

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

void SumsReportWriter::writeOrder(const QString &number, const QString &sum)
{
    writeLine(orderLine(number, sum));
}

void SumsReportWriter::commit()
{
    if (!m_file.commit())
        fail("Не вдалося записати файл %1: %2");
}

void SumsReportWriter::writeLine(const QString &line)
{
    const QByteArray bytes = toWindows1251(line) + "\r\n";
    if (m_file.write(bytes) != bytes.size())
        fail("Не вдалося записати файл %1: %2");
}

void SumsReportWriter::fail(const char *what) const
{
    const QString text = QCoreApplication::translate("reports", what).arg(m_fileName, m_file.errorString());
    throw std::runtime_error(text.toStdString());
}

} // namespace reports
