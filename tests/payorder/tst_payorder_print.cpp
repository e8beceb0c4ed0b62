// Open print and Close print of the payment order window, against a recording
// fake of the spreadsheet application: which operations run, in which order,
// with which arguments and cells, what a failure leaves behind, and how the
// process-wide PrintOpen carries the print from one window to the next.

#include "OfficeScript.h"

#include <payorder/TFormPayOrder.h>
#include <spreadsheet/Automation.h>
#include <spreadsheet/TemplatePath.h>
#include <support/FakeControl.h>
#include <support/FakeSpreadsheet.h>
#include <support/RecordingMessageBoxes.h>
#include <support/Settled.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <new>

using spreadsheet::FakeSpreadsheet;
namespace lines = record::lines;

namespace {

const QString Caption = u"Платіжка: друк платіжного доручення"_qs;
const QString Sheet = u"[Mivanta.xls]Tivan"_qs;
const QString NotInstalled = u"The spreadsheet application is not installed."_qs;

// A text for every printed control, each different, so that a text landing in
// the wrong cell shows.
struct OrderTexts {
    QString number = u"17"_qs;
    QString date = u"17.12.2026"_qs;
    QString payer = u"ТОВ «Мрія-Їжак» (м. Біла Церква)"_qs;
    QString payerCode = u"00032129"_qs; // typed, not an item of the list
    QString payerBank = u"АТ КБ «ПриватБанк»"_qs;
    QString payerBankCode = u"305299"_qs;
    QString debit = u"UA213052990000026007233566001"_qs;
    QString sum = u"1 234,56"_qs;
    QString payee = u"ФОП Дем'яненко Ґалина"_qs;
    QString payeeCode = u"3012345678"_qs;
    QString payeeBank = u"АТ «Ощадбанк»"_qs;
    QString payeeBankCode = u"300465"_qs;
    QString credit = u"UA903004650000026001234567890"_qs;
    QString words = u"Одна тисяча двісті тридцять чотири гривні 56 копійок"_qs;
    QString memo = u"Оплата за рахунком № 45\nу т.ч. ПДВ 20% — 205,76 грн\nдоговір 3/26"_qs;
};

} // namespace

Q_DECLARE_METATYPE(OrderTexts)

namespace {

struct Cell {
    int row;
    int column;
    QString text;
};

// The cells as the printed form expects them, in the order they are written.
QList<Cell> expectedCells(const OrderTexts &t, const QStringList &memoLines)
{
    return {{2, 4, t.number},
            {4, 2, t.date},
            {7, 2, t.payer},
            {9, 2, t.payerCode},
            {11, 1, t.payerBank},
            {11, 5, t.payerBankCode},
            {11, 7, t.debit},
            {11, 8, t.sum},
            {13, 2, t.payee},
            {15, 2, t.payeeCode},
            {17, 1, t.payeeBank},
            {17, 5, t.payeeBankCode},
            {17, 7, t.credit},
            {19, 3, t.words},
            {21, 2, memoLines.value(0)},
            {22, 2, memoLines.value(1)},
            {23, 2, memoLines.value(2)}};
}

QList<Cell> expectedCells(const OrderTexts &t) { return expectedCells(t, t.memo.split(u'\n')); }

QStringList textsOf(const QList<Cell> &cells)
{
    QStringList texts;
    for (const Cell &c : cells)
        texts << c.text;
    return texts;
}

QStringList writes(const QList<Cell> &cells)
{
    QStringList log;
    for (const Cell &c : cells)
        log << Sheet + QStringLiteral(".Cells.Item(%1,%2).Value:=").arg(c.row).arg(c.column) + c.text;
    return log;
}

QString openLine(const QString &path)
{
    return u"Application.Workbooks.Open(\""_qs + path
           + u"\", 1, false, 1, \"\", \"\", true, 2, \"\", false, true, 1, false, 0)"_qs;
}

// Steps 4 to 10 of Open print, D2 reading `number`.
QStringList setUpLog(const QString &path, const QString &number)
{
    return {u"Application.Caption:="_qs + Caption,
            openLine(path),
            u"Application.Workbooks.Item(1) -> [Mivanta.xls]"_qs,
            u"Application.Worksheets.Item(\"Tivan\") -> "_qs + Sheet,
            Sheet + u".Activate(0)"_qs,
            u"Application.Visible:=true"_qs,
            Sheet + u".Cells.Item(2,4).Value -> "_qs + number};
}

// A connect that fails with something other than the spreadsheet's errors.
class BrokenAutomation : public spreadsheet::Automation {
public:
    std::shared_ptr<spreadsheet::Application> connectApplication() override { throw std::bad_alloc(); }
    std::shared_ptr<spreadsheet::Workbook> connectWorkbook() override { throw std::bad_alloc(); }
    std::shared_ptr<spreadsheet::Worksheet> connectWorksheet() override { throw std::bad_alloc(); }
};

} // namespace

