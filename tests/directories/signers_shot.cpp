// Photographs a payer's own signers (not a test): signers_shot FOLDER writes
// there, on a throwaway embedded office filled with the demonstration office,
// directory-signers.png (the payer directory showing a school that signs with
// its own head and chief accountant) and payer-signers-page.pdf (that
// school's order 2 of 2026 printed from the order window; scripts turn it
// into a picture).
#include <admin/DemoOffice.h>
#include <dblink/Channel.h>
#include <dblink/TVisM.h>
#include <directories/TFormKodPl.h>
#include <payorder/TFormPayOrder.h>
#include <printform/OrderDocument.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <support/RecordingMessageBoxes.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QTemporaryDir dir;
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + dir.path();
    std::unique_ptr<server::Server> office = server::Server::open(settings);
    admin::DemoOffice::fill(office->storage());
    dblink::TVisM control(std::move(office));
    dblink::Channel::setOverride(&control);
    RecordingMessageBoxes boxes;

    bool shots = true;
    {
        TFormKodPl directory;
        directory.show();
        if (!QTest::qWaitForWindowActive(&directory))
            return 1;
        directory.ComboBox1->setText(QStringLiteral("02141561"));
        directory.ComboBox1Click();
        QTest::qWait(800); // the marks ask the bank directory a moment after
        shots = !directory.Edit6->text().isEmpty() && shots;
        shots = directory.grab().save(out.filePath(QStringLiteral("directory-signers.png"))) && shots;
    }
    {
        TFormPayOrder form;
        form.chooseOrder(QStringLiteral("2026"), QStringLiteral("2"));
        form.show();
        if (!QTest::qWaitForWindowActive(&form))
            return 1;
        shots = printform::writePdf(out.filePath(QStringLiteral("payer-signers-page.pdf")), {form.printedOrder()},
                                    printform::Copies::One, QStringLiteral("Платіжна інструкція № 2 за 2026 рік"))
                    .at(0)
                    .isEmpty()
                && shots;
    }
    return shots && boxes.log().isEmpty() ? 0 : 1;
}
