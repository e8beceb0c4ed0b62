/*
 * Drives the institution window by mouse and keyboard and checks both what its seven boxes show
 * and what reaches the database control. init() installs a recording control and message boxes
 * before it creates the window, so even a call made on opening would be logged. The tests pair the
 * boxes with the fields of a colon-separated record by position: storing joins them into P0,
 * loading splits the answer back into the boxes. Answers and failures have to be queued before the
 * click, since the command runs inside it. cleanup() destroys the window before the fakes.
 */
#include "DirectoryTestKit.h"

#include <directories/TFormKodUst.h>
#include <record/ServerLines.h>
#include <support/RecordingMessageBoxes.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QStandardPaths>

using namespace directorytest;
namespace lines = record::lines;

// The institution window driven through its controls, with a recording fake
// in place of the database control.
class TestInstitutionWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void opening_callsNothingAndFocusesStore();
    void store_data();
    void store();
    void load_data();
    void load();
    void load_failureLeavesTheBoxes();
    void load_longTextsShowTheirBeginning();
    void clear();
    void boxesRefuseTheSeparator();

private:
    // The order here is the order of the fields in the record, and fill() and the comparisons rely
    // on it. The list is built anew on each call, since init() replaces the form.
    QList<toolkit::TEdit *> edits() const
    {
        return {form->Edit1, form->Edit2, form->Edit3, form->Edit4, form->Edit5, form->Edit6, form->Edit7};
    }
    void fill(const QStringList &texts)
    {
        for (int i = 0; i < 7; ++i)
            edits().at(i)->setText(texts.at(i));
    }

    std::unique_ptr<FakeControl> fake;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<TFormKodUst> form;
};

namespace {

// In field order and without a colon in them, so joining and splitting gives the same seven back.
const QStringList details{QStringLiteral("Школа №5"),   QStringLiteral("Петренко П.П."),
                          QStringLiteral("1234567890"), QStringLiteral("Іваненко І.І."),
                          QStringLiteral("0987654321"), QStringLiteral("26001000123"),
                          QStringLiteral("02145678")};

} // namespace

void TestInstitutionWindow::init()
{
    fake = std::make_unique<FakeControl>();
    fake->install();
    boxes = std::make_unique<RecordingMessageBoxes>();
    form = std::make_unique<TFormKodUst>();
    QVERIFY(showActive(form.get()));
}

void TestInstitutionWindow::cleanup()
{
    form.reset();
    boxes.reset();
    fake.reset();
}

void TestInstitutionWindow::opening_callsNothingAndFocusesStore()
{
    QVERIFY(fake->log.isEmpty());
    QCOMPARE(boxTexts(edits()), QStringList(7, QString()));

    QStringList order;
    // Ten controls take part, so the eleventh step has to be back at BitBtn1, which proves that
    // the circle closes. The name is noted before Tab moves the focus on.
    for (int i = 0; i <= 10; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{QStringLiteral("BitBtn1"), QStringLiteral("BitBtn3"), QStringLiteral("Edit1"),
                                 QStringLiteral("Edit2"), QStringLiteral("Edit3"), QStringLiteral("Edit4"),
                                 QStringLiteral("Edit5"), QStringLiteral("Edit6"), QStringLiteral("Edit7"),
                                 QStringLiteral("BitBtn2"), QStringLiteral("BitBtn1")}));
}

void TestInstitutionWindow::store_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("record");

    // Seven empty fields still have six separators between them.
    QTest::newRow("right after opening") << QStringList(7, QString()) << QStringLiteral("::::::");
    QTest::newRow("seven values") << details << details.join(u':');
    QStringList noHeadCode = details;
    // Index 2 is Edit3. Its empty field must stay in the record as two colons in a row, or the
    // four values after it would move one box up.
    noHeadCode[2].clear();
    QTest::newRow("head's code empty") << noHeadCode
                                       << QStringLiteral("Школа №5:Петренко П.П.::Іваненко І.І.:0987654321:"
                                                         "26001000123:02145678");
}