using Prepare = std::function<void(FakeSpreadsheet &)>;

class TestPayOrderPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstAndSecondOpenPrint();
    void printedTexts_data();
    void printedTexts();
    void wrappedPurposeLine();
    void connectFails_data();
    void connectFails();
    void openPrintFails_data();
    void openPrintFails();
    void closePrint_data();
    void closePrint();
    void closePrintFails_data();
    void closePrintFails();
    void printOpenOutlivesTheWindow();
    void laterWindowFindsTheTemplate_data();
    void laterWindowFindsTheTemplate();
    void failedSetUpIsNotWrittenPast_data();
    void failedSetUpIsNotWrittenPast();
    void closedByTheUserStartsOver_data();
    void closedByTheUserStartsOver();

private:
    bool open();
    void fill(const OrderTexts &texts);
    void addTemplate(const QStringList &sheets = {u"Аркуш1"_qs, u"Tivan"_qs});
    QStringList templateCells(const QList<Cell> &where) const;
    void press(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    QString path;
    std::unique_ptr<FakeControl> control;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<OfficeScript> office;
    std::unique_ptr<FakeSpreadsheet> sheets;
    std::unique_ptr<TFormPayOrder> form;
};

void TestPayOrderPrint::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    path = spreadsheet::templatePath();
}

void TestPayOrderPrint::init()
{
    control = std::make_unique<FakeControl>();
    control->install();
    boxes = std::make_unique<RecordingMessageBoxes>();
    office = std::make_unique<OfficeScript>();
    office->answer(*control);
    sheets = std::make_unique<FakeSpreadsheet>();
    sheets->install();
    // Every test starts as the program does.
    PrintOpen = 0;
}

void TestPayOrderPrint::cleanup()
{
    form.reset();
    sheets.reset();
    boxes.reset();
    control.reset();
    office.reset();
}

// Creates the window and waits for its first activation (which loads an
// order); both logs then start empty.
bool TestPayOrderPrint::open()
{
    form = std::make_unique<TFormPayOrder>();
    if (!showAndLoadTheProposal(*form, *control))
        return false;
    control->clearLog();
    sheets->clearLog();
    return true;
}

void TestPayOrderPrint::fill(const OrderTexts &t)
{
    form->ComboBox1->setText(t.number);
    form->Edit1->setText(t.date);
    form->Edit2->setText(t.payer);
    form->ComboBox2->setText(t.payerCode);
    form->Edit3->setText(t.payerBank);
    form->Edit4->setText(t.payerBankCode);
    form->ComboBox3->setText(t.debit);
    form->Edit6->setText(t.sum); // computes the words, replaced below
    form->Edit7->setText(t.payee);
    form->ComboBox4->setText(t.payeeCode);
    form->Edit10->setText(t.payeeBank);
    form->Edit8->setText(t.payeeBankCode);
    form->ComboBox5->setText(t.credit);
    form->Edit11->setText(t.words);
    form->Memo1->setPlainText(t.memo);
    control->clearLog();
}

