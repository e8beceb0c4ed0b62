// The reference-lists window on both backends: how many banks and budget
// accounts each list holds and when it came, read through the server lines;
// its imports, through a file dialog that the test answers, with the command's
// checks: a faulty file changes nothing and its reason is shown.
#include "../server/ServerFixture.h"

#include <checks/Checks.h>
#include <directories/TFormReferenceLists.h>
#include <record/ServerLines.h>
#include <support/RecordingMessageBoxes.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace record::lines;

namespace {

const QString TaxOffice = u"43141471"_qs;
// Built by makeIban so that they pass the check of the import. The two account numbers differ in
// their last digit, 1 and 2.
const QString EsvAccount = checks::makeIban(u"899998"_qs, u"31119000000101"_qs);
const QString PitAccount = checks::makeIban(u"899998"_qs, u"31119000000102"_qs);

// A table as the tax service publishes it, saved as CSV.
QByteArray budgetTable(const QString &pitAccount = PitAccount)
{
    return (u"Рахунки для зарахування надходжень\r\n"
            "Отримувач;Код отримувача (ЄДРПОУ);Номер рахунку (IBAN);Код класифікації доходів бюджету\r\n"
            "ГУК у м. Києві;"_qs
            + TaxOffice + u';' + EsvAccount + u";71010000\r\nГУК у м. Києві;"_qs + TaxOffice + u';' + pitAccount
            + u";11010100\r\n"_qs)
        .toUtf8();
}

// Stands in for the file dialog: it returns the path the test has set, with nothing shown, and
// notes the title. An empty path plays a cancelled dialog, and the length of titles tells how
// often a file was asked for.
class AnsweringFileDialog : public ReferenceFileDialog {
public:
    QString chooseFile(QWidget *, const QString &title, const QString &) override
    {
        titles << title;
        return path;
    }
    QString path;
    QStringList titles;
};

} // namespace

class TestReferenceLists : public QObject {
    Q_OBJECT

private slots:
    // Rows made in initTestCase_data are global: the tests below run again for each backend,
    // together with their own rows.
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void countsAfterImports();
    void faultyFileChangesNothing_data();
    void faultyFileChangesNothing();
    void cancelledDialogDoesNothing();

private:
    QString file(const QString &name, const QByteArray &bytes);
    // The table's rows, each as "name|count|imported".
    QStringList rows() const;
    void importInitialLists();

    std::unique_ptr<ServerFixture> m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    // Held by value, because install() gets its address and that has to stay valid until cleanup()
    // installs nullptr.
    AnsweringFileDialog m_dialog;
    std::unique_ptr<TFormReferenceLists> m_form;
};

void TestReferenceLists::init()
{
    SERVER_FIXTURE_INIT(m_fixture);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_boxes = std::make_unique<RecordingMessageBoxes>();
    // One test object serves the whole run, so the path and the titles of the previous test are
    // wiped here. The assignment keeps the object's address.
    m_dialog = AnsweringFileDialog();
    ReferenceFileDialog::install(&m_dialog);
    // Fixes the day before a window is created, since the window offers this year, 2026, in
    // YearEdit.
    m_fixture->server().clock().setToday([]() { return QDate(2026, 3, 5); });
}

void TestReferenceLists::cleanup()
{
    m_form.reset();
    ReferenceFileDialog::install(nullptr);
    m_boxes.reset();
    m_fixture.reset();
    m_dir.reset();
}

QString TestReferenceLists::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile out(path);
    // A helper that returns a value cannot use QVERIFY, so a failed write ends the program at
    // once.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return path;
}

QStringList TestReferenceLists::rows() const
{
    QStringList rows;
    for (int r = 0; r < m_form->Lists->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m_form->Lists->columnCount(); ++c)
            cells << m_form->Lists->item(r, c)->text();
        rows << cells.join(u'|');
    }
    return rows;
}

