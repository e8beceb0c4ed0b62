#include "Export.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <stdexcept>

namespace exchange {

std::optional<Format> formatNamed(const QString &name)
{
    if (name == QLatin1String("1c"))
        return Format::BankExchange;
    if (name == QLatin1String("csv"))
        return Format::Csv;
    return std::nullopt;
}

Prepared prepare(const QList<ExchangeOrder> &orders, Format format)
{
    Prepared prepared;
    prepared.refused = refusals(orders, format);
    if (prepared.refused.isEmpty())
        prepared.bytes = format == Format::BankExchange ? bankExchangeFile(orders) : csvFile(orders);
    return prepared;
}

void saveFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // No fallback to writing the target in place: that is the half-written
    // file this exists to prevent.
    file.setDirectWriteFallback(false);
    const auto fail = [&](const char *what) {
        throw std::runtime_error(
            QCoreApplication::translate("exchange", what).arg(fileName, file.errorString()).toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        fail("Не вдалося створити файл %1: %2");
    if (file.write(bytes) != bytes.size())
        fail("Не вдалося записати файл %1: %2");
    if (!file.commit())
        fail("Не вдалося записати файл %1: %2");
}

QString suggestedFileName(Format format, const QString &year)
{
    // The name bank client programs look for when they import from 1C.
    if (format == Format::BankExchange)
        return QStringLiteral("1c_to_kl.txt");
    return QStringLiteral("doruchennia-%1.csv").arg(year);
}

} // namespace exchange