void TestPayOrderPrint::addTemplate(const QStringList &sheetNames) { sheets->addFile(path, sheetNames); }

QStringList TestPayOrderPrint::templateCells(const QList<Cell> &where) const
{
    QStringList texts;
    for (const Cell &c : where)
        texts << sheets->cell(path, u"Tivan"_qs, c.row, c.column).toString();
    return texts;
}

void TestPayOrderPrint::firstAndSecondOpenPrint()
{
    addTemplate();
    sheets->setCell(path, u"Tivan"_qs, 2, 4, u"Д-5"_qs);
    QVERIFY(open());
    const OrderTexts first;
    fill(first);

    press(form->BitBtn4);

    QCOMPARE(sheets->log(),
             QStringList{u"connect Application: new"_qs} + setUpLog(path, u"Д-5"_qs) + writes(expectedCells(first)));
    QCOMPARE(sheets->opened().size(), 1);
    QCOMPARE(sheets->opened().first().Filename, path);
    QCOMPARE(form->Label21->text(), u"Д-5"_qs);
    QCOMPARE(PrintOpen, 1);
    QVERIFY(sheets->visible());
    QCOMPARE(sheets->caption(), Caption);
    QVERIFY(form->ExcelApplication1.Connected() && form->ExcelWorkbook1.Connected()
            && form->ExcelWorksheet1.Connected());
    QVERIFY(boxes->shown.isEmpty());
    // Printing asks the server nothing; it records the print in the order's history.
    QCOMPARE(control->calls.size(), 1);
    QCOMPARE(control->calls.first().line, lines::DOPRN);
    QCOMPARE(control->calls.first().p1, first.number);
    QCOMPARE(control->calls.first().p2, u"spreadsheet"_qs);

    // The second press only writes, from the texts the window holds now; D2
    // now holds the first print's number, and is not read again.
    OrderTexts second;
    second.number = u"18"_qs;
    second.payer = u"Ліцей № 3"_qs;
    second.memo = u"Інше призначення"_qs;
    fill(second);
    sheets->clearLog();

    press(form->BitBtn4);

    QCOMPARE(sheets->log(), writes(expectedCells(second)));
    QCOMPARE(templateCells(expectedCells(second)), textsOf(expectedCells(second)));
    QCOMPARE(form->Label21->text(), u"Д-5"_qs);
    QCOMPARE(sheets->applicationsStarted(), 1);
    QCOMPARE(PrintOpen, 1);
    QVERIFY(boxes->shown.isEmpty());
}

void TestPayOrderPrint::printedTexts_data()
{
    QTest::addColumn<OrderTexts>("texts");
    QTest::addColumn<QVariant>("numberCell");
    QTest::addColumn<QString>("label");

    QTest::newRow("empty D2 empties the status line") << OrderTexts{} << QVariant() << QString();
    QTest::newRow("a number in D2") << OrderTexts{} << QVariant(5.0) << u"5"_qs;
    OrderTexts oneLine;
    oneLine.memo = u"Оплата за воду"_qs;
    QTest::newRow("purpose on one line") << oneLine << QVariant() << QString();
    OrderTexts fiveLines;
    fiveLines.memo = u"перший\nдругий\nтретій\nчетвертий\nп'ятий"_qs;
    QTest::newRow("purpose on five lines: three printed") << fiveLines << QVariant() << QString();
    OrderTexts empty;
    for (QString *text : {&empty.number, &empty.date, &empty.payer, &empty.payerCode, &empty.payerBank,
                          &empty.payerBankCode, &empty.debit, &empty.sum, &empty.payee, &empty.payeeCode,
                          &empty.payeeBank, &empty.payeeBankCode, &empty.credit, &empty.words, &empty.memo})
        text->clear();
    QTest::newRow("empty fields replace what the cells held") << empty << QVariant(u"старе"_qs) << u"старе"_qs;
}

