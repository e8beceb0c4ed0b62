// Printing an order without an office: the order on screen drawn as a payment
// instruction, on a printer chosen in the print dialog or into a PDF file.
// The texts are the window's as they stand (edits not yet saved included);
// the signers are the payer's own from the payer directory where it names
// them, the institution's otherwise.

#include "TFormPayOrder.h"

#include "PrintDialogs.h"
#include <exchange/Export.h>
#include <orders/BudgetLookup.h>
#include <orders/JournalOrders.h>
#include <orders/OrderHistory.h>
#include <orders/PrintedOrders.h>

#include <printform/OrderDocument.h>
#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>
#include <toolkit/MessageBoxes.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TMemo.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QStringList>

namespace {

// A year or a number typed with a folder separator must not lead the file elsewhere.
QString fileNamePart(QString text)
{
    text.replace(u'/', u'-');
    text.replace(u'\\', u'-');
    return text;
}

// True when the order fits the form whole, or the user agrees to print it
// with the texts that do not fit cut; asked before any dialog, "no" by default.
bool acceptCutTexts(QWidget *parent, const printform::PrintedOrder &order, const QString &action)
{
    const QList<printform::Field> cut = printform::OrderLayout(order).cutFields();
    if (cut.isEmpty())
        return true;
    QStringList names;
    for (const printform::Field field : cut)
        names << printform::fieldName(field);
    return toolkit::MessageBoxes::current().question(
        parent,
        QStringLiteral("Текст, що не вміститься на бланку навіть найдрібнішим шрифтом, буде обрізано («…»): %1.\n%2")
            .arg(names.join(QStringLiteral(", ")), action));
}

} // namespace

bool TFormPayOrder::acceptRefusedOrder(const QString &action)
{
    const QString year = ComboBox7->text();
    orders::BudgetLookup budget(year);
    const QList<exchange::Refusal> refused = exchange::refusals(
        {orders::orderOf(orders::JournalOrder{year, ComboBox1->text(), currentRecord()})}, exchange::Format::Csv,
        exchange::BudgetDirectory{year, [&budget](const QString &account) { return budget.of(account); }});
    if (refused.isEmpty())
        return true;
    return toolkit::MessageBoxes::current().question(
        this, QStringLiteral("Банк не прийме цього доручення: %1.\n%2")
                  .arg(refused.first().reasons.join(QStringLiteral("; ")), action));
}

void TFormPayOrder::createPaperControls()
{
    // Free space right of the date, above the payer's name: nothing of the
    // window moves, and being created last they come last in the tab order.
    const toolkit::Placement place(this);
    CheckBox1 = place.box<QCheckBox>(QStringLiteral("CheckBox1"), 200, 46, 185, 17);
    CheckBox1->setText(QStringLiteral("Два примірники на аркуші"));
    BitBtn6 = place.button(QStringLiteral("BitBtn6"), QStringLiteral("Друк…"), 392, 42, 81);
    BitBtn6->setToolTip(QStringLiteral("Надрукувати платіжну інструкцію (Ctrl+P)"));
    BitBtn7 = place.button(QStringLiteral("BitBtn7"), QStringLiteral("Зберегти PDF…"), 480, 42, 97);
    BitBtn7->setToolTip(QStringLiteral("Зберегти платіжну інструкцію у файл PDF (Ctrl+Shift+S)"));
    for (QPushButton *button : {BitBtn6, BitBtn7})
        button->setAutoDefault(false);

    toolkit::bindHandler(BitBtn6, &QPushButton::clicked, this, &TFormPayOrder::BitBtn6Click);
    toolkit::bindHandler(BitBtn7, &QPushButton::clicked, this, &TFormPayOrder::BitBtn7Click);
    auto *print = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    toolkit::bindHandler(print, &QShortcut::activated, this, &TFormPayOrder::BitBtn6Click);
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    toolkit::bindHandler(save, &QShortcut::activated, this, &TFormPayOrder::BitBtn7Click);
}

printform::PrintedOrder TFormPayOrder::printedOrder() const
{
    const record::PaymentOrderRecord record = currentRecord();
    return orders::printedOrderOf(ComboBox1->text(), record, Memo1->toPlainText(),
                                  orders::SignerBook().forPayer(record.payer.code));
}

QString TFormPayOrder::printedTitle() const
{
    return QStringLiteral("Платіжна інструкція № %1 за %2 рік").arg(ComboBox1->text(), ComboBox7->text());
}

QString TFormPayOrder::proposedPdfFile() const
{
    const QString name =
        QStringLiteral("Платіжна-%1-%2.pdf").arg(fileNamePart(ComboBox7->text()), fileNamePart(ComboBox1->text()));
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
}

printform::Copies TFormPayOrder::printedCopies() const
{
    return CheckBox1->isChecked() ? printform::Copies::Two : printform::Copies::One;
}

void TFormPayOrder::BitBtn6Click()
{
    const printform::PrintedOrder order = printedOrder();
    if (!acceptRefusedOrder(QStringLiteral("Друкувати все одно?"))
        || !acceptCutTexts(this, order, QStringLiteral("Друкувати все одно?")))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(printedTitle());
    if (!payorder::PrintDialogs::current().choosePrinter(this, printer, proposedPdfFile()))
        return;
    printform::printOrders(printer, {order}, printedCopies());
    orders::recordPrinted(ComboBox7->text(), {ComboBox1->text()}, record::history::onPaper, QString());
    Label21->setText(QStringLiteral("Надруковано: %1").arg(printedTitle()));
}

void TFormPayOrder::BitBtn7Click()
{
    const printform::PrintedOrder order = printedOrder();
    if (!acceptRefusedOrder(QStringLiteral("Зберегти PDF все одно?"))
        || !acceptCutTexts(this, order, QStringLiteral("Зберегти PDF все одно?")))
        return;
    const QString file = payorder::PrintDialogs::current().choosePdfFile(this, proposedPdfFile());
    if (file.isEmpty())
        return;
    printform::writePdf(file, {order}, printedCopies(), printedTitle());
    orders::recordPrinted(ComboBox7->text(), {ComboBox1->text()}, record::history::intoPdf,
                          QFileInfo(file).absoluteFilePath());
    Label21->setText(QStringLiteral("Збережено: %1").arg(QDir::toNativeSeparators(file)));
}
