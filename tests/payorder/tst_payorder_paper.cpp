// The payment order window's printed form: "Друк…" (Ctrl+P) and "Зберегти
// PDF…" (Ctrl+Shift+S) draw the order on screen as a payment instruction, its
// texts as the window holds them, the signers from the server (the payer's own
// where it has them, the institution's otherwise), with no office
// involved and the order on screen left as it is. Dialogs are answered by a
// recording stand-in, and by driving the real file and print dialogs.
#include "OfficeScript.h"

#include <payorder/PrintDialogs.h>
#include <payorder/TFormPayOrder.h>
#include <record/Amount.h>
#include <support/FakeControl.h>
#include <support/FakeSpreadsheet.h>
#include <support/PdfText.h>
#include <support/RecordingMessageBoxes.h>
#include <support/Settled.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace lines = record::lines;

namespace {

const QString Institution =
    u"Централізована бухгалтерія:Савчук Олена Миколаївна:2934801562:Гнатюк Тетяна Петрівна:3017205846:35413001002567:43950112"_qs;

// Answers the print and file dialogs as a person would: with the file given,
// or by cancelling when it is empty. The printer is pointed at that file.
class RecordingPrintDialogs : public payorder::PrintDialogs {
public:
    RecordingPrintDialogs() { install(this); }
    ~RecordingPrintDialogs() override { install(nullptr); }

    QString answer;
    QStringList proposed; // by either dialog, in order
    int printerDialogs = 0;

    bool choosePrinter(QWidget *, QPrinter &printer, const QString &proposedFile) override
    {
        ++printerDialogs;
        proposed << proposedFile;
        if (answer.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer);
        return true;
    }
    QString choosePdfFile(QWidget *, const QString &offered) override
    {
        proposed << offered;
        return answer;
    }
};

enum class Command { Print, SavePdf };

} // namespace

Q_DECLARE_METATYPE(Command)

class TestPayOrderPaper : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pageHoldsTheWindowsTexts_data();
    void pageHoldsTheWindowsTexts();
    void signedAsThePayerSigns_data();
    void signedAsThePayerSigns();
    void twoCopiesOnOnePage();
    void proposedFileName_data();
    void proposedFileName();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void cutTextsAskFirst_data();
    void cutTextsAskFirst();
    void refusedOrderAsksFirst_data();
    void refusedOrderAsksFirst();
    void unwritableFileShowsItsName();
    void realFileDialogLeavesTheOrderAsItIs();
    void realPrintDialogOffersTheSameFile();
    void newControlsInFreeSpaceAfterTheOthers();

private:
    bool open();
    void press(Command command);
    // Every text the page must show: the controls' texts and the signers.
    QStringList windowTexts() const;

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeControl> fake;
    std::unique_ptr<OfficeScript> office;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<RecordingPrintDialogs> dialogs;
    std::unique_ptr<spreadsheet::FakeSpreadsheet> spreadsheet;
    std::unique_ptr<TFormPayOrder> form;
};

void TestPayOrderPaper::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

void TestPayOrderPaper::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    fake = std::make_unique<FakeControl>();
    fake->install();
    boxes = std::make_unique<RecordingMessageBoxes>();
    dialogs = std::make_unique<RecordingPrintDialogs>();
    // Any road to an office goes through the spreadsheet automation: this
    // stand-in records whether one was taken.
    spreadsheet = std::make_unique<spreadsheet::FakeSpreadsheet>();
    spreadsheet->install();
    office = std::make_unique<OfficeScript>();
    OfficeScript &o = *office;
    o.numbers[u"2026"_qs] = QStringList{u"1"_qs, u"2"_qs};
    // An order a bank would take: every code, bank code and IBAN valid.
    o.orders[u"2026:2"_qs] = StoredOrder{
        u"01.02.2026:Ліцей № 1 Коростенської міської ради:02141561:ДКСУ, м. Київ:820172:UA938201720000026007233566001:26390.11"_qs,
        u"ТОВ «Житомиргаз збут»:39588280:02141561:АТ «Ощадбанк»:300465:UA503004650000026001234567890:Двадцять шість тисяч триста дев'яносто гривень 11 копійок"_qs,
        u"Оплата за природний газ за грудень 2025 р.:згідно з рахунком № 1403:у т.ч. ПДВ 20% - 4398.35 грн"_qs};
    o.answer(*fake);
    fake->respond(lines::USW, [](const FakeControl::Call &) { return Institution; });
}

