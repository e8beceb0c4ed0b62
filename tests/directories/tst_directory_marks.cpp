// The marks in the payer, payee and institution windows: one beside every code,
// bank code and account box, in free space, following the box's text, never
// in the way of a save; and every account box wide enough for a whole IBAN.
#include "DirectoryTestKit.h"

#include <directories/TFormKodUst.h>
#include <record/ServerLines.h>
#include <support/RecordingMessageBoxes.h>
#include <support/WindowMarks.h>

#include <QPushButton>
#include <QStandardPaths>

using namespace directorytest;
using namespace windowmarks;
using checks::Kind;

// Lets addColumn<Kind> and QFETCH carry the verdict kind in the test data. The macro has to stand
// outside a namespace and before the first use.
Q_DECLARE_METATYPE(checks::Kind)

namespace {

// A whole IBAN of 29 characters, with the bank code in characters 5 to 10. The tests cut it to 28
// or 20 characters to get a faulty account.
const QString Treasury = u"UA848999980000031211811006076"_qs; // bank 899998

} // namespace

class TestDirectoryMarks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void everyAccountBoxShowsAWholeIban_data();
    void everyAccountBoxShowsAWholeIban();
    void typedTextIsMarked_data();
    void typedTextIsMarked();
    void marksStandInFreeSpace_data();
    void marksStandInFreeSpace();
    void lookedUpRecordIsMarked();
    void invalidDetailsAreSavedAfterYes();

private:
    // Returns the outcome instead of checking it, because a QVERIFY inside a helper would leave
    // only the helper and the test would run on. Callers wrap the call in QVERIFY.
    bool open(const QString &window);

    std::unique_ptr<FakeControl> fake;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<QWidget> form;
};

void TestDirectoryMarks::init()
{
    fake = std::make_unique<FakeControl>();
    fake->install();
    fake->setResultIntoP0(record::lines::PLRSP);
    boxes = std::make_unique<RecordingMessageBoxes>();
}

void TestDirectoryMarks::cleanup()
{
    // The window goes first, while the fake control and the message boxes it works with still
    // exist.
    form.reset();
    boxes.reset();
    fake.reset();
}

// "payer", "payee" or "institution", shown and active.
bool TestDirectoryMarks::open(const QString &window)
{
    if (window == QLatin1String("institution"))
        form = std::make_unique<TFormKodUst>();
    else
        form = createWindow(window);
    return showActive(form.get());
}

void TestDirectoryMarks::everyAccountBoxShowsAWholeIban_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    for (const char *window : {"payer", "payee"}) {
        for (const char *box : {"Edit5", "ComboBox2"})
            QTest::addRow("%s %s", window, box) << QString::fromLatin1(window) << QString::fromLatin1(box);
    }
    QTest::newRow("institution Edit6") << u"institution"_qs << u"Edit6"_qs;
}

void TestDirectoryMarks::everyAccountBoxShowsAWholeIban()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QVERIFY(open(window));
    QVERIFY(showsWholly(form->findChild<QWidget *>(box), Treasury));
}

