// Payments to the budget: which orders are ones, and the Treasury's checks on
// them, as a table of purposes against payee accounts.
#include <checks/Budget.h>

#include <QTest>

using checks::BudgetAccountInfo;
using checks::Kind;

// Lets a data column hold a Kind, which QFETCH reads back by exactly this type.
Q_DECLARE_METATYPE(checks::Kind)

namespace {

// The payee's side of an order, and what the year's directory says of its account.
enum class Payee {
    InDirectory,      // a revenue account the directory gives to the order's payee code
    OtherCode,        // a revenue account the directory gives to another code
    TreasuryUnknown,  // at the Treasury, not in the loaded directory
    TreasuryNoList,   // at the Treasury, no directory for the year
    ElsewhereNoList,  // at a commercial bank
    ElsewhereUnknown, // at a commercial bank, a directory loaded
};

// Goes into each check as the order's payee code. The InDirectory entry carries the same code and
// so matches; the OtherCode entry carries 37993783 and so does not.
const QString PayeeCode = QStringLiteral("43141471");
// The directory year is an argument of the check. The purposes speak of 2025, yet the expected
// reasons name 2026.
const QString Year = QStringLiteral("2026");

// makeIban computes the check digits and fills the account with leading zeros to 19 digits, three
// of them for these 16. Bank code 899998 is what puts the account at the Treasury.
QString treasuryAccount() { return checks::makeIban(QStringLiteral("899998"), QStringLiteral("3121151000000123")); }
QString bankAccount() { return checks::makeIban(QStringLiteral("300465"), QStringLiteral("26001234567")); }

// Builds the directory's answer by hand, so no directory has to be loaded. The two "Unknown"
// payees get the same answer and differ only in the account that accountFor() gives them.
BudgetAccountInfo directoryFor(Payee payee)
{
    using S = BudgetAccountInfo::Status;
    switch (payee) {
    case Payee::InDirectory:
        return {S::Known, PayeeCode, QStringLiteral("ГУК у Києві"), QStringLiteral("71010000"),
                QStringLiteral("Єдиний внесок")};
    case Payee::OtherCode:
        return {S::Known, QStringLiteral("37993783"), QStringLiteral("ГУК у Львові"), QString(), QString()};
    case Payee::TreasuryUnknown:
    case Payee::ElsewhereUnknown: return {S::Unknown, {}, {}, {}, {}};
    // These cases fall out to the default-constructed info, which stands for a year without a
    // directory. The switch has no default label, so a compiler can warn when a new Payee is left
    // out.
    case Payee::TreasuryNoList:
    case Payee::ElsewhereNoList: break;
    }
    return {};
}

QString accountFor(Payee payee)
{
    return payee == Payee::ElsewhereNoList || payee == Payee::ElsewhereUnknown ? bankAccount() : treasuryAccount();
}

} // namespace

// Has to stand at global scope, after the enum is defined, because it specializes a Qt template.
Q_DECLARE_METATYPE(Payee)

class TestBudget : public QObject {
    Q_OBJECT

private slots:
    void paymentTypeList();
    void verdicts_data();
    void verdicts();
    void bankCodeBoxWithoutIban();
    void oldPurposeConverted_data();
    void oldPurposeConverted();
};

void TestBudget::paymentTypeList()
{
    const auto &types = checks::paymentTypes();
    // The size is checked before first() is called, which needs a list that is not empty.
    QVERIFY(types.size() >= 5);
    QCOMPARE(types.first().code, QStringLiteral("101"));
    for (const checks::PaymentType &type : types) {
        // toInt() gives 0 for text that is not a number, so a code such as "ab1" fails here, and
        // so does "000".
        QVERIFY2(type.code.size() == 3 && type.code.toInt() > 0, qPrintable(type.code));
        QVERIFY2(!type.meaning.isEmpty() && !type.meaning.contains(u'\t'), qPrintable(type.code));
    }
    QVERIFY(checks::paymentTypeMeaning(QStringLiteral("121")).contains(QStringLiteral("штраф")));
    // 999 must stay out of the list: the "unknown code" row of verdicts_data() relies on it to get
    // a warning.
    QVERIFY(checks::paymentTypeMeaning(QStringLiteral("999")).isEmpty());
}

