// Opening the payment order window on an order another window chose: the
// order itself, or a copy of it to be saved as a new one.

#include "TFormPayOrder.h"

#include <dblink/ServerCall.h>
#include <record/ServerLines.h>
#include <toolkit/Handler.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>

using namespace payorder;

void TFormPayOrder::chooseOrder(const QString &year, const QString &number)
{
    // Choosing the year in hand again would only read its lists again.
    if (year != ComboBox7->text()) {
        ComboBox7->setText(year);
        toolkit::runHandler(this, [this] { ComboBox7Change(); });
    }
    ComboBox1->setText(number);
    toolkit::runHandler(this, [this] { ComboBox1Click(); });
}

void TFormPayOrder::copyOnOpening(const record::PaymentOrderRecord &record)
{
    // Connected after the activation's own handler, so it runs after the load.
    connect(
        this, &toolkit::TForm::activate, this,
        [this, record] { toolkit::runHandler(this, [this, &record] { showCopy(record); }); }, Qt::SingleShotConnection);
}

void TFormPayOrder::showCopy(const record::PaymentOrderRecord &record)
{
    // The fields come from no stored order: a save under a stored key asks first.
    m_replaceGuard.forget();
    Edit1->setText(dblink::ServerCall(record::lines::DDMR, QStringLiteral("")));
    Edit2->setText(record.payer.name);
    ComboBox2->setText(record.payer.code);
    Edit3->setText(record.payer.bank);
    Edit4->setText(record.payer.bankCode);
    ComboBox3->setText(record.payer.account);
    Edit6->setText(record.payer.sum); // its words are computed, then the copied ones replace them
    Edit7->setText(record.payee.name);
    ComboBox4->setText(record.payee.code);
    ComboBox2->setText(record.payee.payerCode);
    Edit10->setText(record.payee.bank);
    Edit8->setText(record.payee.bankCode);
    ComboBox5->setText(record.payee.account);
    Edit11->setText(record.payee.sumInWords);
    showPurpose(record.purpose);
}