// The texts reach their cells as the window shows them, replacing whatever the
// template held there.
void TestPayOrderPrint::printedTexts()
{
    QFETCH(OrderTexts, texts);
    QFETCH(QVariant, numberCell);
    QFETCH(QString, label);
    addTemplate();
    for (const Cell &c : expectedCells(OrderTexts{}))
        sheets->setCell(path, u"Tivan"_qs, c.row, c.column, u"старе"_qs);
    sheets->setCell(path, u"Tivan"_qs, 2, 4, numberCell);
    QVERIFY(open());
    fill(texts);

    press(form->BitBtn4);

    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(form->Label21->text(), label);
    const QList<Cell> expected = expectedCells(texts, texts.memo.split(u'\n').mid(0, 3));
    QCOMPARE(templateCells(expected), textsOf(expected));
    QCOMPARE(sheets->log().filter(u"Value:="_qs), writes(expected));
}

// A line that the memo wraps on the screen is printed as a line of its own.
void TestPayOrderPrint::wrappedPurposeLine()
{
    addTemplate();
    QVERIFY(open());
    OrderTexts texts;
    const QString paragraph = u"Оплата за постачання питної води та водовідведення згідно з договором № 118 "
                              u"від 01.01.2026 за грудень 2026 року"_qs;
    texts.memo = paragraph + u"\nПДВ не передбачено"_qs;
    fill(texts);

    press(form->BitBtn4);

    const QString line1 = sheets->cell(path, u"Tivan"_qs, 21, 2).toString();
    const QString line2 = sheets->cell(path, u"Tivan"_qs, 22, 2).toString();
    QVERIFY2(!line1.isEmpty() && !line2.isEmpty(), qPrintable(line1 + u'|' + line2));
    QCOMPARE(line1 + u' ' + line2, paragraph);
    QCOMPARE(sheets->cell(path, u"Tivan"_qs, 23, 2).toString(), u"ПДВ не передбачено"_qs);
}

void TestPayOrderPrint::connectFails_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("printOpen");
    QTest::addColumn<QStringList>("log");

    const QStringList failed{u"connect Application !! "_qs + NotInstalled};
    QTest::newRow("no spreadsheet application") << false << 0 << failed;
    QTest::newRow("no spreadsheet application, print open") << false << 1 << failed;
    // Not one of the spreadsheet's own errors: still the same message.
    QTest::newRow("any other failure") << true << 0 << QStringList{};
}

// A failing connect shows "No Microsoft Excel" and nothing else happens: the
// order being typed stays as it is, nothing is reloaded when the message closes.
void TestPayOrderPrint::connectFails()
{
    QFETCH(bool, installed);
    QFETCH(int, printOpen);
    QFETCH(QStringList, log);
    addTemplate();
    BrokenAutomation broken;
    sheets->setInstalled(installed);
    QVERIFY(open());
    if (installed)
        spreadsheet::Automation::install(&broken);
    const auto reinstall = qScopeGuard([this] { sheets->install(); });
    PrintOpen = printOpen;
    const OrderTexts typed;
    fill(typed);
    form->Label21->setText(u"стан"_qs);

    press(form->BitBtn4);

    QCOMPARE(boxes->log(), QStringList{u"dialog: No Microsoft Excel"_qs});
    QCOMPARE(sheets->log(), log);
    QCOMPARE(PrintOpen, printOpen);
    QCOMPARE(form->Label21->text(), u"стан"_qs);
    QVERIFY(!form->ExcelApplication1.Connected());
    QVERIFY(testsupport::settled(form.get())); // a reload would come from the event loop
    QCOMPARE(control->count(lines::DOWSPPL), 0);
    QCOMPARE(form->Edit2->text(), typed.payer);
    QCOMPARE(form->ComboBox3->text(), typed.debit);
    QCOMPARE(form->Memo1->toPlainText(), typed.memo);
    QCOMPARE(sheets->log(), log);
}