void TestDirectoryMarks::typedTextIsMarked_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("toolTip");
    const QString shortIban = u"Помилка: IBAN: має бути 29 символів, зараз 28"_qs;
    for (const char *window : {"payer", "payee"}) {
        const QString w = QString::fromLatin1(window);
        // The code ends in 8 where its first seven digits call for 1. The institution row with
        // 32855961 is the same code with the right digit.
        QTest::addRow("%s: code", window) << w << u"Edit1"_qs << u"32855968"_qs << Kind::Invalid
                                          << u"Помилка: ЄДРПОУ: контрольна цифра 8 не збігається (має бути 1)"_qs;
        QTest::addRow("%s: bank code", window)
            << w << u"Edit4"_qs << u"89999"_qs << Kind::Invalid << u"Помилка: код банку: має бути 6 цифр, зараз 5"_qs;
        QTest::addRow("%s: account, one digit short", window)
            << w << u"Edit5"_qs << Treasury.left(28) << Kind::Invalid << shortIban;
        QTest::addRow("%s: account list", window)
            << w << u"ComboBox2"_qs << Treasury << Kind::Valid << u"Правильно: IBAN, банк 899998"_qs;
    }
    QTest::newRow("institution: head's code") << u"institution"_qs << u"Edit3"_qs << u"1759013776"_qs << Kind::Valid
                                              << u"Правильно: РНОКПП, контрольна цифра збігається"_qs;
    QTest::newRow("institution: chief accountant's passport")
        << u"institution"_qs << u"Edit5"_qs << u"КВ123456"_qs << Kind::NotChecked
        << u"Не перевірено: не ЄДРПОУ (8 цифр) і не РНОКПП (10 цифр): такий код не перевіряється"_qs;
    QTest::newRow("institution: account")
        << u"institution"_qs << u"Edit6"_qs << Treasury.left(28) << Kind::Invalid << shortIban;
    QTest::newRow("institution: code") << u"institution"_qs << u"Edit7"_qs << u"32855961"_qs << Kind::Valid
                                       << u"Правильно: ЄДРПОУ, контрольна цифра збігається"_qs;
}

void TestDirectoryMarks::typedTextIsMarked()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(Kind, kind);
    QFETCH(QString, toolTip);
    QVERIFY(open(window));
    // Fetched once, before the typing, so the test also requires the same mark to change its
    // verdict rather than be replaced by another.
    hints::CheckMark *mark = markOf(form.get(), box);
    QVERIFY(mark);
    QCOMPARE(mark->verdict().kind, Kind::NotChecked); // empty
    typeInto(form->findChild<QWidget *>(box), typed);
    QCOMPARE(mark->verdict().kind, kind);
    // In the passport row the kind is NotChecked both before and after the typing, so there the
    // tool tip carries the check.
    QCOMPARE(mark->toolTip(), toolTip);
}

void TestDirectoryMarks::marksStandInFreeSpace_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("marked");
    const QStringList counterparty{u"Edit1"_qs, u"Edit4"_qs, u"Edit5"_qs, u"ComboBox2"_qs};
    QTest::newRow("payer") << u"payer"_qs << counterparty;
    QTest::newRow("payee") << u"payee"_qs << counterparty;
    QTest::newRow("institution") << u"institution"_qs
                                 << QStringList{u"Edit3"_qs, u"Edit5"_qs, u"Edit6"_qs, u"Edit7"_qs};
}

void TestDirectoryMarks::marksStandInFreeSpace()
{
    QFETCH(QString, window);
    QFETCH(QStringList, marked);
    QVERIFY(open(window));
    // findChildren searches the whole window, so a mark beside a box missing from the list fails
    // here.
    QCOMPARE(form->findChildren<hints::CheckMark *>().size(), marked.size());
    for (const QString &name : marked) {
        const QRect box = form->findChild<QWidget *>(name)->geometry();
        const QRect mark = markOf(form.get(), name)->geometry();
        // QRect::right() is the last pixel inside the box, so + 4 leaves three free pixels: a box
        // at 10 with width 100 ends at 109, and its mark starts at 113.
        QCOMPARE(mark.left(), box.right() + 4);
        QVERIFY2(box.top() <= mark.top() && mark.bottom() <= box.bottom(), qPrintable(name));
        QVERIFY2(form->rect().contains(mark), qPrintable(name));
    }
    // A mark next to its own box could still lie on a neighbour, so the whole window is asked for
    // overlaps and none may be reported.
    QCOMPARE(overlaps(form.get()), QStringList());
}

