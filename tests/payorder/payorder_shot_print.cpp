// Prints a sample order from the payment order window into a LibreOffice Calc
// with windows, so that scripts/shot-print can take its pictures; not a test.
// The server is the recording fake, the office a real one on the given pipe
// and profile.
//   payorder_shot_print PIPE PROFILE PDF
// Loads order 17, presses "Відкрити Друк", writes the filled workbook's page
// as PDF and prints "ready". A line "close" on its input then presses
// "Закрити Друк" and ends it; the end of its input ends it without.

#include "OfficeScript.h"

#include <payorder/TFormPayOrder.h>
#include <spreadsheet/LibreOfficeAutomation.h>
#include <support/FakeControl.h>
#include <support/RecordingMessageBoxes.h>
#include <toolkit/TComboBox.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

void sampleOrder(OfficeScript &office)
{
    office.orders[QStringLiteral("2026:17")] = StoredOrder{
        QStringLiteral("17.12.2026:ТОВ «Мрія-Їжак» (м. Біла Церква):00032129:АТ КБ «ПриватБанк», м. Київ:305299:"
                       "UA213052990000026007233566001:1 234,56"),
        QStringLiteral("ФОП Дем'яненко Ґалина Євгенівна:3012345678:00032129:АТ «Ощадбанк»:300465:"
                       "UA903004650000026001234567890:Одна тисяча двісті тридцять чотири гривні 56 копійок"),
        QStringLiteral("Оплата за рахунком № 45 від 01.12.2026 за канцелярське приладдя:у т.ч. ПДВ 20% — 205,76 грн:"
                       "договір № 3/26 від 02.01.2026")};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = application.arguments();
    if (args.size() != 4) {
        err << "usage: payorder_shot_print PIPE PROFILE PDF\n";
        return 2;
    }

    spreadsheet::LibreOfficeOptions options = spreadsheet::LibreOfficeOptions::fromSettings();
    options.pipeName = args[1];
    options.profileDir = args[2];
    options.display = spreadsheet::LibreOfficeOptions::Display::Windows;
    options.connectDeadlineMs = 240000;
    options.callTimeoutMs = 60000;
    spreadsheet::LibreOfficeAutomation automation(options);
    spreadsheet::Automation::install(&automation);

    FakeControl control;
    control.install();
    OfficeScript office;
    sampleOrder(office);
    office.answer(control);
    RecordingMessageBoxes boxes;

    const auto failed = [&](const char *what) {
        err << "payorder_shot_print: " << what;
        for (const QString &box : boxes.log())
            err << "\n  " << box;
        err << "\n";
        return 1;
    };

    TFormPayOrder form;
    form.show();
    if (!QTest::qWaitForWindowActive(&form, 20000))
        return failed("the payment order window did not come up");
    form.ComboBox1->setFocus();
    form.ComboBox1->setText(QString());
    for (const QChar c : QStringLiteral("17"))
        QTest::sendKeyEvent(QTest::KeyAction::Click, form.ComboBox1, Qt::Key_unknown, QString(c), Qt::NoModifier);

    QTest::mouseClick(form.BitBtn4, Qt::LeftButton);
    if (!boxes.shown.isEmpty() || PrintOpen != 1)
        return failed("Open print failed");
    try {
        spreadsheet::exportPdf(*form.ExcelWorkbook1.DefaultInterface(), args[3]);
    } catch (const std::exception &e) {
        err << "payorder_shot_print: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    out << "ready; status line: " << form.Label21->text() << Qt::endl;

    int result = 0;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&]() {
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            application.quit();
            return;
        }
        if (QByteArray(line).trimmed() != "close")
            return;
        input.setEnabled(false);
        QTest::mouseClick(form.BitBtn5, Qt::LeftButton);
        if (!boxes.shown.isEmpty() || PrintOpen != 0)
            result = failed("Close print failed");
        else
            out << "closed" << Qt::endl;
        application.quit();
    });
    application.exec();
    spreadsheet::Automation::install(nullptr);
    return result;
}