void TestPayOrderPrint::openPrintFails_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("workbook");
    QTest::addColumn<bool>("worksheet");

    const QString connect = u"connect Application: new"_qs;
    const QStringList setUp = setUpLog(path, QString());
    QTest::newRow("template missing") << Prepare([](FakeSpreadsheet &) {
    }) << QStringList{connect, setUp.at(0), setUp.at(1) + u" !! '"_qs + path + u"' could not be found."_qs}
                                      << false << false;
    QTest::newRow("no sheet Tivan")
        << Prepare([this](FakeSpreadsheet &) { addTemplate({u"Аркуш1"_qs}); })
        << QStringList{connect, setUp.at(0), setUp.at(1), setUp.at(2),
                       u"Application.Worksheets.Item(\"Tivan\") !! Subscript out of range: no sheet \"Tivan\" in "
                       u"Mivanta.xls"_qs}
        << true << false;
    const QStringList written = writes(expectedCells(OrderTexts{}));
    QTest::newRow("a cell write") << Prepare([this](FakeSpreadsheet &s) {
        addTemplate();
        s.failNext(u"Worksheet.Cells.Item(11,7).Value:="_qs, u"Аркуш захищено"_qs);
    }) << QStringList{connect} + setUp + written.mid(0, 6) + QStringList{written.at(6) + u" !! Аркуш захищено"_qs}
                                  << true << true;
}

// A failure after the connect ends the handler at the failing step, shown in
// the default error box; nothing done before it is undone, and the print
// stays open.
void TestPayOrderPrint::openPrintFails()
{
    QFETCH(Prepare, prepare);
    QFETCH(QStringList, log);
    QFETCH(bool, workbook);
    QFETCH(bool, worksheet);
    prepare(*sheets);
    QVERIFY(open());
    fill(OrderTexts{});

    press(form->BitBtn4);

    QCOMPARE(sheets->log(), log);
    QCOMPARE(boxes->log(), QStringList{u"error: "_qs + log.last().section(u" !! "_qs, 1)});
    QCOMPARE(PrintOpen, 1);
    // Shown, and the status line set, only by a set-up that got that far.
    const bool shown = log.contains(u"Application.Visible:=true"_qs);
    QCOMPARE(sheets->visible(), shown);
    QCOMPARE(form->Label21->text(), shown ? QString() : u"Excel"_qs);
    QCOMPARE(sheets->caption(), Caption);
    QVERIFY(form->ExcelApplication1.Connected());
    QCOMPARE(form->ExcelWorkbook1.Connected(), workbook);
    QCOMPARE(form->ExcelWorksheet1.Connected(), worksheet);
}

void TestPayOrderPrint::closePrint_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<bool>("openPrint");
    QTest::addColumn<QStringList>("log");

    const QStringList quit{u"Application.Quit"_qs, u"release Application"_qs};
    QTest::newRow("after Open print") << Prepare([](FakeSpreadsheet &) {}) << true
                                      << QStringList{u"release "_qs + Sheet, u"release [Mivanta.xls]"_qs} + quit;
    QTest::newRow("nothing connected, no application running")
        << Prepare([](FakeSpreadsheet &) {}) << false << QStringList{u"connect Application: new"_qs} + quit;
    // The print of a window closed without Close print, say.
    QTest::newRow("nothing connected, the application running") << Prepare([](FakeSpreadsheet &) {
        spreadsheet::TExcelApplication other;
        other.setVisible(true);
    }) << false << QStringList{u"connect Application: running"_qs} + quit;
}

