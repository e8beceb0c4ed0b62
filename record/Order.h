#pragma once

#include <QString>
#include <QStringList>

namespace record {

// One side of a payment: who pays or who is paid, at which bank.
struct Party {
    QString name;
    QString code; // ЄДРПОУ or РНОКПП
    QString bank;
    QString bankCode; // МФО
    QString account;  // IBAN (or an older account)
};

// An order as the files hand it on: the texts as they are stored, nothing
// reformatted yet.
struct Order {
    QString number;
    QString date; // as typed, normally dd.mm.yyyy
    QString sum;  // as typed
    Party payer;
    Party payee;
    QStringList purpose; // the purpose's lines, as stored (three, some maybe empty)
};

} // namespace record
