// Filling the order from an invoice's payment QR code (the National Bank's
// formats): from a picture or a PDF chosen in a file dialog ("З QR-коду…") or
// from the clipboard (Ctrl+Shift+V: a link, the raw text or a picture). The
// codes are shown first; "Заповнити" then puts the payee, the sum and the
// purpose into the window as the user would, through the window's own
// handlers. The number, the date and the payer stay; nothing is saved.

#include "TFormPayOrder.h"

#include "QrPreview.h"
#include <dblink/ServerCall.h>
#include <nbuqr/Payment.h>
#include <qrscan/Scanner.h>
#include <record/DirectoryRecords.h>
#include <record/Fields.h>
#include <record/ServerLines.h>

#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>
#include <toolkit/MessageBoxes.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>

#include <stdexcept>

namespace {

// A text as the boxes take it: no field separator, no control character
// (what they drop when such a text is pasted).
QString storable(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (c != record::separator && !c.isNull() && c.category() != QChar::Other_Control)
            result.append(c);
    return result;
}

[[noreturn]] void fail(const QString &text) { throw std::runtime_error(text.toStdString()); }

} // namespace

void TFormPayOrder::createQrControls()
{
    // Right of the payee's name, in free space; last in the tab order.
    const toolkit::Placement place(this);
    BitBtn9 = place.button(QStringLiteral("BitBtn9"), QStringLiteral("З QR-коду…"), 400, 190, 177);
    BitBtn9->setToolTip(QStringLiteral("Заповнити одержувача, суму й призначення з QR-коду рахунку (зображення або "
                                       "PDF); з буфера обміну — Ctrl+Shift+V"));
    BitBtn9->setAutoDefault(false);
    toolkit::bindHandler(BitBtn9, &QPushButton::clicked, this, &TFormPayOrder::BitBtn9Click);
    auto *paste = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), this);
    toolkit::bindHandler(paste, &QShortcut::activated, this, &TFormPayOrder::pasteQrCode);
}

void TFormPayOrder::BitBtn9Click()
{
    const QString path = payorder::QrFileDialog::current().chooseFile(this);
    if (path.isEmpty())
        return;
    const qrscan::Scan scan = qrscan::scanFile(path);
    if (!scan.error.isEmpty())
        fail(QStringLiteral("Не вдалося прочитати %1.").arg(scan.error));
    if (scan.codes.isEmpty())
        fail(QStringLiteral("У файлі «%1» не знайдено жодного QR-коду.").arg(QFileInfo(path).fileName()));
    QList<nbuqr::Reading> readings;
    for (const QByteArray &code : scan.codes)
        readings << nbuqr::read(code);
    offerQrCodes(readings);
}

void TFormPayOrder::pasteQrCode()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QList<nbuqr::Reading> readings;
    if (data && data->hasImage()) {
        const QList<QByteArray> codes = qrscan::codesIn(qvariant_cast<QImage>(data->imageData()));
        if (codes.isEmpty())
            fail(QStringLiteral("На зображенні в буфері обміну не знайдено жодного QR-коду."));
        for (const QByteArray &code : codes)
            readings << nbuqr::read(code);
    } else if (data && !data->text().trimmed().isEmpty()) {
        readings << nbuqr::read(data->text());
    } else {
        fail(QStringLiteral("У буфері обміну немає ні посилання, ні тексту, ні зображення QR-коду."));
    }
    offerQrCodes(readings);
}

void TFormPayOrder::offerQrCodes(const QList<nbuqr::Reading> &readings)
{
    QList<nbuqr::Payment> payments;
    QStringList skipped;
    for (const nbuqr::Reading &reading : readings) {
        if (reading.isPayment())
            payments << reading.payment;
        else
            skipped << reading.refusal;
    }
    if (payments.isEmpty())
        fail(QStringLiteral("Це не платіжний QR-код НБУ: %1.").arg(skipped.join(QStringLiteral("; "))));

    // The bank of each IBAN, from the bank directory when one is imported.
    if (dblink::ServerCall(record::lines::BNKN, QStringLiteral("")).toInt() > 0) {
        for (nbuqr::Payment &payment : payments) {
            if (payment.bankCode.isEmpty())
                continue;
            const QString entry = dblink::ServerCall(record::lines::BNK, payment.bankCode);
            checks::BankInfo bank{checks::BankInfo::Status::Unknown, {}, {}};
            if (!entry.isEmpty()) {
                const record::BankEntry read = record::BankEntry::read(entry);
                bank = {checks::BankInfo::Status::Known, read.shortName, read.state};
            }
            nbuqr::addBank(payment, bank);
        }
    }

    payorder::QrPreview preview(
        payments, skipped, [this](const QString &text) { return purposeLines(text); }, this);
    if (preview.exec() != QDialog::Accepted)
        return;
    fillFromQrCode(payments.at(preview.chosen()));
}

QStringList TFormPayOrder::purposeLines(const QString &purpose) const
{
    // A memo like Memo1, never shown, wraps the text as Memo1 would.
    toolkit::TMemo probe;
    probe.setFont(Memo1->font());
    probe.setFixedSize(Memo1->size());
    probe.setPlainText(storable(purpose));
    return probe.lines();
}

void TFormPayOrder::fillFromQrCode(const nbuqr::Payment &payment)
{
    const QString code = storable(payment.code);
    const QString iban = storable(payment.iban);
    if (ComboBox4->findExact(code) >= 0) {
        // A payee of the directory: chosen by its code, as the user would.
        ComboBox4->setText(ComboBox4->items().at(ComboBox4->findExact(code)));
        ComboBox4Click();
        ComboBox5->setText(iban);
    } else {
        Edit7->setText(storable(payment.name));
        ComboBox4->setText(code);
        Edit10->setText(storable(payment.bankName));
        Edit8->setText(storable(payment.bankCode));
        ComboBox5->setText(iban);
    }

    if (!payment.amount.isEmpty())
        Edit6->setText(payment.amount);

    const QStringList lines = purposeLines(payment.purpose);
    Memo1->setPlainText(lines.mid(0, payorder::QrPreview::MemoLines).join(u'\n'));

    if (ComboBox4->findExact(code) < 0 && !code.isEmpty()
        && toolkit::MessageBoxes::current().question(
            this,
            QStringLiteral("Одержувача з кодом %1 немає в довіднику.\nДодати до довідника одержувачів?").arg(code))) {
        record::Party payee;
        payee.code = code;
        payee.name = Edit7->text();
        payee.bank = Edit10->text();
        payee.bankCode = Edit8->text();
        payee.account = iban;
        if (dblink::ServerCall(record::lines::ODR, record::counterparty::text(payee)) == QLatin1String("1"))
            ComboBox4->addItemSilently(code);
        else
            fail(QStringLiteral("Одержувача з кодом %1 не додано до довідника.").arg(code));
    }
}
