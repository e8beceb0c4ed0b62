// Photographs a payment to the budget (not a test): payorder_shot_budget
// FOLDER writes there, on a throwaway embedded office filled with the
// demonstration office, payorder-budget-marks.png (a tax order with the
// payee account's and the purpose's marks, beside "Бюджетний платіж…"),
// payorder-budget-dialog.png (the dialog offering an old "*;101;…" purpose
// converted), reference-lists.png (the reference-lists window) and
// payorder-budget-page.pdf (the order's printed form; scripts turn it into a
// picture).
#include <admin/DemoOffice.h>
#include <dblink/Channel.h>
#include <dblink/TVisM.h>
#include <directories/TFormReferenceLists.h>
#include <payorder/BudgetPaymentDialog.h>
#include <payorder/TFormPayOrder.h>
#include <printform/OrderDocument.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <support/RecordingMessageBoxes.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TMemo.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QTemporaryDir dir;
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + dir.path();
    std::unique_ptr<server::Server> office = server::Server::open(settings);
    admin::DemoOffice::fill(office->storage());
    storage::PaymentOrder tax;
    for (const storage::PaymentOrder &order : office->storage().allOrders()) {
        if (order.purposePart.startsWith(QStringLiteral("101 ")))
            tax = order;
    }
    if (tax.year.isEmpty())
        return 1;
    dblink::TVisM control(std::move(office));
    dblink::Channel::setOverride(&control);
    RecordingMessageBoxes boxes;

    bool shots = true;
    {
        TFormPayOrder form;
        form.chooseOrder(tax.year, tax.number);
        form.show();
        if (!QTest::qWaitForWindowActive(&form))
            return 1;
        QTest::qWait(800); // the marks ask the directories a moment after
        shots = form.grab().save(out.filePath(QStringLiteral("payorder-budget-marks.png"))) && shots;
        shots = printform::writePdf(out.filePath(QStringLiteral("payorder-budget-page.pdf")), {form.printedOrder()},
                                    printform::Copies::One, QStringLiteral("Бюджетний платіж"))
                    .at(0)
                    .isEmpty()
                && shots;

        form.Memo1->setPlainText(QStringLiteral("*;101;") + form.ComboBox4->text()
                                 + QStringLiteral(";ЄСВ за грудень 2025 р.;;;"));
        bool dialogShot = false;
        QTimer::singleShot(0, &form, [&]() {
            auto *dialog = qobject_cast<payorder::BudgetPaymentDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTest::qWait(200);
            dialogShot = dialog->grab().save(out.filePath(QStringLiteral("payorder-budget-dialog.png")));
            dialog->reject();
        });
        form.BitBtn8->click();
        shots = dialogShot && shots;
    }
    {
        TFormReferenceLists lists;
        lists.show();
        if (!QTest::qWaitForWindowExposed(&lists))
            return 1;
        QTest::qWait(200);
        shots = lists.grab().save(out.filePath(QStringLiteral("reference-lists.png"))) && shots;
    }
    dblink::Channel::setOverride(nullptr);
    return shots ? 0 : 1;
}