void TestPayOrderPaper::cleanup()
{
    form.reset();
    spreadsheet.reset();
    dialogs.reset();
    boxes.reset();
    fake.reset();
    office.reset();
    dir.reset();
}

// Shows the window with order 2 loaded; the log then starts empty.
bool TestPayOrderPaper::open()
{
    form = std::make_unique<TFormPayOrder>();
    if (!showAndLoadTheProposal(*form, *fake))
        return false;
    form->ComboBox1->setText(u"2"_qs);
    form->ComboBox1Click();
    // The marks beside the bank codes ask for the banks' names a moment after
    // the order is shown: settled first, so that the log holds only what a
    // command asks. (This server holds no bank directory: one question.)
    if (!QTest::qWaitFor([this] { return fake->count(lines::BNKN) == 1; }))
        return false;
    fake->clearLog();
    return form->Edit2->text() == u"Ліцей № 1 Коростенської міської ради"_qs;
}

void TestPayOrderPaper::press(Command command)
{
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    if (command == Command::Print)
        QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
    else
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
}

QStringList TestPayOrderPaper::windowTexts() const
{
    QStringList texts{
        form->ComboBox1->text(), form->Edit1->text(),     form->Edit2->text(),           form->ComboBox2->text(),
        form->Edit3->text(),     form->Edit4->text(),     form->ComboBox3->text(),       form->Edit6->text(),
        form->Edit7->text(),     form->ComboBox4->text(), form->Edit10->text(),          form->Edit8->text(),
        form->ComboBox5->text(), form->Edit11->text(),    u"Савчук Олена Миколаївна"_qs, u"Гнатюк Тетяна Петрівна"_qs};
    texts << form->Memo1->toPlainText().split(u'\n');
    texts.removeAll(QString());
    return texts;
}

// The page is the window's, not the stored order's: edits not yet saved, an
// emptied field, a fourth line of the purpose that a save would not keep.
void TestPayOrderPaper::pageHoldsTheWindowsTexts_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("edited");
    QTest::newRow("print, as loaded") << Command::Print << false;
    QTest::newRow("print, edited") << Command::Print << true;
    QTest::newRow("PDF, as loaded") << Command::SavePdf << false;
    QTest::newRow("PDF, edited") << Command::SavePdf << true;
}

void TestPayOrderPaper::pageHoldsTheWindowsTexts()
{
    QFETCH(Command, command);
    QFETCH(bool, edited);
    QVERIFY(open());
    if (edited) {
        form->Edit2->setText(u"Гімназія № 3 «Ґердан» (нова назва)"_qs);
        form->Edit3->setText(QString());
        form->Edit6->setText(u"1000000.01"_qs);
        form->Memo1->setPlainText(u"Перший рядок\nдругий рядок\nтретій рядок\nчетвертий, їжак і ґудзик"_qs);
        fake->clearLog();
    }
    const QStringList expected = windowTexts();
    dialogs->answer = dir->filePath(u"order.pdf"_qs);
    press(command);

    QString error;
    QCOMPARE(pdftest::pages(dialogs->answer, &error), 1);
    const QString text = pdftest::text(dialogs->answer, 0, &error);
    QVERIFY2(!text.isNull(), qPrintable(error));
    const QString page = pdftest::squeezed(text);
    QVERIFY(page.contains(pdftest::squeezed(u"ПЛАТІЖНА ІНСТРУКЦІЯ № 2"_qs)));
    for (const QString &value : expected) {
        // A sum is printed as people read it ("26 390,11").
        const auto amount = record::Amount::parse(value);
        const QString printed = amount && value.contains(u'.') ? amount->display() : value;
        QVERIFY2(page.contains(pdftest::squeezed(printed)), qPrintable(value + u" is not on the page:\n"_qs + text));
    }
    // Only the signers (the payer's own, none here, then the institution's)
    // and whether the year has a budget accounts list (for what a bank would
    // refuse) were asked for and the print recorded: nothing was loaded
    // again, no office reached.
    QCOMPARE(fake->linesRun(), (QStringList{lines::PLWPS, lines::USW, lines::BUDN, lines::DOPRN}));
    QCOMPARE(fake->calls.first().p0, u"02141561"_qs);
    QCOMPARE(spreadsheet->log(), QStringList());
    QCOMPARE(form->Edit2->text(), expected.at(2));
    QCOMPARE(boxes->log(), QStringList());
    QVERIFY(form->Label21->text().contains(command == Command::SavePdf ? dialogs->answer : u"№ 2"_qs));
}

