// Known values of every check: valid ones, and for each rule a value that
// breaks it, with the reason a person reads. The IBAN examples are the IBAN
// registry's for Ukraine, the codes are python-stdnum's own examples, the rest
// were confirmed with stdnum (see tst_checks_stdnum for where it differs).
#include <checks/Checks.h>

#include <QTest>

using checks::Kind;
using checks::Verdict;

// Lets the kind column hold a Kind, so that verify() can fetch it by type.
Q_DECLARE_METATYPE(checks::Kind)

namespace {

// UA, check digits 21, bank code 322313 and the 19-digit account 0000026007233566001 make up the
// 29 characters. Many rows below change one piece of it.
const QString RegistryIban = QStringLiteral("UA213223130000026007233566001"); // bank 322313

// Declares the columns shared by the tests with one input. It must run before the first newRow(),
// and the names must stay the ones that verify() and the tests fetch.
void addColumns()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
}

// Fetches the expected kind and reason from the current row itself, so each table used with it
// needs columns of these names and types. A failed QCOMPARE returns from this helper only, not
// from the test, so callers keep it as their last statement.
void verify(const Verdict &verdict)
{
    QFETCH(Kind, kind);
    QFETCH(QString, reason);
    QCOMPARE(verdict.kind, kind);
    QCOMPARE(verdict.reason, reason);
}

} // namespace

// Each check is a pair of slots: Qt Test runs the one ending in _data first to build the table,
// then calls the other once per row. The names must match exactly, or the test runs without its
// rows. Reasons are compared as whole strings, so a change of wording in the checks has to be
// repeated here.
class TestChecks : public QObject {
    Q_OBJECT

private slots:
    void iban_data();
    void iban();
    void edrpou_data();
    void edrpou();
    void rnokpp_data();
    void rnokpp();
    void payerCodeChoosesTheRule_data();
    void payerCodeChoosesTheRule();
    void account_data();
    void account();
    void bankCode_data();
    void bankCode();
    void bankDirectory_data();
    void bankDirectory();
    void ibanForms_data();
    void ibanForms();
    void madeIbansCarryTheirParts_data();
    void madeIbansCarryTheirParts();
    void describeIsOneLine();
};