// Close print releases the sheet and the workbook, tells the application to
// quit (reaching it first when this window holds none), releases it and closes
// the print: the next Open print starts from the beginning.
void TestPayOrderPrint::closePrint()
{
    QFETCH(Prepare, prepare);
    QFETCH(bool, openPrint);
    QFETCH(QStringList, log);
    addTemplate();
    prepare(*sheets);
    QVERIFY(open());
    if (openPrint) {
        press(form->BitBtn4);
        QCOMPARE(PrintOpen, 1);
    } else {
        PrintOpen = 1;
    }
    sheets->clearLog();

    press(form->BitBtn5);

    QCOMPARE(sheets->log(), log);
    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(PrintOpen, 0);
    QVERIFY(!sheets->running());
    QVERIFY(!form->ExcelApplication1.Connected() && !form->ExcelWorkbook1.Connected()
            && !form->ExcelWorksheet1.Connected());

    sheets->clearLog();
    fill(OrderTexts{});
    press(form->BitBtn4);
    QCOMPARE(sheets->log().mid(0, 8), QStringList{u"connect Application: new"_qs} + setUpLog(path, QString()));
    QCOMPARE(PrintOpen, 1);
}

void TestPayOrderPrint::closePrintFails_data()
{
    QTest::addColumn<bool>("openPrint");
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<QStringList>("log");

    const QString busy = u"Excel is busy"_qs;
    QTest::newRow("Quit fails") << true << Prepare([busy](FakeSpreadsheet &s) {
        s.failNext(u"Application.Quit"_qs, busy);
    }) << QStringList{u"release "_qs + Sheet, u"release [Mivanta.xls]"_qs, u"Application.Quit !! "_qs + busy};
    QTest::newRow("no spreadsheet application") << false << Prepare([](FakeSpreadsheet &s) { s.setInstalled(false); })
                                                << QStringList{u"connect Application !! "_qs + NotInstalled};
}

// A failing step of Close print leaves the later ones undone: the print stays
// open, and the error is the default error box's, not "No Microsoft Excel".
void TestPayOrderPrint::closePrintFails()
{
    QFETCH(bool, openPrint);
    QFETCH(Prepare, prepare);
    QFETCH(QStringList, log);
    addTemplate();
    QVERIFY(open());
    if (openPrint)
        press(form->BitBtn4);
    PrintOpen = 1;
    prepare(*sheets);
    sheets->clearLog();

    press(form->BitBtn5);

    QCOMPARE(sheets->log(), log);
    QCOMPARE(boxes->log(), QStringList{u"error: "_qs + log.last().section(u" !! "_qs, 1)});
    QCOMPARE(PrintOpen, 1);
    QVERIFY(!form->ExcelWorkbook1.Connected() && !form->ExcelWorksheet1.Connected());
    QCOMPARE(form->ExcelApplication1.Connected(), openPrint);
    QCOMPARE(sheets->running(), openPrint);
}

// Closing the window after Open print leaves the application open and shown
// with the filled template, and the print open; the next window's Open print
// only writes, into the same template.
void TestPayOrderPrint::printOpenOutlivesTheWindow()
{
    addTemplate();
    QVERIFY(open());
    fill(OrderTexts{});
    press(form->BitBtn4);
    sheets->clearLog();

    form.reset();

    QCOMPARE(sheets->log(),
             (QStringList{u"release "_qs + Sheet, u"release [Mivanta.xls]"_qs, u"release Application"_qs}));
    QCOMPARE(PrintOpen, 1);
    QVERIFY(sheets->running());
    QVERIFY(sheets->visible());

    QVERIFY(open());
    OrderTexts second;
    second.number = u"18"_qs;
    second.payee = u"Водоканал"_qs;
    fill(second);
    form->Label21->setText(u"стан"_qs);

    press(form->BitBtn4);

    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(sheets->log(),
             (QStringList{u"connect Application: running"_qs, u"Application.Workbooks.Count -> 1"_qs,
                          u"Application.Workbooks.Item(1) -> [Mivanta.xls]"_qs, u"[Mivanta.xls].FullName -> "_qs + path,
                          u"[Mivanta.xls].Worksheets.Item(\"Tivan\") -> "_qs + Sheet}
              + writes(expectedCells(second))));
    QCOMPARE(form->Label21->text(), u"стан"_qs);
    QCOMPARE(sheets->applicationsStarted(), 1);

    sheets->clearLog();
    press(form->BitBtn5);
    QCOMPARE(sheets->log(), (QStringList{u"release "_qs + Sheet, u"release [Mivanta.xls]"_qs, u"Application.Quit"_qs,
                                         u"release Application"_qs}));
    QCOMPARE(PrintOpen, 0);
}

