// Open print and Close print from the payment order window with a real office
// (LibreOffice Calc, headless): the shipped template filled, read back through
// a connect of its own, and the office ended by Close print. Each test
// starts its office on a pipe and profile of its own and stops every office
// on that profile afterwards, whatever happened. The server is the recording
// fake.

#include "OfficeScript.h"

#include <payorder/TFormPayOrder.h>
#include <support/FakeControl.h>
#include <support/OfficeProcesses.h>
#include <support/RecordingMessageBoxes.h>
#include <support/Settled.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#ifdef PLATIZHKA_HAVE_LIBREOFFICE
#include <spreadsheet/Errors.h>
#include <spreadsheet/LibreOfficeAutomation.h>
#include <spreadsheet/OpenWorkbooks.h>
#include <spreadsheet/TExcelApplication.h>
#include <spreadsheet/TemplatePath.h>
#include <spreadsheet/Workbook.h>
#include <spreadsheet/Worksheet.h>
#endif

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace lines = record::lines;
using officetest::processesWith;
using officetest::stopOffices;

#ifdef PLATIZHKA_HAVE_LIBREOFFICE
namespace {

struct Cell {
    int row;
    int column;
    QString text;
};

} // namespace
#endif

class TestPayOrderOffice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printIntoTheTemplate();
    void missingOfficeProgram();

private:
    bool open();
    void typeInto(QWidget *w, const QString &text);
    void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    QString marker() const { return dir->filePath(QStringLiteral("profile")); }
    QString pipeName() const
    {
        return QStringLiteral("platizhka-payorder-test-%1").arg(QCoreApplication::applicationPid());
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeControl> control;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<OfficeScript> office;
    std::unique_ptr<TFormPayOrder> form;
#ifdef PLATIZHKA_HAVE_LIBREOFFICE
    spreadsheet::LibreOfficeOptions options() const;
#endif
};

void TestPayOrderOffice::initTestCase()
{
#ifndef PLATIZHKA_HAVE_LIBREOFFICE
    QSKIP("built without LibreOffice");
#endif
    QStandardPaths::setTestModeEnabled(true);
    // A settings file of this process alone: the office setting written below
    // must not reach other tests running at the same time.
    QVERIFY(settingsDir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
}

void TestPayOrderOffice::init()
{
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/platizhka-payorder-office-XXXXXX"));
    QVERIFY(dir->isValid());
    control = std::make_unique<FakeControl>();
    control->install();
    boxes = std::make_unique<RecordingMessageBoxes>();
    office = std::make_unique<OfficeScript>();
    office->answer(*control);
    PrintOpen = 0;
}

void TestPayOrderOffice::cleanup()
{
    form.reset();
#ifdef PLATIZHKA_HAVE_LIBREOFFICE
    spreadsheet::Automation::install(nullptr);
    // An office left by a failed test is stopped, with the lock it held on the
    // shipped template and the pipe it leaves behind.
    if (stopOffices(marker()))
        QFile::remove(QFileInfo(spreadsheet::templatePath()).dir().filePath(QStringLiteral(".~lock.Mivanta.xls#")));
    QVERIFY(processesWith(marker()).isEmpty());
    QFile::remove(QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipeName()));
#endif
    PrintOpen = 0;
    boxes.reset();
    control.reset();
    office.reset();
    dir.reset();
}

bool TestPayOrderOffice::open()
{
    form = std::make_unique<TFormPayOrder>();
    form->show();
    if (!QTest::qWaitForWindowActive(form.get()))
        return false;
    if (!QTest::qWaitFor([this]() { return control->count(lines::DOWSPPL) > 0; }))
        return false;
    control->clearLog();
    return true;
}

void TestPayOrderOffice::typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

#ifdef PLATIZHKA_HAVE_LIBREOFFICE

spreadsheet::LibreOfficeOptions TestPayOrderOffice::options() const
{
    spreadsheet::LibreOfficeOptions o = spreadsheet::LibreOfficeOptions::fromSettings();
    o.pipeName = pipeName();
    o.profileDir = marker();
    o.display = spreadsheet::LibreOfficeOptions::Display::Headless;
    // A busy machine takes long to start an office with a new profile.
    o.connectDeadlineMs = 240000;
    o.callTimeoutMs = 60000;
    return o;
}