void TestChecks::iban_data()
{
    addColumns();
    QTest::newRow("registry example") << RegistryIban << Kind::Valid << u"IBAN, банк 322313"_qs;
    QTest::newRow("second registry example")
        << u"UA213996220000026007233566001"_qs << Kind::Valid << u"IBAN, банк 399622"_qs;
    QTest::newRow("grouped by four") << u"UA21 3223 1300 0002 6007 2335 6600 1"_qs << Kind::Valid
                                     << u"IBAN, банк 322313"_qs;
    QTest::newRow("blanks anywhere, lower case")
        << u" ua21 322313 0000026007233566001\t"_qs << Kind::Valid << u"IBAN, банк 322313"_qs;
    // For the checksum the first four characters move to the end as 301021, with U as 30 and A as
    // 10. Raising the last account digit by 1 thus adds 1000000, which leaves 27 by 97, and the
    // remainder goes from the required 1 to 28.
    QTest::newRow("one digit wrong") << u"UA213223130000026007233566002"_qs << Kind::Invalid
                                     << u"IBAN: контрольна сума не збігається"_qs;
    // Turning 01 into 10 adds 9 at the same place: 9 times 27 leaves 49 by 97, so the remainder is
    // 50 instead of 1.
    QTest::newRow("two digits swapped") << u"UA213223130000026007233566010"_qs << Kind::Invalid
                                        << u"IBAN: контрольна сума не збігається"_qs;
    QTest::newRow("short") << u"UA2132231300000260072335660"_qs << Kind::Invalid
                           << u"IBAN: має бути 29 символів, зараз 27"_qs;
    QTest::newRow("long") << u"UA2132231300000260072335660011"_qs << Kind::Invalid
                          << u"IBAN: має бути 29 символів, зараз 30"_qs;
    QTest::newRow("empty") << u""_qs << Kind::Invalid << u"IBAN: має бути 29 символів, зараз 0"_qs;
    // This text has 22 characters, yet the reason names the prefix: a wrong beginning is reported
    // before a wrong length.
    QTest::newRow("a valid foreign IBAN")
        << u"GB82WEST12345698765432"_qs << Kind::Invalid << u"IBAN: має починатися з UA"_qs;
    QTest::newRow("digits without the prefix")
        << u"213223130000026007233566001"_qs << Kind::Invalid << u"IBAN: має починатися з UA"_qs;
    // The text has the right length and looks right on the screen, so the reason has to say that
    // the letters must be Latin. The next row has only the second letter in Cyrillic.
    QTest::newRow("Cyrillic УА") << u"УА213223130000026007233566001"_qs << Kind::Invalid
                                 << u"IBAN: має починатися з UA латинськими літерами"_qs;
    QTest::newRow("Cyrillic А only") << u"UА213223130000026007233566001"_qs << Kind::Invalid
                                     << u"IBAN: має починатися з UA латинськими літерами"_qs;
    // Positions count from 1 and include UA: four characters, six digits of the bank code and
    // three zeros come before the letter O, which makes it the 14th.
    QTest::newRow("letter at 12") << u"UA21322313000O026007233566001"_qs << Kind::Invalid
                                  << u"IBAN: символ 14 — не цифра"_qs;
    // The position is that in the text without blanks: O is the 12th character there, though it is
    // the 14th as typed.
    QTest::newRow("letter counted without blanks")
        << u"UA21 3223 130O 0002 6007 2335 6600 1"_qs << Kind::Invalid << u"IBAN: символ 12 — не цифра"_qs;
    // stdnum takes letters in the account part (its IBAN structure for UA is 19!c); Ukrainian accounts are digits.
    QTest::newRow("letter with a checksum that matches")
        << u"UA063223130000026007233566A01"_qs << Kind::Invalid << u"IBAN: символ 27 — не цифра"_qs;
    // Check digits 00 and 01 pass MOD 97-10 exactly when 97 and 98 do; they are never issued.
    QTest::newRow("issued 97") << u"UA973052994369564079521919193"_qs << Kind::Valid << u"IBAN, банк 305299"_qs;
    QTest::newRow("the same as 00") << u"UA003052994369564079521919193"_qs << Kind::Invalid
                                    << u"IBAN: контрольні цифри 00 не видаються"_qs;
    QTest::newRow("issued 98") << u"UA983052992936263632643845761"_qs << Kind::Valid << u"IBAN, банк 305299"_qs;
    QTest::newRow("the same as 01") << u"UA013052992936263632643845761"_qs << Kind::Invalid
                                    << u"IBAN: контрольні цифри 01 не видаються"_qs;
    // The check digits are tested for being digits like the rest, before any checksum is computed.
    QTest::newRow("letter among the check digits")
        << u"UA2A3223130000026007233566001"_qs << Kind::Invalid << u"IBAN: символ 4 — не цифра"_qs;
    // A lone U is still a possible beginning of UA, so the length is reported and not the prefix.
    QTest::newRow("only U") << u"U"_qs << Kind::Invalid << u"IBAN: має бути 29 символів, зараз 1"_qs;
}

void TestChecks::iban()
{
    QFETCH(QString, text);
    verify(checks::checkIban(text));
}