// A record as the server keeps it: an old account (neutral), and a bank code
// other than the one in the IBAN chosen from the list.
void TestDirectoryMarks::lookedUpRecordIsMarked()
{
    FakeDirectory directory;
    // Fields in order: code, name, bank, bank code, account. The bank code 820172 differs from the
    // 899998 in Treasury, which the second half of the test needs.
    directory.records[u"02141561"_qs] = u"02141561:Ліцей № 1:ДКСУ:820172:35418001002451"_qs;
    directory.accounts[u"02141561"_qs] = {u"35418001002451"_qs, Treasury};
    directory.serve(*fake, traitsOf(u"payer"_qs));
    fake->queue(record::lines::PLRSP, {u"02141561"_qs, QString()});
    QVERIFY(open(u"payer"_qs));
    auto *window = static_cast<CounterpartyDirectoryForm *>(form.get());
    window->ComboBox1->setFocus();
    QTest::keyClick(window->ComboBox1, Qt::Key_Down);
    QCOMPARE(window->Edit5->text(), u"35418001002451"_qs);
    QCOMPARE(markOf(window, u"Edit5"_qs)->verdict().kind, Kind::NotChecked);
    QCOMPARE(markOf(window, u"Edit1"_qs)->verdict().kind, Kind::Valid);
    // An old account of 14 digits gives no bank code to compare with, so 820172 is judged by
    // itself and passes with its six digits.
    QCOMPARE(markOf(window, u"Edit4"_qs)->verdict().kind, Kind::Valid);

    window->ComboBox2->setFocus();
    QTest::keyClick(window->ComboBox2, Qt::Key_Down);
    QTest::keyClick(window->ComboBox2, Qt::Key_Down);
    QCOMPARE(window->Edit5->text(), Treasury);
    // Nothing was typed into Edit4: the same 820172 that was valid beside the old account is an
    // error beside this IBAN, so its mark has to follow both boxes.
    QCOMPARE(markOf(window, u"Edit4"_qs)->toolTip(), u"Помилка: не збігається з IBAN: 899998"_qs);
    // What the marks show was never written into a box.
    QCOMPARE(window->Edit4->text(), u"820172"_qs);
}

void TestDirectoryMarks::invalidDetailsAreSavedAfterYes()
{
    fake->queue(record::lines::PLR, {u"1"_qs});
    fake->queue(record::lines::PLRPS, {u"1"_qs});
    QVERIFY(open(u"payer"_qs));
    auto *window = static_cast<CounterpartyDirectoryForm *>(form.get());
    // Three faults at once: a wrong check digit, a bank code of five digits and an account of 20
    // characters. Together they still bring up one question.
    typeInto(window->Edit1, u"32855968"_qs);
    typeInto(window->Edit4, u"82017"_qs);
    typeInto(window->Edit5, Treasury.left(20));
    // Drops the calls made while opening and typing, so the comparison below sees those of the
    // save alone.
    fake->clearLog();
    // The question comes up inside the click, so its answer has to be set beforehand.
    boxes->answerNext(true);
    QTest::mouseClick(window->BitBtn1, Qt::LeftButton);
    // The record, then the payer's signers (none typed).
    QCOMPARE(fake->linesRun(), (QStringList{record::lines::PLR, record::lines::PLRPS}));
    // The name and the bank were left empty, which gives three colons in a row after the code.
    QCOMPARE(fake->calls.first().p0, u"32855968:::82017:"_qs + Treasury.left(20));
    QCOMPARE(boxes->texts(RecordingMessageBoxes::Kind::ErrorBox), QStringList());
    // The marks' verdicts are asked about once, and stored as typed after "Так".
    QCOMPARE(boxes->texts(RecordingMessageBoxes::Kind::Question).size(), 1);
    QVERIFY(boxes->texts(RecordingMessageBoxes::Kind::Question)
                .first()
                .endsWith(u"Банк не прийме такого доручення. Записати все одно?"_qs));
    // The new code is in the list although the log shows no line run to read the list again.
    QCOMPARE(window->ComboBox1->items(), QStringList{u"32855968"_qs});
}

// QTEST_MAIN sets up a QApplication, which widgets need. The .moc include after it is required
// because a Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDirectoryMarks)
#include "tst_directory_marks.moc"