// The order loaded from the server, printed; the cells read back through a
// connect of their own. The user closing the filled workbook in the office
// does not stop the next print. A window opened after the first one closed
// without Close print prints into the same template; one opened as by a new
// start of the program (PrintOpen 0) finds the template still open and reads
// the last printed number from D2. Close print ends the office.
void TestPayOrderOffice::printIntoTheTemplate()
{
    const QString path = spreadsheet::templatePath();
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    office->orders[u"2026:17"_qs] = StoredOrder{
        u"17.12.2026:ТОВ «Мрія-Їжак» (м. Біла Церква):00032129:АТ КБ «ПриватБанк», м. Київ:305299:"
        u"UA213052990000026007233566001:1 234,56"_qs,
        u"ФОП Дем'яненко Ґалина Євгенівна:3012345678:00032129:АТ «Ощадбанк»:300465:UA903004650000026001234567890:"
        u"Одна тисяча двісті тридцять чотири гривні 56 копійок"_qs,
        u"Оплата за рахунком № 45 від 01.12.2026:у т.ч. ПДВ 20% — 205,76 грн:"_qs};
    const QList<Cell> expected = {
        {2, 4, u"17"_qs},
        {4, 2, u"17.12.2026"_qs},
        {7, 2, u"ТОВ «Мрія-Їжак» (м. Біла Церква)"_qs},
        {9, 2, u"00032129"_qs},
        {11, 1, u"АТ КБ «ПриватБанк», м. Київ"_qs},
        {11, 5, u"305299"_qs},
        {11, 7, u"UA213052990000026007233566001"_qs},
        {11, 8, u"1 234,56"_qs},
        {13, 2, u"ФОП Дем'яненко Ґалина Євгенівна"_qs},
        {15, 2, u"3012345678"_qs},
        {17, 1, u"АТ «Ощадбанк»"_qs},
        {17, 5, u"300465"_qs},
        {17, 7, u"UA903004650000026001234567890"_qs},
        {19, 3, u"Одна тисяча двісті тридцять чотири гривні 56 копійок"_qs},
        {21, 2, u"Оплата за рахунком № 45 від 01.12.2026"_qs},
        {22, 2, u"у т.ч. ПДВ 20% — 205,76 грн"_qs},
        {23, 2, QString()},
    };

    spreadsheet::LibreOfficeAutomation automation(options());
    spreadsheet::Automation::install(&automation);
    // The template's sheet as the office holds it, through a connection of
    // its own; null, with the reason in the log, when it cannot be read.
    const auto templateSheet = [&]() -> std::shared_ptr<spreadsheet::Worksheet> {
        spreadsheet::LibreOfficeAutomation reader(automation.options());
        spreadsheet::Automation::install(&reader);
        const auto restore = qScopeGuard([&] { spreadsheet::Automation::install(&automation); });
        try {
            spreadsheet::TExcelApplication app;
            const std::shared_ptr<spreadsheet::Workbook> book = spreadsheet::openWorkbookOf(app, path);
            if (!book) {
                qWarning("the template is not open in the office");
                return nullptr;
            }
            return book->WorksheetsItem(spreadsheet::templateSheetName());
        } catch (const spreadsheet::Error &e) {
            qWarning("the template cannot be read: %s", e.what());
            return nullptr;
        }
    };
    const auto cellsOf = [](spreadsheet::Worksheet &sheet, const QList<Cell> &where) {
        QStringList texts;
        for (const Cell &c : where)
            texts << sheet.CellsItemValue(c.row, c.column).toString();
        return texts;
    };
    QStringList wanted;
    for (const Cell &c : expected)
        wanted << c.text;

    QFile templateFile(path);
    QVERIFY(templateFile.open(QIODevice::ReadOnly));
    const QByteArray templateBytes = templateFile.readAll();
    templateFile.close();

    QVERIFY(open());
    form->ComboBox1->setText(QString());
    typeInto(form->ComboBox1, u"17"_qs);
    QCOMPARE(form->Edit2->text(), expected[2].text);

    press(form->BitBtn4);

    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->log().join(u'\n')));
    QVERIFY(automation.startedProcessId() > 0);
    QCOMPARE(PrintOpen, 1);
    QCOMPARE(form->Label21->text(), QString()); // D2 is empty in the shipped template
    std::shared_ptr<spreadsheet::Worksheet> sheet = templateSheet();
    QVERIFY(sheet);
    QCOMPARE(cellsOf(*sheet, expected), wanted);
    sheet.reset();

    // The user closes the filled workbook in the office; the next Open print
    // opens the template again, as the first did, and fills it.
    {
        spreadsheet::LibreOfficeAutomation user(automation.options());
        spreadsheet::Automation::install(&user);
        const auto restore = qScopeGuard([&] { spreadsheet::Automation::install(&automation); });
        spreadsheet::TExcelApplication app;
        const std::shared_ptr<spreadsheet::Workbook> book = spreadsheet::openWorkbookOf(app, path);
        QVERIFY(book);
        spreadsheet::closeWorkbook(*book);
        QCOMPARE(app.WorkbooksCount(), 0);
    }
    form->Label21->setText(u"стан"_qs);
    press(form->BitBtn4);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->log().join(u'\n')));
    QCOMPARE(form->Label21->text(), QString()); // D2 of the template opened again
    sheet = templateSheet();
    QVERIFY(sheet);
    QCOMPARE(cellsOf(*sheet, expected), wanted);
    sheet.reset();

    // The window closes without Close print: the office stays, and the next
    // window's print reaches the same template.
    form.reset();
    QVERIFY(!processesWith(marker()).isEmpty());
    QVERIFY(open());
    form->ComboBox1->setText(QString());
    typeInto(form->ComboBox1, u"17"_qs);
    form->ComboBox1->setText(u"18"_qs);
    form->Edit2->setText(u"Ліцей № 3 «Їжачок»"_qs);
    form->Label21->setText(u"стан"_qs);
    press(form->BitBtn4);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->log().join(u'\n')));
    QCOMPARE(form->Label21->text(), u"стан"_qs);
    sheet = templateSheet();
    QVERIFY(sheet);
    QCOMPARE(cellsOf(*sheet, {{2, 4, {}}, {7, 2, {}}, {13, 2, {}}}),
             (QStringList{u"18"_qs, u"Ліцей № 3 «Їжачок»"_qs, expected[8].text}));
    sheet.reset();

    // As after a new start of the program: the print set up again finds the
    // template open, with the last printed number in D2.
    form.reset();
    PrintOpen = 0;
    QVERIFY(open());
    press(form->BitBtn4);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->log().join(u'\n')));
    QCOMPARE(form->Label21->text(), u"18"_qs);

    press(form->BitBtn5);
    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->log().join(u'\n')));
    QCOMPARE(PrintOpen, 0);
    QTRY_VERIFY_WITH_TIMEOUT(processesWith(marker()).isEmpty(), 60000);
    // Nothing of the prints reached the template's file.
    QVERIFY(templateFile.open(QIODevice::ReadOnly));
    QCOMPARE(templateFile.readAll(), templateBytes);
}