void TestChecks::edrpou_data()
{
    addColumns();
    // The weights here are 7,1,2,3,4,5,6: 21+2+16+15+20+45+36 = 155, which leaves 1 by 11, the
    // last digit.
    QTest::newRow("stdnum example") << u"32855961"_qs << Kind::Valid << u"ЄДРПОУ, контрольна цифра збігається"_qs;
    QTest::newRow("stdnum example, wrong digit")
        << u"32855968"_qs << Kind::Invalid << u"ЄДРПОУ: контрольна цифра 8 не збігається (має бути 1)"_qs;
    QTest::newRow("stdnum example, short") << u"12345"_qs << Kind::Invalid << u"ЄДРПОУ: має бути 8 цифр, зараз 5"_qs;
    QTest::newRow("blanks") << u" 3285 5961 "_qs << Kind::Valid << u"ЄДРПОУ, контрольна цифра збігається"_qs;
    // 3*4 + 2*5 + 1*6 + 2*7 = 42 leaves 9 by 11. The leading zeros must be kept, since they decide
    // which weight each digit gets.
    QTest::newRow("leading zeros, weights 1..7")
        << u"00032129"_qs << Kind::Valid << u"ЄДРПОУ, контрольна цифра збігається"_qs;
    // The first pass gives 4*6 + 9*7 = 87, which leaves 10 and cannot be a digit. The second pass
    // raises each weight by 2: 4*8 + 9*9 = 113 leaves 3.
    QTest::newRow("first pass 10, second pass 3")
        << u"00000493"_qs << Kind::Valid << u"ЄДРПОУ, контрольна цифра збігається"_qs;
    // 3*7 + 1*5 + 1*6 = 32 leaves 10, so the weights go up by 2: 3*9 + 1*7 + 1*8 = 42 leaves 9.
    QTest::newRow("first pass 10, second pass 9, weights 7,1..6")
        << u"30000119"_qs << Kind::Valid << u"ЄДРПОУ, контрольна цифра збігається"_qs;
    // The first seven digits are those of the row above, so 9 is expected again. Cutting the first
    // pass's 10 down to its last digit would wrongly accept this 0.
    QTest::newRow("the same with the weights of the other range")
        << u"30000110"_qs << Kind::Invalid << u"ЄДРПОУ: контрольна цифра 0 не збігається (має бути 9)"_qs;
    const QString disputed = u"ЄДРПОУ: обидва обчислення контрольної цифри дають 10; одні перевірки беруть 0, "
                             u"інші відхиляють такий код"_qs;
    // 4+10+30+21 = 65 leaves 10, and with the raised weights 6+14+40+27 = 87 leaves 10 again.
    // Neither pass gives a digit, so a 0 earns a warning and not a verdict either way.
    QTest::newRow("both passes 10, digit 0") << u"00012530"_qs << Kind::Warning << disputed;
    QTest::newRow("both passes 10, digit 0, weights 7,1..6") << u"30013690"_qs << Kind::Warning << disputed;
    // The disagreement is only about the digit 0; any other digit after two tens is plainly wrong.
    QTest::newRow("both passes 10, digit 5")
        << u"00012535"_qs << Kind::Invalid
        << u"ЄДРПОУ: контрольна цифра 5 не збігається (обидва обчислення дають 10, допустима хіба що 0)"_qs;
    QTest::newRow("letter") << u"3285596l"_qs << Kind::Invalid << u"ЄДРПОУ: символ 8 — не цифра"_qs;
    QTest::newRow("nine digits") << u"328559610"_qs << Kind::Invalid << u"ЄДРПОУ: має бути 8 цифр, зараз 9"_qs;
}

void TestChecks::edrpou()
{
    QFETCH(QString, text);
    verify(checks::checkEdrpou(text));
}

void TestChecks::rnokpp_data()
{
    addColumns();
    const QString good = u"РНОКПП, контрольна цифра збігається"_qs;
    // The weights are -1,5,7,9,4,6,10,5,7: -1+35+35+81+0+6+30+35+49 = 270, which leaves 6 by 11,
    // the tenth digit.
    QTest::newRow("stdnum example") << u"1759013776"_qs << Kind::Valid << good;
    QTest::newRow("stdnum example, wrong digit")
        << u"1759013770"_qs << Kind::Invalid << u"РНОКПП: контрольна цифра 0 не збігається (має бути 6)"_qs;
    QTest::newRow("stdnum example with blanks") << u" 25 30 41 40 71 "_qs << Kind::Valid << good;
    QTest::newRow("stdnum example, short") << u"12345"_qs << Kind::Invalid << u"РНОКПП: має бути 10 цифр, зараз 5"_qs;
    // A negative sum: -9 leaves 2 (not -9) by 11.
    QTest::newRow("negative sum") << u"9000000002"_qs << Kind::Valid << good;
    // In C++ -9 % 11 is -9, so merely dropping the sign would accept this 9; the remainder has to
    // be brought into 0..10 first.
    QTest::newRow("negative sum, wrong digit")
        << u"9000000009"_qs << Kind::Invalid << u"РНОКПП: контрольна цифра 9 не збігається (має бути 2)"_qs;
    // -1 leaves 10, whose last digit is 0.
    QTest::newRow("remainder 10") << u"1000000000"_qs << Kind::Valid << good;
    QTest::newRow("letter") << u"17590l3776"_qs << Kind::Invalid << u"РНОКПП: символ 6 — не цифра"_qs;
}

