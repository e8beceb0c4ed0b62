// Photographs the questions asked before deleting a code that stored orders
// name and before printing an order a bank would refuse (not a test):
// questions_shot FOLDER writes directory-delete-used-code.png,
// payorder-print-refused-question.png and, of the payer directory with its
// "Видалити рахунок", directory-remove-account.png there, on a throwaway
// embedded office.
#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <directories/TFormKodPl.h>
#include <payorder/TFormPayOrder.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TMemo.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Once a message box is up: its picture into the file, then "no".
void grabTheQuestion(const QString &file, bool &shot)
{
    QTimer::singleShot(100, [file, &shot]() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            grabTheQuestion(file, shot);
            return;
        }
        QTest::qWait(200);
        shot = box->grab().save(file);
        box->reject();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QTemporaryDir dir;
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + dir.path();
    dblink::TVisM control(server::Server::open(settings));
    dblink::Channel::setOverride(&control);
    const QString payer = QStringLiteral("32855961:Школа № 3:ДКСУ, м. Київ:322313:UA213223130000026007233566001");
    dblink::ServerCall(record::lines::PLR, payer);
    for (const auto &[key, date] :
         {std::pair{"2025:14", "12.11.2025"}, std::pair{"2026:3", "20.01.2026"}, std::pair{"2026:7", "05.02.2026"}}) {
        dblink::ServerCall(record::lines::DOR, QString::fromLatin1(key),
                           QString::fromLatin1(date)
                               + QStringLiteral(":Школа № 3:32855961:ДКСУ, м. Київ:322313:"
                                                "UA213223130000026007233566001:1532.40"),
                           QStringLiteral("Водоканал:32855961:32855961:Банк:322313:UA213223130000026007233566001:"),
                           QStringLiteral("Оплата за воду::"));
    }

    bool deleteShot = false;
    {
        TFormKodPl directory;
        directory.show();
        if (!QTest::qWaitForWindowActive(&directory))
            return 1;
        directory.ComboBox1->setText(QStringLiteral("32855961"));
        directory.ComboBox1Click();
        QTest::qWait(800); // the marks ask the bank directory a moment after
        if (!directory.grab().save(out.filePath(QStringLiteral("directory-remove-account.png"))))
            return 1;
        grabTheQuestion(out.filePath(QStringLiteral("directory-delete-used-code.png")), deleteShot);
        directory.BitBtn2->click();
    }

    bool printShot = false;
    {
        TFormPayOrder form;
        form.show();
        if (!QTest::qWaitForWindowActive(&form))
            return 1;
        QTest::qWait(200);
        form.ComboBox2->setText(QStringLiteral("32855961"));
        form.ComboBox2Click();
        form.Memo1->clear();
        QTest::qWait(200);
        grabTheQuestion(out.filePath(QStringLiteral("payorder-print-refused-question.png")), printShot);
        form.BitBtn6->click();
    }
    return deleteShot && printShot ? 0 : 1;
}