void TestBudget::verdicts_data()
{
    QTest::addColumn<QStringList>("purpose");
    QTest::addColumn<Payee>("payee");
    QTest::addColumn<bool>("isBudget");
    QTest::addColumn<Kind>("account");
    QTest::addColumn<Kind>("purposeKind");
    QTest::addColumn<QString>("reasonHolds"); // a word the purpose's or the account's reason must hold
    QTest::addColumn<QString>("information");

    const QString esv = QStringLiteral("101 ЄСВ за грудень 2025 р.");
    const QString info = QStringLiteral("ЄСВ за грудень 2025 р.");
    const QString old = QStringLiteral("*;101;43141471;ЄСВ за грудень 2025 р.;;;");

    QTest::newRow("new form, right code") << QStringList{esv} << Payee::InDirectory << true << Kind::Valid
                                          << Kind::Valid << QStringLiteral("71010000") << info;
    // The account and the purpose are judged apart: a wrong payee code makes the account invalid
    // and leaves the purpose valid.
    QTest::newRow("new form, account of another code")
        << QStringList{esv} << Payee::OtherCode << true << Kind::Invalid << Kind::Valid
        << QStringLiteral("з кодом 37993783; Казначейство поверне платіж") << info;
    QTest::newRow("new form, not in the directory")
        << QStringList{esv} << Payee::TreasuryUnknown << true << Kind::Warning << Kind::Valid
        << QStringLiteral("рахунку немає в довіднику бюджетних рахунків за 2026 рік") << info;
    QTest::newRow("new form, no directory")
        << QStringList{esv} << Payee::TreasuryNoList << true << Kind::NotChecked << Kind::Valid
        << QStringLiteral("немає бюджетних рахунків за 2026 рік") << info;
    // A purpose in the new form is not enough: at a commercial bank the order is no budget
    // payment, and neither part is checked.
    QTest::newRow("new form, commercial bank") << QStringList{esv} << Payee::ElsewhereNoList << false
                                               << Kind::NotChecked << Kind::NotChecked << QString() << QString();
    // The old form is still recognized as a budget payment without any directory, but its purpose
    // is invalid. The reason must quote the beginning of the new form, the code 101 and a blank.
    QTest::newRow("old form at the Treasury") << QStringList{old} << Payee::TreasuryNoList << true << Kind::NotChecked
                                              << Kind::Invalid << QStringLiteral("«101 ") << QString();
    QTest::newRow("old form, right account") << QStringList{old} << Payee::InDirectory << true << Kind::Valid
                                             << Kind::Invalid << QStringLiteral("*;") << QString();
    // Here the directory alone makes the order a budget payment, which turns the missing code into
    // an error.
    QTest::newRow("no code, account in the directory")
        << QStringList{QStringLiteral("Єдиний соціальний внесок за грудень 2025 р.")} << Payee::InDirectory << true
        << Kind::Valid << Kind::Invalid << QStringLiteral("немає коду виду сплати") << QString();
    // A Treasury account alone does not make a budget payment; it takes a directory entry or a
    // purpose that looks like one.
    QTest::newRow("ordinary purpose at the Treasury, not in the directory")
        << QStringList{QStringLiteral("Оплата за папір")} << Payee::TreasuryUnknown << false << Kind::NotChecked
        << Kind::NotChecked << QString() << QString();
    QTest::newRow("supplier's count at a commercial bank")
        << QStringList{QStringLiteral("101 шт. паперу")} << Payee::ElsewhereUnknown << false << Kind::NotChecked
        << Kind::NotChecked << QString() << QString();
    // A code outside the list gives only a warning, and the text after it is still split off as
    // the information.
    QTest::newRow("unknown code") << QStringList{QStringLiteral("999 щось")} << Payee::InDirectory << true
                                  << Kind::Valid << Kind::Warning << QStringLiteral("999") << QStringLiteral("щось");
    QTest::newRow("code without text") << QStringList{QStringLiteral("101 "), QStringLiteral("  ")}
                                       << Payee::InDirectory << true << Kind::Valid << Kind::Invalid
                                       << QStringLiteral("немає додаткової інформації") << QString();
    QTest::newRow("bare code") << QStringList{QStringLiteral("101")} << Payee::InDirectory << true << Kind::Valid
                               << Kind::Invalid << QStringLiteral("немає додаткової інформації") << QString();
    // The account is at the Treasury but not in the directory, so only the purpose could make this
    // a budget payment. Reading 1010 as code 101 would turn the result to true.
    QTest::newRow("four digits are no code") << QStringList{QStringLiteral("1010 ЄСВ")} << Payee::TreasuryUnknown
                                             << false << Kind::NotChecked << Kind::NotChecked << QString() << QString();
    // The blanks before and after the code are dropped. The second line brings its own leading
    // blank, so the joined text equals info with a single blank between the words.
    QTest::newRow("leading blanks and lines joined")
        << QStringList{QStringLiteral("   101  ЄСВ за грудень"), QStringLiteral(" 2025 р."), QString()}
        << Payee::InDirectory << true << Kind::Valid << Kind::Valid << QStringLiteral("101") << info;
}