void TestChecks::rnokpp()
{
    QFETCH(QString, text);
    verify(checks::checkRnokpp(text));
}

void TestChecks::payerCodeChoosesTheRule_data()
{
    addColumns();
    const QString other = u"не ЄДРПОУ (8 цифр) і не РНОКПП (10 цифр): такий код не перевіряється"_qs;
    // The number of digits picks the rule, and the verdict of that rule comes back unchanged,
    // prefix included.
    QTest::newRow("8 digits: ЄДРПОУ") << u"32855968"_qs << Kind::Invalid
                                      << u"ЄДРПОУ: контрольна цифра 8 не збігається (має бути 1)"_qs;
    QTest::newRow("10 digits: РНОКПП") << u"1759013770"_qs << Kind::Invalid
                                       << u"РНОКПП: контрольна цифра 0 не збігається (має бути 6)"_qs;
    QTest::newRow("blanks") << u"1759 013 776"_qs << Kind::Valid << u"РНОКПП, контрольна цифра збігається"_qs;
    // Eight characters but not eight digits, so the rule for 8-digit codes must not be applied and
    // report a letter.
    QTest::newRow("passport") << u"КВ123456"_qs << Kind::NotChecked << other;
    QTest::newRow("ID card") << u"123456789"_qs << Kind::NotChecked << other;
    QTest::newRow("seven digits") << u"3285596"_qs << Kind::NotChecked << other;
    // Blanks alone count as an empty box, which is not an error and has its own reason.
    QTest::newRow("empty") << u"  "_qs << Kind::NotChecked << u"код не заповнено"_qs;
}

void TestChecks::payerCodeChoosesTheRule()
{
    QFETCH(QString, text);
    verify(checks::checkPayerCode(text));
}

void TestChecks::account_data()
{
    addColumns();
    const QString old = u"старий номер рахунку (до IBAN): не перевіряється, банк прийме лише IBAN"_qs;
    QTest::newRow("IBAN") << RegistryIban << Kind::Valid << u"IBAN, банк 322313"_qs;
    // Up to 14 digits are taken for an older account and left unchecked; the 15 digits two rows
    // below are already judged as an IBAN and fail.
    QTest::newRow("14-digit account") << u"26001052314567"_qs << Kind::NotChecked << old;
    QTest::newRow("5-digit account") << u"26001"_qs << Kind::NotChecked << old;
    QTest::newRow("15 digits") << u"260010523145671"_qs << Kind::Invalid << u"IBAN: має починатися з UA"_qs;
    // The prefix is enough to have the text judged as an IBAN, so 12 characters are reported as a
    // wrong length and not taken for an older account.
    QTest::newRow("IBAN cut short") << u"UA21 3223 1300"_qs << Kind::Invalid
                                    << u"IBAN: має бути 29 символів, зараз 12"_qs;
    QTest::newRow("empty") << u""_qs << Kind::NotChecked << u"рахунок не заповнено"_qs;
}

void TestChecks::account()
{
    QFETCH(QString, text);
    verify(checks::checkAccount(text));
}

