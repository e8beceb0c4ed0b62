/*
 * Gives each journal column its translated title and, for one order, the text of its cell, by two
 * switches over the same enum: a new column needs a case in both.
 */
#include "JournalColumns.h"

#include "OrderTexts.h"

#include <QCoreApplication>

namespace exchange {

QString columnTitle(Column column)
{
    // Free functions have no tr() of their own, so the "exchange" translation context is named
    // here.
    const auto tr = [](const char *text) { return QCoreApplication::translate("exchange", text); };
    switch (column) {
    case Column::Number: return tr("Номер");
    case Column::Date: return tr("Дата");
    case Column::PayerCode: return tr("Код платника");
    case Column::PayeeCode: return tr("Код одержувача");
    case Column::PayeeName: return tr("Одержувач");
    case Column::PayeeAccount: return tr("Рахунок одержувача");
    case Column::Sum: return tr("Сума");
    case Column::Purpose: return tr("Призначення платежу");
    }
    return QString();
}

QString columnText(const record::Order &order, Column column)
{
    switch (column) {
    case Column::Number: return order.number;
    case Column::Date: return order.date;
    case Column::PayerCode: return order.payer.code;
    case Column::PayeeCode: return order.payee.code;
    case Column::PayeeName: return order.payee.name;
    case Column::PayeeAccount: return order.payee.account;
    case Column::Sum: return order.sum;
    case Column::Purpose: return purposeFirstLine(order.purpose);
    }
    // Reached only by a value outside the enum, such as 8 cast to Column (Purpose is 7): the cell
    // is then empty.
    return QString();
}

} // namespace exchange