// The payer's own head and chief accountant where the payer directory
// names them, each on its own, the institution's otherwise; the payer is
// the one the window shows.
void TestPayOrderPaper::signedAsThePayerSigns_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("own"); // what the payer directory gives for the payer
    QTest::addColumn<QStringList>("signers");
    QTest::addColumn<bool>("institutionAsked"); // only for a signature the payer leaves to it
    QTest::newRow("print, both its own") << Command::Print << u"02141561:Іваненко Іван:Петренко Ольга"_qs
                                         << QStringList{u"Іваненко Іван"_qs, u"Петренко Ольга"_qs} << false;
    QTest::newRow("PDF, its own head only") << Command::SavePdf << u"02141561:Іваненко Іван:"_qs
                                            << QStringList{u"Іваненко Іван"_qs, u"Гнатюк Тетяна Петрівна"_qs} << true;
    QTest::newRow("PDF, none of its own")
        << Command::SavePdf << QString() << QStringList{u"Савчук Олена Миколаївна"_qs, u"Гнатюк Тетяна Петрівна"_qs}
        << true;
}

void TestPayOrderPaper::signedAsThePayerSigns()
{
    QFETCH(Command, command);
    QFETCH(QString, own);
    QFETCH(QStringList, signers);
    QFETCH(bool, institutionAsked);
    fake->respond(lines::PLWPS,
                  [own](const FakeControl::Call &call) { return call.p0 == u"02141561"_qs ? own : QString(); });
    QVERIFY(open());
    dialogs->answer = dir->filePath(u"order.pdf"_qs);
    press(command);

    const QString page = pdftest::squeezed(pdftest::text(dialogs->answer));
    const QStringList everyone{u"Іваненко Іван"_qs, u"Петренко Ольга"_qs, u"Савчук Олена Миколаївна"_qs,
                               u"Гнатюк Тетяна Петрівна"_qs};
    for (const QString &name : everyone)
        QVERIFY2(page.contains(pdftest::squeezed(name)) == signers.contains(name), qPrintable(name));
    QStringList asked;
    for (const FakeControl::Call &call : fake->calls) {
        if (call.line == lines::PLWPS)
            asked << call.p0;
    }
    QCOMPARE(asked, QStringList{u"02141561"_qs});
    QCOMPARE(fake->count(lines::USW), institutionAsked ? 1 : 0);
}

void TestPayOrderPaper::twoCopiesOnOnePage()
{
    QVERIFY(open());
    form->CheckBox1->setChecked(true);
    for (const Command command : {Command::Print, Command::SavePdf}) {
        dialogs->answer = dir->filePath(command == Command::Print ? u"printed.pdf"_qs : u"saved.pdf"_qs);
        press(command);
        QCOMPARE(pdftest::pages(dialogs->answer), 1);
        const QString page = pdftest::squeezed(pdftest::text(dialogs->answer));
        QCOMPARE(page.count(pdftest::squeezed(form->Edit7->text())), 2);
    }
}

void TestPayOrderPaper::proposedFileName_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("fileName");
    for (const Command command : {Command::SavePdf, Command::Print}) {
        const char *name = command == Command::Print ? "print" : "PDF";
        QTest::addRow("%s, a number", name) << command << u"2"_qs << u"Платіжна-2026-2.pdf"_qs;
        QTest::addRow("%s, a number with a slash", name) << command << u"7/1"_qs << u"Платіжна-2026-7-1.pdf"_qs;
    }
}

// Both commands offer the same file in the same folder: "Зберегти PDF…" in
// its file dialog, "Друк…" for printing into a file.
void TestPayOrderPaper::proposedFileName()
{
    QFETCH(Command, command);
    QFETCH(QString, number);
    QFETCH(QString, fileName);
    QVERIFY(open());
    form->ComboBox1->setText(number);
    press(command);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(dialogs->proposed, QStringList{QDir(documents).filePath(fileName)});
    QCOMPARE(dialogs->printerDialogs, command == Command::Print ? 1 : 0);
}

void TestPayOrderPaper::cancelWritesNothing_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("print") << Command::Print;
    QTest::newRow("PDF") << Command::SavePdf;
}