void TestChecks::bankCode_data()
{
    // This check has a second input, the account, so the table declares its own columns, keeping
    // the names kind and reason for verify().
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("account");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the IBAN's") << u"322313"_qs << RegistryIban << Kind::Valid << u"код банку 322313"_qs;
    // The code itself is well formed; only the comparison with the bank code inside the IBAN makes
    // it invalid.
    QTest::newRow("another than the IBAN's")
        << u"899998"_qs << RegistryIban << Kind::Invalid << u"не збігається з IBAN: 322313"_qs;
    QTest::newRow("beside an old account")
        << u"300465"_qs << u"26001052314567"_qs << Kind::Valid << u"код банку 300465"_qs;
    // The IBAN's own mark tells its fault; the bank code is not judged by a broken IBAN.
    QTest::newRow("beside a broken IBAN")
        << u"300465"_qs << u"UA213223130000026007233566002"_qs << Kind::Valid << u"код банку 300465"_qs;
    QTest::newRow("five digits") << u"30046"_qs << QString() << Kind::Invalid
                                 << u"код банку: має бути 6 цифр, зараз 5"_qs;
    QTest::newRow("letter O") << u"3OO465"_qs << QString() << Kind::Invalid << u"код банку: символ 2 — не цифра"_qs;
    // An empty box is left unchecked even when the IBAN beside it names the bank.
    QTest::newRow("empty beside an IBAN") << u""_qs << RegistryIban << Kind::NotChecked << u"код банку не заповнено"_qs;
}

void TestChecks::bankCode()
{
    QFETCH(QString, text);
    QFETCH(QString, account);
    verify(checks::checkBankCode(text, account));
}

void TestChecks::bankDirectory_data()
{
    using Status = checks::BankInfo::Status;
    QTest::addColumn<QString>("text");
    // The status travels as an int, because no metatype is declared here for BankInfo::Status; the
    // test casts it back.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("state");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    const QString code = u"322313"_qs;
    QTest::newRow("working bank") << code << int(Status::Known) << u"Нормальний"_qs << Kind::Valid
                                  << u"код банку 322313 — АТ «Укрексімбанк»"_qs;
    // The code stays correct, so a bank in liquidation lowers the verdict to a warning and not to
    // an error. The reason found before is kept and the bank's name and state are added to it.
    QTest::newRow("closed bank") << code << int(Status::Known) << u"Ліквідація"_qs << Kind::Warning
                                 << u"код банку 322313 — АТ «Укрексімбанк»: банк у стані «Ліквідація», "
                                    u"платежів не приймає"_qs;
    // The state is quoted without its outer blanks but in its own letter case.
    QTest::newRow("IBAN at a closed bank")
        << RegistryIban << int(Status::Known) << u" ліквідація "_qs << Kind::Warning
        << u"IBAN, банк 322313 — АТ «Укрексімбанк»: банк у стані «ліквідація», платежів не приймає"_qs;
    QTest::newRow("code the directory lacks") << code << int(Status::Unknown) << QString() << Kind::Warning
                                              << u"код банку 322313: такого банку немає в довіднику банків НБУ"_qs;
    // With no directory loaded the verdict passes through unchanged, which sets it apart from a
    // code that a loaded directory lacks.
    QTest::newRow("no directory") << code << int(Status::NoDirectory) << QString() << Kind::Valid
                                  << u"код банку 322313"_qs;
    // The directory cannot soften an error: a code that is already invalid keeps its kind and its
    // reason.
    QTest::newRow("an invalid verdict stays") << u"32231"_qs << int(Status::Known) << u"Ліквідація"_qs << Kind::Invalid
                                              << u"код банку: має бути 6 цифр, зараз 5"_qs;
}

void TestChecks::bankDirectory()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, state);
    // The name is filled in for every status, so the rows without a known bank also show that
    // withBank() does not use it there.
    const checks::BankInfo bank{checks::BankInfo::Status(status), u"АТ «Укрексімбанк»"_qs, state};
    // The row's text chooses the check that makes the first verdict. The bank code is checked
    // without an account, so no comparison with an IBAN gets in the way.
    const Verdict plain = text.startsWith(u"UA"_qs) ? checks::checkAccount(text) : checks::checkBankCode(text, {});
    verify(checks::withBank(plain, bank));
}