void TestInstitutionWindow::store()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, record);
    fill(texts);

    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);

    // A command line: nothing is read after it.
    QCOMPARE(fake->log, (QStringList{QStringLiteral("P0:=") + record, QStringLiteral("Code:=") + lines::USR,
                                     QStringLiteral("ExecFlag:=1")}));
    QCOMPARE(boxTexts(edits()), texts);
    QVERIFY(boxes->shown.isEmpty());
}

void TestInstitutionWindow::load_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("seven values") << details.join(u':') << details;
    QStringList noHeadCode = details;
    noHeadCode[2].clear();
    QTest::newRow("empty inner field") << QStringList(noHeadCode).join(u':') << noHeadCode;
    QTest::newRow("nothing stored") << QString() << QStringList(7, QString());
    QTest::newRow("fewer fields") << QStringLiteral("Школа №5:Петренко П.П.")
                                  << (QStringList{QStringLiteral("Школа №5"), QStringLiteral("Петренко П.П.")}
                                      + QStringList(5, QString()));
}

void TestInstitutionWindow::load()
{
    QFETCH(QString, record);
    QFETCH(QStringList, expected);
    // Old text in the boxes makes the empty results meaningful: a box that loading skipped would
    // still show it.
    fill(QStringList(7, QStringLiteral("старе")));
    fake->queue(lines::USW, {record});

    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);

    QCOMPARE(fake->log, (QStringList{QStringLiteral("P0:="), QStringLiteral("Code:=") + lines::USW,
                                     QStringLiteral("ExecFlag:=1"), QStringLiteral("ReturnValue?")}));
    QCOMPARE(boxTexts(edits()), expected);
}

void TestInstitutionWindow::load_failureLeavesTheBoxes()
{
    fill(details);
    fake->failNext(lines::USW, QStringLiteral("сервер недоступний"));

    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);

    QCOMPARE(boxes->log(), QStringList{QStringLiteral("error: сервер недоступний")});
    QCOMPARE(boxTexts(edits()), details);
}

void TestInstitutionWindow::load_longTextsShowTheirBeginning()
{
    QStringList wide = details;
    wide[0] = QStringLiteral("Відділ освіти виконавчого комітету Білоцерківської міської ради Київської області");
    wide[5] = QStringLiteral("UA21305299000002600723356600112345678901234567890");
    fake->queue(lines::USW, {wide.join(u':')});

    QTest::mouseClick(form->BitBtn2, Qt::LeftButton);

    QCOMPARE(boxTexts(edits()), wide);
    for (const int i : {0, 5}) {
        toolkit::TEdit *box = edits().at(i);
        // The next check proves something only if the text is wider than the box. A line edit
        // scrolls to its cursor, so position 0 shows the beginning.
        QVERIFY(box->fontMetrics().horizontalAdvance(box->text()) > box->width());
        QVERIFY2(box->cursorPosition() == 0, qPrintable(box->objectName()));
    }
}

void TestInstitutionWindow::clear()
{
    fill(details);

    QTest::mouseClick(form->BitBtn3, Qt::LeftButton);

    QCOMPARE(boxTexts(edits()), QStringList(7, QString()));
    // Clearing concerns the boxes alone; the control is not called, so the stored record stays as
    // it was.
    QVERIFY(fake->log.isEmpty());
}

void TestInstitutionWindow::boxesRefuseTheSeparator()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Ко:д"));
    for (toolkit::TEdit *box : edits()) {
        // Typing leaves "АБ" and pasting adds "Код": the colon is dropped on both ways in, while
        // the text around it stays. A colon let through would shift the fields after it when the
        // record is split.
        typeInto(box, QStringLiteral("А:Б"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("АБКод"));
    }
}

QTEST_MAIN(TestInstitutionWindow)
#include "tst_institutionwindow.moc"
