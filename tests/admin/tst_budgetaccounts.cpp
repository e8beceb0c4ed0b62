// The budget accounts directory: importing a published table saved as CSV
// (its header words, encodings, delimiters), the look-up lines BUDR, BUDN and
// BUDY through the control, the directory as reference data, and the office
// check of payments to the budget against it.
#include "../server/ServerFixture.h"

#include <admin/Backup.h>
#include <admin/BudgetAccounts.h>
#include <admin/OfficeCheck.h>
#include <checks/Checks.h>
#include <record/Fields.h>
#include <record/Windows1251.h>

#include <QBuffer>

using namespace record::lines;

namespace {

// A code that passes the ЄДРПОУ check: the seven digits and the check digit that fits.
QString edrpou(const QString &seven)
{
    // Tries the ten possible last digits against the program's own check, so the test holds no
    // check digit worked out by hand.
    for (int d = 0; d <= 9; ++d) {
        const QString code = seven + QString::number(d);
        if (checks::checkEdrpou(code).kind == checks::Kind::Valid)
            return code;
    }
    // qFatal does not return, so the function needs no value here.
    qFatal("no check digit");
}

// Builds a full IBAN with fitting check digits from the bank code 899998 and the account number,
// so tables made with it are refused only for the fault a row puts in.
QString revenueAccount(const QString &number) { return checks::makeIban(u"899998"_qs, number); }

const QString TaxOffice = edrpou(u"4314147"_qs);
// A valid code as well: rows that use it are judged for the mismatch or the repeated account,
// never for a bad check digit.
const QString OtherOffice = edrpou(u"3799378"_qs);
const QString EsvAccount = revenueAccount(u"31119000000101"_qs);
const QString PitAccount = revenueAccount(u"31119000000102"_qs);

// The published table's rows under a header; a title row above it, as the
// spreadsheets have.
QString table(QChar d, const QStringList &header)
{
    // The expected messages count lines of the file from 1, blank ones included: title 1, blank 2,
    // header 3, ЄСВ row 4, blank 5, ПДФО row 6. A line added here moves the numbers in
    // faultyTableChangesNothing_data().
    QStringList lines{u"Рахунки для зарахування надходжень на 2026 рік"_qs, QString(), header.join(d)};
    const auto row = [&](const QStringList &cells) { lines << cells.join(d); };
    // The cells keep this order whatever the header says: name, code, account, classification
    // code, classification name. A header passed in must name five columns to match. The account
    // is in quotes, which the import has to take off.
    row({u"ГУ ДПС у м. Києві"_qs, TaxOffice, u"\"UA"_qs + EsvAccount.mid(2) + u"\""_qs, u"71010000"_qs,
         u"Єдиний внесок"_qs});
    lines << QString(); // a blank row between sections
    // The account is in its display form here, while BUDR must find it and give it back in the
    // plain form.
    row({u"ГУ ДПС у м. Києві"_qs, TaxOffice, checks::ibanDisplay(PitAccount), u"11010100"_qs,
         u"Податок на доходи фізичних осіб"_qs});
    return lines.join(u"\r\n"_qs) + u"\r\n"_qs;
}

const QStringList StandardHeader{u"Отримувач"_qs, u"Код отримувача (ЄДРПОУ)"_qs, u"Номер рахунку (IBAN)"_qs,
                                 u"Код класифікації доходів бюджету"_qs,
                                 u"Найменування коду класифікації доходів бюджету"_qs};

// Returns the number of accounts taken in; a refused table throws std::runtime_error. The time of
// import is the same for every call, so it cannot tell two imports of one year apart.
int import(storage::Storage &storage, const QByteArray &bytes, const QString &year = u"2026"_qs)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    return admin::BudgetAccounts::import(storage, year, in, u"18.12.2026 10:00"_qs);
}

} // namespace

class TestBudgetAccounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ServerFixture::backendRows(); }
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // A new fixture for each row, so no year's list is left over from the row before.
    void init() { SERVER_FIXTURE_INIT(m_fixture); }
    void cleanup() { m_fixture.reset(); }

    void importedTables_data();
    void importedTables();
    void faultyTableChangesNothing_data();
    void faultyTableChangesNothing();
    void yearsAndReferenceData();
    void checkOfBudgetPayments();

private:
    std::unique_ptr<ServerFixture> m_fixture;
};

void TestBudgetAccounts::importedTables_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("classification"); // what BUDR gives of the ЄСВ account's revenue

    const QString standard = table(u';', StandardHeader);
    QTest::newRow("utf-8, ';'") << standard.toUtf8() << u"71010000:Єдиний внесок"_qs;
    QTest::newRow("utf-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBF") + standard.toUtf8() << u"71010000:Єдиний внесок"_qs;
    // The call says nothing of the encoding or the delimiter; the import has to find both from the
    // bytes.
    QTest::newRow("windows-1251, ';'") << record::toWindows1251(standard) << u"71010000:Єдиний внесок"_qs;
    QTest::newRow("tabs") << table(u'\t', StandardHeader).toUtf8() << u"71010000:Єдиний внесок"_qs;
    // The first title has the delimiter inside its quotes. Split there, it would become two cells
    // and every title after it would stand one column away from its data.
    QTest::newRow("commas, quoted titles") << table(u',', {u"\"Отримувач, назва\""_qs, u"ЄДРПОУ"_qs, u"IBAN"_qs,
                                                           u"Код класифікації"_qs, u"Назва класифікації"_qs})
                                                  .toUtf8()
                                           << u"71010000:Єдиний внесок"_qs;
    // Titles that name no classification leave both its fields empty, though the cells below them
    // are filled: BUDR then gives only the ':' between the two.
    QTest::newRow("only the account and the code, in another order")
        << table(u';', {u"Примітка"_qs, u"код одержувача"_qs, u"рахунок"_qs, u"Символ"_qs, u"Громада"_qs}).toUtf8()
        << u":"_qs;
}