// With the setting print/office naming a program that is not there, Open
// print answers "No Microsoft Excel" well within the connect deadline, and
// the order typed in the window stays.
void TestPayOrderOffice::missingOfficeProgram()
{
    const QString missing = dir->filePath(QStringLiteral("no-office/soffice"));
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Platizhka"),
                           QStringLiteral("platizhka"));
        QVERIFY2(settings.fileName().startsWith(settingsDir.path()), qPrintable(settings.fileName()));
        settings.setValue(QStringLiteral("print/office"), missing);
    }
    const auto forget = qScopeGuard([] {
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Platizhka"), QStringLiteral("platizhka"))
            .remove(QStringLiteral("print/office"));
    });
    spreadsheet::LibreOfficeOptions o = spreadsheet::LibreOfficeOptions::fromSettings();
    QCOMPARE(o.program, missing);
    o.pipeName = pipeName();
    o.profileDir = marker();
    spreadsheet::LibreOfficeAutomation automation(o);
    spreadsheet::Automation::install(&automation);
    QVERIFY(open());
    form->Edit2->setText(u"Ліцей № 3"_qs);
    control->clearLog();

    QElapsedTimer clock;
    clock.start();
    press(form->BitBtn4);

    QVERIFY2(clock.elapsed() < o.connectDeadlineMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(boxes->log(), QStringList{u"dialog: No Microsoft Excel"_qs});
    QCOMPARE(PrintOpen, 0);
    QCOMPARE(form->Label21->text(), u"Excel"_qs);
    QVERIFY(!form->ExcelApplication1.Connected());
    QCOMPARE(automation.startedProcessId(), 0);
    QVERIFY(testsupport::settled(form.get())); // a reload would come from the event loop
    QCOMPARE(control->count(lines::DOWSPPL), 0);
    QCOMPARE(form->Edit2->text(), u"Ліцей № 3"_qs);
}

#else

void TestPayOrderOffice::printIntoTheTemplate() {}
void TestPayOrderOffice::missingOfficeProgram() {}

#endif

QTEST_MAIN(TestPayOrderOffice)
#include "tst_payorder_office.moc"
