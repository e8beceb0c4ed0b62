#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace directories {

// The bank details of a record about to be stored whose marks show them
// invalid (a bank would refuse an order that carries them), one line each:
// "<caption>: <reason>". Warnings and unchecked texts are not named.
struct DetailBox {
    QString caption;
    QString text;
};
QStringList invalidDetails(const DetailBox &code, const DetailBox &bankCode, const DetailBox &account);

// Asks whether to store a record with such details (no unless the user says
// yes); true at once when `invalid` is empty.
bool confirmInvalidDetails(QWidget *parent, const QStringList &invalid);

} // namespace directories