void TestPayOrderPaper::cancelWritesNothing()
{
    QFETCH(Command, command);
    QVERIFY(open());
    const QString status = form->Label21->text();
    dialogs->answer.clear();
    press(command);
    QCOMPARE(dialogs->proposed.size(), 1);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(boxes->log(), QStringList());
    QCOMPARE(form->Label21->text(), status);
}

// Texts the form cannot hold whole even at its least size: the window names
// them and asks before any dialog; "no" prints nothing, "yes" prints them cut.
void TestPayOrderPaper::cutTextsAskFirst_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("yes");
    QTest::newRow("print, no") << Command::Print << false;
    QTest::newRow("print, yes") << Command::Print << true;
    QTest::newRow("PDF, no") << Command::SavePdf << false;
    QTest::newRow("PDF, yes") << Command::SavePdf << true;
}

void TestPayOrderPaper::cutTextsAskFirst()
{
    QFETCH(Command, command);
    QFETCH(bool, yes);
    QVERIFY(open());
    const QString longText = u"Ґрунтовний ремонт їдальні "_qs.repeated(400);
    form->Edit2->setText(longText);
    form->Edit10->setText(longText);
    const QString status = form->Label21->text();
    dialogs->answer = dir->filePath(u"order.pdf"_qs);
    boxes->answerNext(yes);
    press(command);

    const QString action = command == Command::Print ? u"Друкувати все одно?"_qs : u"Зберегти PDF все одно?"_qs;
    QCOMPARE(boxes->log(), QStringList{u"question: Текст, що не вміститься на бланку навіть найдрібнішим шрифтом, "
                                       u"буде обрізано («…»): назва платника, банк отримувача.\n"_qs
                                       + action});
    QCOMPARE(dialogs->proposed.size(), yes ? 1 : 0);
    QCOMPARE(QFile::exists(dialogs->answer), yes);
    QCOMPARE(form->Label21->text() == status, !yes);
    if (yes) {
        const QString page = pdftest::text(dialogs->answer);
        QCOMPARE(page.count(QChar(0x2026)), 2);
        QVERIFY2(page.contains(u"Ґрунтовний ремонт їдальні"_qs), qPrintable(page));
    }
    // The window keeps its texts whole.
    QCOMPARE(form->Edit2->text(), longText);
}

// An order a bank would refuse: the window says why and asks before any
// dialog; "no" prints nothing and records nothing.
void TestPayOrderPaper::refusedOrderAsksFirst_data() { cutTextsAskFirst_data(); }

void TestPayOrderPaper::refusedOrderAsksFirst()
{
    QFETCH(Command, command);
    QFETCH(bool, yes);
    QVERIFY(open());
    form->Memo1->clear();
    form->Edit6->setText(u"12,3,4"_qs);
    const QString status = form->Label21->text();
    dialogs->answer = dir->filePath(u"order.pdf"_qs);
    boxes->answerNext(yes);
    fake->clearLog();
    press(command);

    const QString action = command == Command::Print ? u"Друкувати все одно?"_qs : u"Зберегти PDF все одно?"_qs;
    QCOMPARE(boxes->log(), QStringList{u"question: Банк не прийме цього доручення: сума «12,3,4» — не число; "
                                       u"порожнє призначення платежу.\n"_qs
                                       + action});
    QCOMPARE(dialogs->proposed.size(), yes ? 1 : 0);
    QCOMPARE(QFile::exists(dialogs->answer), yes);
    QCOMPARE(form->Label21->text() == status, !yes);
    QCOMPARE(fake->count(lines::DOPRN), yes ? 1 : 0);
}

void TestPayOrderPaper::unwritableFileShowsItsName()
{
    QVERIFY(open());
    QFile blocker(dir->filePath(u"not-a-folder"_qs)); // a file's path as a folder fails even for root
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    dialogs->answer = blocker.fileName() + u"/order.pdf"_qs;
    const QString status = form->Label21->text();
    press(Command::SavePdf);
    const QStringList errors = boxes->texts(RecordingMessageBoxes::Kind::ErrorBox);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(u"Не вдалося"_qs) && errors.first().contains(dialogs->answer),
             qPrintable(errors.first()));
    QCOMPARE(form->Label21->text(), status);
}