void TestReferenceLists::countsAfterImports()
{
    m_form = std::make_unique<TFormReferenceLists>();
    QCOMPARE(m_form->YearEdit->text(), u"2026"_qs);
    // With nothing imported the banks still have a row, with count 0 and an unknown time. A budget
    // row appears with the first import for its year.
    QCOMPARE(rows(), QStringList{u"Банки (список НБУ)|0|невідомо"_qs});

    m_dialog.path = QFINDTESTDATA("../data/nbu-banks.json");
    m_form->BanksButton->click();
    // The import takes its year from this box, so it is set before the click.
    m_form->YearEdit->setText(u"2025"_qs);
    m_dialog.path = file(u"2025.csv"_qs, budgetTable());
    m_form->BudgetButton->click();
    QCOMPARE(m_boxes->texts(RecordingMessageBoxes::Kind::ErrorBox), QStringList());
    const QString server = m_fixture->server().name();
    QCOMPARE(m_boxes->texts(RecordingMessageBoxes::Kind::Information),
             (QStringList{u"Банків у довіднику: 5 (%1)."_qs.arg(server),
                          u"Бюджетних рахунків за 2025 рік: 2 (%1)."_qs.arg(server)}));
    QCOMPARE(m_dialog.titles, (QStringList{u"Список банків НБУ"_qs, u"Бюджетні рахунки за 2025 рік"_qs}));

    // The window shows what the server holds now, the time of each import with it.
    const QStringList shown = rows();
    QCOMPARE(shown.size(), 2);
    // Only the form of the time is checked, as in 05.03.2026 14:07, not the moment itself.
    static const QRegularExpression time(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$"));
    QVERIFY2(shown.at(0).startsWith(u"Банки (список НБУ)|5|"_qs), qPrintable(shown.at(0)));
    QVERIFY2(shown.at(1).startsWith(u"Бюджетні рахунки за 2025 рік|2|"_qs), qPrintable(shown.at(1)));
    for (const QString &row : shown)
        QVERIFY2(time.match(row.section(u'|', 2)).hasMatch(), qPrintable(row));
    // The server answers with the count, a colon and the time, for example 5:05.03.2026 14:07. The
    // time holds a colon too, so the first one is the separator.
    QCOMPARE(ServerFixture::call(BNKL), u"5:"_qs + shown.at(0).section(u'|', 2));
    QCOMPARE(ServerFixture::call(BUDN, u"2025"_qs), u"2:"_qs + shown.at(1).section(u'|', 2));

    // A list of another year adds its row; a fresh window reads the same.
    m_form->YearEdit->setText(u"2026"_qs);
    m_dialog.path = file(u"2026.csv"_qs, budgetTable());
    m_form->BudgetButton->click();
    QCOMPARE(rows().size(), 3);
    QVERIFY(rows().at(2).startsWith(u"Бюджетні рахунки за 2026 рік|2|"_qs));
    const QStringList before = rows();
    // A new window has no memory of the imports, so equal rows must have come from the server.
    m_form = std::make_unique<TFormReferenceLists>();
    QCOMPARE(rows(), before);
}

void TestReferenceLists::faultyFileChangesNothing_data()
{
    QTest::addColumn<bool>("banks");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("asked"); // whether a file was asked for

    QString mistyped = PitAccount;
    // Index 28 is the last of 29 characters. PitAccount ends in 2, so it becomes 0; changing a
    // single digit breaks an IBAN's checksum.
    mistyped[28] = mistyped[28] == u'0' ? u'1' : u'0';
    QTest::newRow("banks: not JSON") << true << QString() << QByteArray("MFO;SHORTNAME\n300465;Ощадбанк\n")
                                     << u"Файл не є JSON"_qs << true;
    QTest::newRow("banks: no such file") << true << QString() << QByteArray() << u"Не вдалося відкрити «"_qs << true;
    QTest::newRow("budget: an invalid IBAN")
        << false << u"2025"_qs << budgetTable(mistyped) << u"рядок 4: рахунок"_qs << true;
    QTest::newRow("budget: no header") << false << u"2025"_qs << QByteArray("a;b;c\r\n1;2;3\r\n")
                                       << u"у файлі немає рядка заголовків"_qs << true;
    // The year is refused before the dialog comes up, hence asked is false.
    QTest::newRow("budget: a year not of four digits")
        << false << u"20"_qs << budgetTable() << u"Рік «20» — не чотири цифри."_qs << false;
}

void TestReferenceLists::faultyFileChangesNothing()
{
    QFETCH(bool, banks);
    QFETCH(QString, year);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(bool, asked);
    m_form = std::make_unique<TFormReferenceLists>();
    // Good lists go in first; against an empty server "changes nothing" would hold too easily.
    m_dialog.path = QFINDTESTDATA("../data/nbu-banks.json");
    m_form->BanksButton->click();
    m_dialog.path = file(u"good.csv"_qs, budgetTable());
    m_form->YearEdit->setText(u"2025"_qs);
    m_form->BudgetButton->click();
    const QStringList before = rows();
    const QString bankList = ServerFixture::call(BNKL);
    const QString budgetList = ServerFixture::call(BUDN, u"2025"_qs);
    // The good imports left messages and titles of their own, which would spoil the counts below.
    m_boxes->clear();
    m_dialog.titles.clear();

    m_dialog.path = bytes.isEmpty() ? m_dir->filePath(u"missing"_qs) : file(u"faulty"_qs, bytes);
    m_form->YearEdit->setText(year);
    (banks ? m_form->BanksButton : m_form->BudgetButton)->click();

    const QStringList errors = m_boxes->texts(RecordingMessageBoxes::Kind::ErrorBox);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.at(0).contains(reason), qPrintable(errors.at(0)));
    // The error is the only box shown, so no message of success came with it.
    QCOMPARE(m_boxes->shown.size(), 1);
    QCOMPARE(m_dialog.titles.isEmpty(), !asked);
    QCOMPARE(rows(), before);
    QCOMPARE(ServerFixture::call(BNKL), bankList);
    QCOMPARE(ServerFixture::call(BUDN, u"2025"_qs), budgetList);
    // A rejected year must not leave an empty list behind: 2025 stays the one year held.
    QCOMPARE(ServerFixture::walkA(BUDY), QStringList{u"2025"_qs});
}

void TestReferenceLists::cancelledDialogDoesNothing()
{
    m_form = std::make_unique<TFormReferenceLists>();
    m_dialog.path.clear();
    m_form->BanksButton->click();
    m_form->BudgetButton->click();
    QCOMPARE(m_dialog.titles.size(), 2);
    QVERIFY(m_boxes->shown.isEmpty());
    // A count of 0 with no time after the colon, which the window shows as "невідомо".
    QCOMPARE(ServerFixture::call(BNKL), u"0:"_qs);
    QCOMPARE(ServerFixture::walkA(BUDY), QStringList());
}

QTEST_MAIN(TestReferenceLists)
#include "tst_referencelists.moc"