void TestBudgetAccounts::importedTables()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, classification);
    // Two accounts: the title, the header and the blank rows are not counted.
    QCOMPARE(import(m_fixture->storage(), bytes), 2);
    QCOMPARE(ServerFixture::call(BUDN, u"2026"_qs), u"2:18.12.2026 10:00"_qs);
    // Asks with the display form in lower case; the answer must hold the account in its plain
    // form, so the key is normalised before the look-up.
    const QString esv = ServerFixture::call(BUDR, u"2026:"_qs + checks::ibanDisplay(EsvAccount).toLower());
    QCOMPARE(record::field(1, esv), EsvAccount);
    QCOMPARE(record::field(2, esv), TaxOffice);
    // section() counts from 0 and record::field from 1: parts 3 to 4 are the fourth and fifth
    // fields, the classification's code and name.
    QCOMPARE(esv.section(u':', 3, 4), classification);
    QCOMPARE(record::field(1, ServerFixture::call(BUDR, u"2026:"_qs + PitAccount)), PitAccount);
    QCOMPARE(ServerFixture::call(BUDR, u"2025:"_qs + PitAccount), QString());
    // A year that was never imported gives an empty answer, unlike an imported list without
    // accounts, whose count is 0.
    QCOMPARE(ServerFixture::call(BUDN, u"2025"_qs), QString());
}

void TestBudgetAccounts::faultyTableChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QString good = table(u';', StandardHeader);
    QString mistyped = PitAccount;
    // Index 28 is the last of an IBAN's 29 characters. Changing one digit always breaks the mod 97
    // check, so the account keeps its form and fails only by its check digits.
    mistyped[28] = mistyped[28] == u'0' ? u'1' : u'0';
    QString badIban = good;
    badIban.replace(checks::ibanDisplay(PitAccount), mistyped);
    QTest::newRow("invalid IBAN") << badIban.toUtf8() << u"рядок 6: рахунок"_qs;
    QString badCode = good;
    badCode.replace(TaxOffice + u';' + checks::ibanDisplay(PitAccount),
                    TaxOffice.left(7) + QString::number((TaxOffice.right(1).toInt() + 1) % 10) + u';'
                        + checks::ibanDisplay(PitAccount));
    QTest::newRow("code that fails its check") << badCode.toUtf8() << u"рядок 6: код отримувача"_qs;
    QString noCode = good;
    // The delimiter stays, so the cell is empty and the account keeps its column.
    noCode.replace(TaxOffice + u';' + checks::ibanDisplay(PitAccount), u";"_qs + checks::ibanDisplay(PitAccount));
    QTest::newRow("no code") << noCode.toUtf8() << u"рядок 6: немає коду отримувача"_qs;
    // Without a column for the code the row is not taken for a header at all, so the message
    // speaks of a missing header row.
    QTest::newRow("no code column")
        << table(u';', {u"Отримувач"_qs, u"Назва"_qs, u"IBAN"_qs, u"КБК"_qs, u"x"_qs}).toUtf8()
        << u"у файлі немає рядка заголовків"_qs;
    QTest::newRow("account twice") << (good + u"Інший;"_qs + OtherOffice + u';' + EsvAccount + u";;\r\n"_qs).toUtf8()
                                   << u"рядок 7: рахунок "_qs + EsvAccount + u" уже був у рядку 4"_qs;
    QTest::newRow("hidden character in a name")
        << QString(good).replace(u"Єдиний внесок"_qs, u"Єдиний\u202E внесок"_qs).toUtf8()
        << u"рядок 4: назва класифікації доходів містить прихований символ"_qs;
}

void TestBudgetAccounts::faultyTableChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QCOMPARE(import(m_fixture->storage(), table(u';', StandardHeader).toUtf8()), 2);
    try {
        import(m_fixture->storage(), bytes);
        QFAIL("a faulty table was imported");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).startsWith(message), error.what());
    }
    QCOMPARE(ServerFixture::call(BUDN, u"2026"_qs), u"2:18.12.2026 10:00"_qs);
    // The count and time would look the same after a replacement at the same moment. The
    // recipient's name settles it: in the "account twice" row the same account comes back under
    // "Інший", which must not have replaced the first one.
    QCOMPARE(record::field(3, ServerFixture::call(BUDR, u"2026:"_qs + EsvAccount)), u"ГУ ДПС у м. Києві"_qs);
}