void TestChecks::ibanForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("bankCode");
    QTest::newRow("compact") << RegistryIban << u"UA21 3223 1300 0002 6007 2335 6600 1"_qs << u"322313"_qs;
    QTest::newRow("messy blanks, lower case")
        << u"ua2132 231300 00026007233566001 "_qs << u"UA21 3223 1300 0002 6007 2335 6600 1"_qs << u"322313"_qs;
    // The bank code is read by position without a look at the checksum, so a mistyped IBAN can
    // still name its bank.
    QTest::newRow("wrong checksum still names its bank")
        << u"UA213223130000026007233566002"_qs << u"UA21 3223 1300 0002 6007 2335 6600 2"_qs << u"322313"_qs;
    // The digits 322313 are all there, yet the bank code is expected to be empty: only a text of
    // full length gives one.
    QTest::newRow("too short for a bank code") << u"UA2132231300"_qs << u"UA21 3223 1300"_qs << u""_qs;
    // The display form groups any account by four from the left, with the last group left short;
    // only an IBAN yields a bank code.
    QTest::newRow("old account") << u"26001052314567"_qs << u"2600 1052 3145 67"_qs << u""_qs;
    QTest::newRow("empty") << u""_qs << u""_qs << u""_qs;
}

void TestChecks::ibanForms()
{
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(QString, bankCode);
    QCOMPARE(checks::ibanDisplay(text), display);
    QCOMPARE(checks::ibanBankCode(text), bankCode);
}

// Expected IBANs from stdnum's calc_check_digits.
void TestChecks::madeIbansCarryTheirParts_data()
{
    QTest::addColumn<QString>("bankCode");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("iban");
    // The 14 digits get five zeros in front to fill the 19 places.
    QTest::newRow("registry example") << u"322313"_qs << u"26007233566001"_qs << RegistryIban;
    QTest::newRow("Treasury, 19 digits") << u"899998"_qs << u"0000031211811006076"_qs
                                         << u"UA848999980000031211811006076"_qs;
    // With 18 zeros added and 00 as check digits, the rearranged number leaves 35 by 97, so the
    // check digits are 98 - 35 = 63.
    QTest::newRow("one digit") << u"300465"_qs << u"1"_qs << u"UA633004650000000000000000001"_qs;
    // From here on the parts are unusable, and the result is an empty string: nothing is padded,
    // cut or corrected.
    QTest::newRow("five-digit bank code") << u"32231"_qs << u"26007233566001"_qs << u""_qs;
    QTest::newRow("20-digit account") << u"322313"_qs << u"12345678901234567890"_qs << u""_qs;
    QTest::newRow("letter in the account") << u"322313"_qs << u"2600723356600A"_qs << u""_qs;
    // An empty account must not be padded into 19 zeros.
    QTest::newRow("empty account") << u"322313"_qs << u""_qs << u""_qs;
}

void TestChecks::madeIbansCarryTheirParts()
{
    QFETCH(QString, bankCode);
    QFETCH(QString, account);
    QFETCH(QString, iban);
    const QString made = checks::makeIban(bankCode, account);
    QCOMPARE(made, iban);
    // The round trip makes sense only for an IBAN that was made; checkIban() would call the empty
    // result invalid.
    if (!made.isEmpty()) {
        QCOMPARE(checks::checkIban(made).kind, Kind::Valid);
        QCOMPARE(checks::ibanBankCode(made), bankCode);
    }
}

void TestChecks::describeIsOneLine()
{
    // The line is a word for the kind, a colon and the unchanged reason; the two calls cover an
    // invalid verdict and an unchecked one.
    QCOMPARE(checks::describe(checks::checkIban(u"UA2132231300000260072335660"_qs)),
             u"помилка: IBAN: має бути 29 символів, зараз 27"_qs);
    QCOMPARE(checks::describe(checks::checkAccount(u"26001"_qs)),
             u"не перевірено: старий номер рахунку (до IBAN): не перевіряється, банк прийме лише IBAN"_qs);
}

// The checks need no widgets, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestChecks)
#include "tst_checks.moc"