void TestPayOrderPrint::laterWindowFindsTheTemplate_data()
{
    QTest::addColumn<Prepare>("before");  // before the first window's print
    QTest::addColumn<Prepare>("between"); // after its window closed
    QTest::addColumn<QStringList>("log"); // of the later window's Open print, up to its writes

    const Prepare nothing = [](FakeSpreadsheet &) {};
    const QString other = u"/srv/звіти/Other.xls"_qs;
    QTest::newRow("another workbook opened before the template")
        << Prepare([other](FakeSpreadsheet &s) {
               s.addFile(other, {u"Tivan"_qs});
               spreadsheet::TExcelApplication app;
               app.WorkbooksOpen(spreadsheet::OpenArguments(other));
           })
        << nothing
        << QStringList{u"connect Application: running"_qs,
                       u"Application.Workbooks.Count -> 2"_qs,
                       u"Application.Workbooks.Item(1) -> [Other.xls]"_qs,
                       u"[Other.xls].FullName -> "_qs + other,
                       u"release [Other.xls]"_qs,
                       u"Application.Workbooks.Item(2) -> [Mivanta.xls]"_qs,
                       u"[Mivanta.xls].FullName -> "_qs + path,
                       u"[Mivanta.xls].Worksheets.Item(\"Tivan\") -> "_qs + Sheet};
    // The template is gone with the application: the print starts over, and
    // reads D2 afresh.
    QTest::newRow("the user closed the application")
        << nothing << Prepare([](FakeSpreadsheet &s) { s.closeApplication(); })
        << QStringList{u"connect Application: new"_qs, u"Application.Workbooks.Count -> 0"_qs}
               + setUpLog(path, QString());
}

// The print is open but the window holds no sheet: Open print attaches to the
// template's sheet in the running application rather than letting the sheet
// component connect to a stray new workbook, where the texts would be lost.
void TestPayOrderPrint::laterWindowFindsTheTemplate()
{
    QFETCH(Prepare, before);
    QFETCH(Prepare, between);
    QFETCH(QStringList, log);
    addTemplate();
    before(*sheets);
    QVERIFY(open());
    press(form->BitBtn4);
    QCOMPARE(PrintOpen, 1);
    form.reset();
    between(*sheets);

    QVERIFY(open());
    OrderTexts later;
    later.number = u"18"_qs;
    fill(later);
    form->Label21->setText(u"стан"_qs);

    press(form->BitBtn4);

    QVERIFY(boxes->shown.isEmpty());
    QCOMPARE(sheets->log(), log + writes(expectedCells(later)));
    QCOMPARE(form->Label21->text(), log.contains(u"Application.Visible:=true"_qs) ? QString() : u"стан"_qs);
    QCOMPARE(sheets->cell(path, u"Tivan"_qs, 2, 4).toString(), u"18"_qs);
    QCOMPARE(PrintOpen, 1);
}