// Each year keeps its own list; the lists are not the office's records.
void TestBudgetAccounts::yearsAndReferenceData()
{
    storage::Storage &storage = m_fixture->storage();
    QCOMPARE(import(m_fixture->storage(), table(u';', StandardHeader).toUtf8(), u"2026"_qs), 2);
    // A header with no rows below it is a valid, empty list: the year is then known with 0
    // accounts.
    QCOMPARE(import(m_fixture->storage(), u"IBAN;ЄДРПОУ\r\n"_qs.toUtf8(), u"2025"_qs), 0);
    // The years come in ascending order, though 2026 was imported first.
    QCOMPARE(ServerFixture::walkA(BUDY), (QStringList{u"2025"_qs, u"2026"_qs}));
    QCOMPARE(ServerFixture::call(BUDN, u"2025"_qs).section(u':', 0, 0), u"0"_qs);
    QCOMPARE(ServerFixture::call(BUDN, u"2026"_qs).section(u':', 0, 0), u"2"_qs);
    QVERIFY(storage.isEmpty());

    QBuffer copy;
    copy.open(QIODevice::WriteOnly);
    admin::Backup::dump(storage, copy);
    // The office has no records here, so an account found in the copy could come only from the
    // directory.
    QVERIFY(!copy.data().contains(EsvAccount.toUtf8()));
    copy.close();
    copy.open(QIODevice::ReadOnly);
    admin::Backup::load(storage, copy, true);
    QCOMPARE(ServerFixture::call(BUDN, u"2026"_qs).section(u':', 0, 0), u"2"_qs);

    // The table itself is good, so only the two-digit year can cause the refusal.
    try {
        import(m_fixture->storage(), table(u';', StandardHeader).toUtf8(), u"26"_qs);
        QFAIL("a year of two digits was taken");
    } catch (const std::runtime_error &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(u"не чотири цифри"_qs), error.what());
    }
}

// check --year names exactly the budget payments the Treasury would return,
// and a supplier at the Treasury with an ordinary purpose not at all.
void TestBudgetAccounts::checkOfBudgetPayments()
{
    // Only the code and the account differ between the orders; the rest of the payee is fixed, so
    // a finding comes from those two or from the purpose.
    const auto payee = [](const QString &code, const QString &account) {
        return u"ГУК:"_qs + code + u":32855961:Казначейство:899998:"_qs + account + u":"_qs;
    };
    const QString payer =
        u"05.12.2026:Школа:32855961:Казначейство:899998:"_qs + revenueAccount(u"35410000000001"_qs) + u":100.00"_qs;
    const auto save = [&](const QString &number, const QString &payeePart, const QString &purpose) {
        ServerFixture::saveOrder(u"2026:"_qs + number, payer, payeePart, purpose);
    };
    // Order 1 fits the list. Order 2 pays a listed account under another recipient's code. Order 3
    // has the right pair but a purpose in the "*;101;" form. Orders 4 and 5 pay an account the
    // list lacks, 4 with a purpose beginning with 101 and 5 with an ordinary one.
    save(u"1"_qs, payee(TaxOffice, EsvAccount), u"101 ЄСВ за листопад 2026 р.::"_qs);
    save(u"2"_qs, payee(OtherOffice, EsvAccount), u"101 ЄСВ за листопад 2026 р.::"_qs);
    save(u"3"_qs, payee(TaxOffice, PitAccount), u"*;101;32855961;ПДФО;;;::"_qs);
    save(u"4"_qs, payee(TaxOffice, revenueAccount(u"31119000000199"_qs)), u"101 ВЗ за листопад::"_qs);
    save(u"5"_qs, payee(TaxOffice, revenueAccount(u"31119000000199"_qs)), u"Оплата за воду::"_qs);

    // Keeps the findings on orders only, as "key|field|verdict", so that what the check says of
    // other records does not enter the comparison.
    const auto lines = [](const std::vector<admin::Finding> &findings) {
        QStringList out;
        for (const admin::Finding &f : findings) {
            if (f.record == u"доручення"_qs)
                out << f.key + u'|' + f.field + u'|' + checks::kindName(f.verdict.kind);
        }
        return out;
    };
    // Without a list only the purposes' form is judged.
    QCOMPARE(lines(admin::OfficeCheck::run(m_fixture->storage(), u"2026"_qs)),
             (QStringList{u"2026:3|призначення платежу|помилка"_qs}));

    QCOMPARE(import(m_fixture->storage(), table(u';', StandardHeader).toUtf8()), 2);
    // With the list in place order 2 becomes an error and order 4 only a warning, since its
    // account is merely not listed. Order 3 is reported as before, and 1 and 5 stay out.
    QCOMPARE(lines(admin::OfficeCheck::run(m_fixture->storage(), u"2026"_qs)),
             (QStringList{u"2026:2|рахунок одержувача|помилка"_qs, u"2026:3|призначення платежу|помилка"_qs,
                          u"2026:4|рахунок одержувача|попередження"_qs}));
}

QTEST_GUILESS_MAIN(TestBudgetAccounts)
#include "tst_budgetaccounts.moc"