// The real file dialog comes and goes: when it closes, the order on screen
// is not loaded again over the edits it was printed with.
void TestPayOrderPaper::realFileDialogLeavesTheOrderAsItIs()
{
    dialogs.reset(); // the real dialogs
    QVERIFY(open());
    const QString edited = u"Ліцей № 1 (ще не записано)"_qs;
    form->Edit2->setText(edited);
    fake->clearLog();
    const QString file = dir->filePath(u"chosen.pdf"_qs);
    bool answered = false;
    QTimer::singleShot(0, this, [&]() {
        QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto rejectOnFailure = qScopeGuard([dialog]() { dialog->reject(); });
        QCOMPARE(dialog->selectedFiles().value(0).section(u'/', -1), u"Платіжна-2026-2.pdf"_qs);
        dialog->selectFile(file);
        rejectOnFailure.dismiss();
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept(), as its Save button does
        answered = true;
    });
    press(Command::SavePdf);
    QVERIFY(answered);
    QTRY_VERIFY(QFile::exists(file));
    // The focus comes back to the window, as a window manager gives it back
    // (the offscreen platform does not by itself); an activation would load
    // the order here.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QVERIFY(testsupport::settled(form.get()));
    QCOMPARE(form->Edit2->text(), edited);
    QCOMPARE(fake->linesRun(), (QStringList{lines::PLWPS, lines::USW, lines::BUDN, lines::DOPRN}));
    QVERIFY(pdftest::squeezed(pdftest::text(file)).contains(pdftest::squeezed(edited)));
}

// The real print dialog: printing into a file offers the file "Зберегти
// PDF…" offers, and the printer chosen at first is still the system's own
// where it has one.
void TestPayOrderPaper::realPrintDialogOffersTheSameFile()
{
    dialogs.reset(); // the real dialogs
    QVERIFY(open());
    const QString expected =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(u"Платіжна-2026-2.pdf"_qs);
    bool answered = false;
    QTimer::singleShot(0, this, [&]() {
        QTRY_VERIFY(qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()));
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        auto rejectOnFailure = qScopeGuard([dialog]() { dialog->reject(); });
        auto *file = dialog->findChild<QLineEdit *>(u"filename"_qs);
        auto *printers = dialog->findChild<QComboBox *>(u"printers"_qs);
        QVERIFY(file && printers);
        QCOMPARE(file->text(), expected);
        // "Print to File (PDF)" is the last item; a real printer comes before it.
        const bool systemPrinter = !QPrinterInfo::defaultPrinterName().isEmpty();
        QCOMPARE(printers->currentIndex() == printers->count() - 1, !systemPrinter);
        rejectOnFailure.dismiss();
        dialog->reject();
        answered = true;
    });
    press(Command::Print);
    QVERIFY(answered);
    QCOMPARE(fake->count(lines::DOPRN), 0);
}

void TestPayOrderPaper::newControlsInFreeSpaceAfterTheOthers()
{
    form = std::make_unique<TFormPayOrder>();
    const QList<QWidget *> added{form->CheckBox1, form->BitBtn6, form->BitBtn7};
    const QRect client(QPoint(0, 0), form->size());
    for (QWidget *control : added) {
        QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
        for (QWidget *other : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (added.contains(other) || !other->isVisibleTo(form.get()))
                continue;
            QVERIFY2(!control->geometry().intersects(other->geometry()),
                     qPrintable(control->objectName() + u" covers "_qs + other->objectName() + u' '
                                + (qobject_cast<QLabel *>(other) ? qobject_cast<QLabel *>(other)->text() : QString())));
        }
    }
    // The tab order of the window's own controls stays; the new ones follow them.
    const QList<QWidget *> order{form->ComboBox1, form->ComboBox7, form->Edit1,     form->Edit2,     form->ComboBox2,
                                 form->Edit3,     form->Edit4,     form->ComboBox3, form->Edit6,     form->Edit7,
                                 form->ComboBox4, form->Edit10,    form->Edit8,     form->ComboBox5, form->Edit11,
                                 form->Memo1,     form->ComboBox6, form->BitBtn1,   form->BitBtn3,   form->BitBtn4,
                                 form->BitBtn5,   form->BitBtn2,   form->CheckBox1, form->BitBtn6,   form->BitBtn7,
                                 form->BitBtn9,   form->BitBtn8};
    QList<QWidget *> chain;
    QWidget *w = form->ComboBox1;
    do {
        if (order.contains(w) && !chain.contains(w))
            chain << w;
        w = w->nextInFocusChain();
    } while (w != form->ComboBox1);
    QCOMPARE(chain, order);
}

QTEST_MAIN(TestPayOrderPaper)
#include "tst_payorder_paper.moc"
