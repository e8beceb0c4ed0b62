// The journal's columns as CSV for a spreadsheet.
#include "Export.h"
#include "JournalColumns.h"

#include <checks/Budget.h>
#include <record/Amount.h>
#include <record/Order.h>

namespace exchange {

namespace {

// A spreadsheet takes a cell that begins with one of these as a formula (and
// runs it): such a text is written after an apostrophe, which makes it text.
// A sum never begins with one: the refusals let only digits and blanks start it.
bool startsAFormula(const QString &text)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starts.contains(text.front());
}

// A field as CSV holds it: quoted when it holds the separator, a quote or a
// line break, its quotes doubled.
QString csvField(const QString &field)
{
    const QString text = startsAFormula(field) ? u'\'' + field : field;
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// A column's cell: the sum as a Ukrainian spreadsheet reads a number
// ("12345,67"), the whole purpose (its lines joined by a blank), the rest as
// the journal shows them.
QString csvText(const record::Order &order, Column column)
{
    if (column == Column::Sum) {
        const auto amount = record::Amount::parse(order.sum);
        return amount ? amount->plain() : order.sum;
    }
    if (column == Column::Purpose) {
        QStringList lines;
        for (const QString &line : order.purpose) {
            if (!line.isEmpty())
                lines << line;
        }
        return lines.join(u' ');
    }
    return columnText(order, column);
}

QByteArray csvLine(const QStringList &fields)
{
    QStringList written;
    for (const QString &field : fields)
        written << csvField(field);
    return written.join(u';').toUtf8() + "\r\n";
}

// The parts of a payment to the budget's purpose, "Код виду сплати" and
// "Додаткова інформація запису"; empty for any other payment. The revenue
// accounts are the Treasury's, so its bank code tells such a payment here.
QStringList budgetColumns(const record::Order &order)
{
    const checks::BudgetCheck check = checks::checkBudgetPayment(order.payee.bankCode, order.payee.account,
                                                                 order.payee.code, order.purpose, QString(), {});
    return {check.parts.typeCode, check.parts.information};
}

} // namespace

QByteArray csvFile(const QList<record::Order> &orders)
{
    QByteArray bytes("\xEF\xBB\xBF"); // UTF-8's byte order mark
    QStringList titles;
    for (int c = 0; c < columnCount; ++c)
        titles << columnTitle(Column(c));
    titles << QStringLiteral("Код виду сплати") << QStringLiteral("Додаткова інформація запису");
    bytes += csvLine(titles);
    for (const record::Order &order : orders) {
        QStringList fields;
        for (int c = 0; c < columnCount; ++c)
            fields << csvText(order, Column(c));
        fields << budgetColumns(order);
        bytes += csvLine(fields);
    }
    return bytes;
}

} // namespace exchange