void TestBudget::verdicts()
{
    QFETCH(QStringList, purpose);
    QFETCH(Payee, payee);
    QFETCH(bool, isBudget);
    QFETCH(Kind, account);
    QFETCH(Kind, purposeKind);
    QFETCH(QString, reasonHolds);
    QFETCH(QString, information);

    // The bank code box holds 899998 in every row, even for the payees at a commercial bank. Those
    // rows therefore pass only if the bank is taken from the IBAN.
    const checks::BudgetCheck result = checks::checkBudgetPayment(QStringLiteral("899998"), accountFor(payee),
                                                                  PayeeCode, purpose, Year, directoryFor(payee));
    QCOMPARE(result.isBudget, isBudget);
    QCOMPARE(result.account.kind, account);
    QCOMPARE(result.purpose.kind, purposeKind);
    // Even a part that is not checked has to say why.
    QVERIFY(!result.account.reason.isEmpty());
    QVERIFY(!result.purpose.reason.isEmpty());
    // The expected word may stand in either reason; the bar keeps a match from running across the
    // two.
    const QString reasons = result.account.reason + u'|' + result.purpose.reason;
    QVERIFY2(reasons.contains(reasonHolds), qPrintable(reasons));
    QCOMPARE(result.parts.information, information);
    // The purpose is put together again from its code, one blank and the information. For "   101
    // ЄСВ за грудень" the trimmed first four characters are "101 ", so the doubled blank after the
    // code must be gone from text().
    if (!information.isEmpty())
        QCOMPARE(result.parts.text(), purpose.first().trimmed().left(4) + information);
}

// An older account names no bank: the bank code box says where it is.
void TestBudget::bankCodeBoxWithoutIban()
{
    const QStringList purpose{QStringLiteral("101 ПДФО за грудень 2025 р.")};
    const BudgetAccountInfo none;
    // The blank inside "899 998" must not hide the Treasury's code. The next check changes only
    // the box, to 300465, and the order stops being a budget payment.
    QVERIFY(checks::checkBudgetPayment(QStringLiteral("899 998"), QStringLiteral("31111000700001"), PayeeCode, purpose,
                                       Year, none)
                .isBudget);
    QVERIFY(!checks::checkBudgetPayment(QStringLiteral("300465"), QStringLiteral("31111000700001"), PayeeCode, purpose,
                                        Year, none)
                 .isBudget);
    // The IBAN's bank code wins over a box that disagrees with it.
    QVERIFY(
        !checks::checkBudgetPayment(QStringLiteral("899998"), bankAccount(), PayeeCode, purpose, Year, none).isBudget);
}

void TestBudget::oldPurposeConverted_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("converted"); // empty: not offered

    // The star, the payee code and the empty fields at the end are dropped; the type code and the
    // text remain.
    QTest::newRow("full") << QStringLiteral("*;101;43141471;ЄСВ за жовтень 2023 р.;;;")
                          << QStringLiteral("101 ЄСВ за жовтень 2023 р.");
    // Without a text field the result still keeps the blank after the code. It is not an empty
    // string, so the test expects a conversion here.
    QTest::newRow("short") << QStringLiteral("*;140;43141471") << QStringLiteral("140 ");
    QTest::newRow("no code") << QStringLiteral("*;ab1;43141471;x") << QString();
    QTest::newRow("new form") << QStringLiteral("101 ЄСВ") << QString();
}

void TestBudget::oldPurposeConverted()
{
    QFETCH(QString, old);
    QFETCH(QString, converted);
    const auto result = checks::convertOldPurpose(old);
    // An empty expected text means that no conversion is offered, so the presence of a result is
    // compared before its text is read.
    QCOMPARE(result.has_value(), !converted.isEmpty());
    if (result)
        QCOMPARE(result->text(), converted);
}

QTEST_GUILESS_MAIN(TestBudget)
#include "tst_budget.moc"
