/*
 * Turns orders into the bytes of a chosen format and writes bytes to a file. The two steps are
 * separate: prepare builds bytes only when no order is refused, so a caller looks at the refusals
 * before passing the bytes to saveFile.
 */
#include "Export.h"

#include <outputfile/OutputFile.h>

#include <QCoreApplication>

namespace exchange {

// The match is exact, letter case included: "1c" is known, "1C" gives nullopt.
std::optional<Format> formatNamed(const QString &name)
{
    if (name == QLatin1String("1c"))
        return Format::BankExchange;
    if (name == QLatin1String("csv"))
        return Format::Csv;
    return std::nullopt;
}

QString formatName(Format format)
{
    return format == Format::BankExchange ? QStringLiteral("1c") : QStringLiteral("csv");
}

Prepared prepare(const QList<record::Order> &orders, Format format, const BudgetDirectory &budget)
{
    Prepared prepared;
    prepared.refused = refusals(orders, format, budget);
    // With a refusal present, bytes keeps its initial value.
    if (prepared.refused.isEmpty())
        prepared.bytes = format == Format::BankExchange ? bankExchangeFile(orders) : csvFile(orders);
    return prepared;
}

void saveFile(const QString &fileName, const QByteArray &bytes)
{
    outputfile::OutputFile file(fileName, QCoreApplication::translate("exchange", "Не вдалося записати файл %1: %2"));
    file.device().write(bytes);
    file.commit();
}

QString suggestedFileName(Format format, const QString &year)
{
    // The name bank client programs look for when they import from 1C.
    if (format == Format::BankExchange)
        return QStringLiteral("1c_to_kl.txt");
    return QStringLiteral("doruchennia-%1.csv").arg(year);
}

} // namespace exchange