void TestPayOrderPrint::failedSetUpIsNotWrittenPast_data()
{
    QTest::addColumn<QStringList>("sheetsFirst");
    QTest::addColumn<QStringList>("log"); // of the second Open print

    // Missing at first, then put in place: the second press sets the print up.
    QTest::newRow("template missing, then there")
        << QStringList{}
        << QStringList{u"Application.Workbooks.Count -> 0"_qs} + setUpLog(path, QString())
               + writes(expectedCells(OrderTexts{}));
    // The template is open but has no "Tivan": the second press fails alike.
    const QString error = u"Subscript out of range: no sheet \"Tivan\" in Mivanta.xls"_qs;
    QTest::newRow("no sheet Tivan") << QStringList{u"Аркуш1"_qs}
                                    << QStringList{u"Application.Workbooks.Count -> 1"_qs,
                                                   u"Application.Workbooks.Item(1) -> [Mivanta.xls]"_qs,
                                                   u"[Mivanta.xls].FullName -> "_qs + path,
                                                   u"[Mivanta.xls].Worksheets.Item(\"Tivan\") !! "_qs + error,
                                                   u"release [Mivanta.xls]"_qs};
}

// A set-up that failed left the print open without a sheet in this window; the
// next Open print must not write into a stray workbook either.
void TestPayOrderPrint::failedSetUpIsNotWrittenPast()
{
    QFETCH(QStringList, sheetsFirst);
    QFETCH(QStringList, log);
    if (!sheetsFirst.isEmpty())
        addTemplate(sheetsFirst);
    QVERIFY(open());
    fill(OrderTexts{});
    press(form->BitBtn4);
    QCOMPARE(boxes->texts(RecordingMessageBoxes::Kind::ErrorBox).size(), 1);
    QCOMPARE(PrintOpen, 1);
    if (sheetsFirst.isEmpty())
        addTemplate();
    boxes->clear();
    sheets->clearLog();

    press(form->BitBtn4);

    QCOMPARE(sheets->log(), log);
    QCOMPARE(boxes->shown.size(), log.filter(u" !! "_qs).size());
    QCOMPARE(sheets->openWorkbooks(), QStringList{u"Mivanta.xls"_qs});
    QCOMPARE(PrintOpen, 1);
}

void TestPayOrderPrint::closedByTheUserStartsOver_data()
{
    QTest::addColumn<Prepare>("close");
    QTest::addColumn<QString>("connect");
    QTest::newRow("the template's workbook")
        << Prepare([this](FakeSpreadsheet &s) { s.closeWorkbook(path); }) << u"connect Application: running"_qs;
    QTest::newRow("the whole application")
        << Prepare([](FakeSpreadsheet &s) { s.closeApplication(); }) << u"connect Application: new"_qs;
}

// The user closed what the print had set up, and Open print is pressed again:
// the sheet this window holds is gone, so the template is opened again as for
// a first print, and the texts go there; no error is shown.
void TestPayOrderPrint::closedByTheUserStartsOver()
{
    QFETCH(Prepare, close);
    QFETCH(QString, connect);
    addTemplate();
    QVERIFY(open());
    fill(OrderTexts{});
    press(form->BitBtn4);
    QCOMPARE(PrintOpen, 1);
    close(*sheets);
    OrderTexts second;
    second.number = u"18"_qs;
    second.payer = u"Ліцей № 3"_qs;
    fill(second);
    form->Label21->setText(u"стан"_qs);
    sheets->clearLog();

    press(form->BitBtn4);

    QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->log().join(u'\n')));
    const QStringList written = writes(expectedCells(second));
    const QStringList startOver{written.first() + u" !! The object invoked has disconnected from its clients."_qs,
                                u"release "_qs + Sheet, u"release [Mivanta.xls]"_qs, u"release Application"_qs,
                                connect};
    QCOMPARE(sheets->log(), startOver + setUpLog(path, QString()) + written);
    QCOMPARE(templateCells(expectedCells(second)), textsOf(expectedCells(second)));
    QCOMPARE(form->Label21->text(), QString());
    QCOMPARE(PrintOpen, 1);
    QCOMPARE(sheets->openWorkbooks(), QStringList{u"Mivanta.xls"_qs});
}

QTEST_MAIN(TestPayOrderPrint)
#include "tst_payorder_print.moc"
