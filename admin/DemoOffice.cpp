/*
 * Writes a ready-made accounting office into an empty storage from constant tables. The tables
 * refer to one another by position: an order names its payer, its payee and their accounts by
 * index, and a revenue names one of the tax office's accounts the same way, so the order of rows
 * matters. fill() works inside one transaction: it takes the lock and tests for emptiness, stores
 * the counterparties with their signers, then the orders and the institution, and last the bank
 * and budget directories where there are none. Text is decoded from UTF-8 and IBANs are built
 * while writing, so the tables hold neither Qt strings nor IBAN check digits.
 */
#include "DemoOffice.h"

#include <record/Amount.h>
#include <record/DirectoryRecords.h>
#include <record/PaymentOrderRecord.h>
#include <storage/Storage.h>

#include <checks/Checks.h>

#include <QCoreApplication>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace admin {

using storage::Bank;
using storage::BudgetAccount;
using storage::Counterparty;
using storage::CounterpartyKind;
using storage::PaymentOrder;
using storage::Storage;

namespace {

// Payers and payees share this shape; which of the two a row is comes from the list it stands in,
// and fill() adds the kind when it stores the row.
struct Party {
    const char *code;
    const char *name;
    // Copied into the counterparty and into its orders as it stands. It need not be spelled as in
    // `banks`: the two are linked by bankCode, not by name.
    const char *bank;
    // Goes into the record and also into the IBAN, so changing it changes the IBANs of all the
    // party's accounts. The codes used here need a row in `banks`.
    const char *bankCode;
    std::vector<const char *> accounts; // the last one is the record's account; IBANs are made of them
};

const char treasury[] = "ДКСУ, м. Київ";
// Used for the parties at the Treasury and for the institution's own IBAN. `banks` repeats the
// value as a literal, so the two must be changed together.
const char treasuryCode[] = "899998";

// Codes are ЄДРПОУ codes (one РНОКПП), every one with its right check digit;
// the ones with a leading zero sort after the others (they are not whole
// numbers in canonical form), as an M database orders its keys. Accounts are
// written as the account part of an IBAN: the stored IBAN is made from the
// bank code and this account, with its check digits computed. Budget
// institutions and the tax office keep their accounts at the Treasury.
const std::vector<Party> payers = {
    {"02141561", "Ліцей № 1 Коростенської міської ради", treasury, treasuryCode, {"35418001002451", "35426001002451"}},
    {"02141578", "Ліцей № 2 Коростенської міської ради", treasury, treasuryCode, {"35418001002468"}},
    {"02141609",
     "Гімназія № 3 Коростенської міської ради",
     treasury,
     treasuryCode,
     {"35418001002475", "35426001002475"}},
    {"20405325", "Ліцей № 5 Коростенської міської ради", treasury, treasuryCode, {"35418001002482"}},
    {"20405331",
     "Гімназія № 7 Коростенської міської ради",
     treasury,
     treasuryCode,
     {"35418001002499", "35426001002499", "35412001002499"}},
    {"24589115", "Заклад дошкільної освіти № 4 «Сонечко»", treasury, treasuryCode, {"35418001002505"}},
    {"24589121",
     "Заклад дошкільної освіти № 9 «Калинка»",
     treasury,
     treasuryCode,
     {"35418001002512", "35426001002512"}},
    {"24589138", "Заклад дошкільної освіти № 12 «Дзвіночок»", treasury, treasuryCode, {"35418001002529"}},
    {"33716544", "Центр дитячої та юнацької творчості", treasury, treasuryCode, {"35418001002536"}},
    {"33716554", "Дитячо-юнацька спортивна школа", treasury, treasuryCode, {"35418001002543", "35426001002543"}},
    {"38102273", "Інклюзивно-ресурсний центр", treasury, treasuryCode, {"35418001002550"}},
    {"43950119",
     "Відділ освіти Коростенської міської ради",
     treasury,
     treasuryCode,
     {"35413001002567", "35418001002567", "35426001002567"}},
};

// Schools that sign their orders with their own head and chief accountant;
// an empty name is left to the office's (the institution's details).
struct OwnSigners {
    // Has to equal a code in `payers`: OfficeCheck looks a payer's signers up by it.
    const char *code;
    const char *head;
    const char *chiefAccountant;
};

// Ten of the twelve payers have no row here and take both names from the institution. The second
// row is the mixed case: its own head beside the office's chief accountant.
const std::vector<OwnSigners> ownSigners = {
    {"02141561", "Ткаченко Ірина Василівна", "Бондар Людмила Олегівна"},
    {"02141578", "Мороз Андрій Степанович", ""},
};

// `orders` and `taxOffice` hold positions in this list, so a new payee belongs at the end; put in
// earlier, it would quietly shift later orders to other payees. The accounts within a row are
// indexed too, and the last of them becomes the record's own.
const std::vector<Party> payees = {
    {"39588280", "ТОВ «Житомиргаз збут»", "АТ «Ощадбанк»", "300465", {"26034300123451"}},
    {"03344088", "КП «Коростеньводоканал»", "АТ КБ «ПриватБанк»", "305299", {"26001052314567", "26003052314567"}},
    {"42093239",
     "ТОВ «Житомирська обласна енергопостачальна компанія»",
     "АТ «Укрсиббанк»",
     "351005",
     {"26032300071234"}},
    {"05416892", "КП «Коростеньтепло»", "АТ «Ощадбанк»", "300465", {"26002300456789", "26005300456789"}},
    {"21560766", "ПрАТ «Укртелеком»", "АТ «Райффайзен Банк»", "380805", {"26000010012345"}},
    {"3124509879", "ФОП Бондар Сергій Іванович", "АТ КБ «ПриватБанк»", "305299", {"26007055012876"}},
    {"40128348", "ТОВ «Полісся-Хліб»", "АТ «Універсал Банк»", "322001", {"26009924456123", "26001924456123"}},
    {"37459015", "ТОВ «Канцтовари Полісся»", "АТ КБ «ПриватБанк»", "305299", {"26000052876543"}},
    {"43143039",
     "Головне управління ДПС у Житомирській області",
     treasury,
     treasuryCode,
     {"33211811006076", "33217811006076", "33215811006076"}},
    {"32855961", "ТОВ «Епіцентр К»", "АТ «ОТП Банк»", "300528", {"26002000012088"}},
    {"41802370", "ПП «Будсервіс-Коростень»", "АТ «Укрсиббанк»", "351005", {"26007300055512", "26001300055512"}},
    {"14360570", "АТ «Укрпошта»", "АТ «Ощадбанк»", "300465", {"26003300004562"}},
};

// An order holds just what is its own. Names, codes, banks and IBANs are fetched through the four
// indexes when it is stored.
struct Order {
    // Makes up the order's key together with the number, which is why the numbers start again from
    // 1 in 2026.
    const char *year;
    const char *number;
    // Written dd.mm.yyyy and stored as this text; OfficeCheck reports a date it cannot read in
    // that form.
    const char *date;
    // Position in `payers`, from 0: 11 is the education department, which makes the payments to
    // the tax office.
    int payer;
    int payerAccount; // index into the payer's accounts
    int payee;
    // Index into the payee's accounts. For the tax office it also chooses the tax (0 the social
    // contribution, 1 the income tax, 2 the military levy) and must agree with the purpose and
    // with `revenues`.
    int payeeAccount;
    // Figures with a decimal point and two places. Where the purpose names ПДВ 20%, that amount is
    // a sixth of this sum, rounded, and is typed by hand: 24816.75 / 6 = 4136.125, written
    // 4136.13. A changed sum needs its purpose changed as well.
    const char *sum;
    // Unused lines are empty strings. A payment to the tax office has its whole purpose in the
    // first line, beginning with 101.
    const char *purpose[3];
};

const std::vector<Order> orders = {
    {"2025", "1", "10.01.2025", 11, 0, 8, 0, "18452.30", {"101 Єдиний соціальний внесок за грудень 2024 р.", "", ""}},
    {"2025",
     "2",
     "13.01.2025",
     0,
     0,
     0,
     0,
     "24816.75",
     {"Оплата за природний газ за грудень 2024 р.", "згідно з рахунком № 1187 від 06.01.2025",
      "у т.ч. ПДВ 20% - 4136.13 грн"}},
    {"2025",
     "3",
     "13.01.2025",
     1,
     0,
     2,
     0,
     "9310.44",
     {"Оплата за електричну енергію за грудень 2024 р.", "згідно з рахунком № 55/12 від 08.01.2025",
      "у т.ч. ПДВ 20% - 1551.74 грн"}},
    {"2025",
     "4",
     "15.01.2025",
     5,
     0,
     6,
     0,
     "3640.00",
     {"Оплата за хліб та хлібобулочні вироби", "згідно з накладною № 14 від 10.01.2025", "без ПДВ"}},
    {"2025",
     "5",
     "20.01.2025",
     2,
     1,
     3,
     0,
     "31270.18",
     {"Оплата за теплову енергію за грудень 2024 р.", "згідно з рахунком № 3312 від 12.01.2025",
      "у т.ч. ПДВ 20% - 5211.70 грн"}},
    {"2025",
     "6",
     "22.01.2025",
     4,
     0,
     1,
     0,
     "2156.90",
     {"Оплата за водопостачання та водовідведення", "за грудень 2024 р., рахунок № 771",
      "у т.ч. ПДВ 20% - 359.48 грн"}},
    {"2025",
     "7",
     "03.02.2025",
     8,
     0,
     4,
     0,
     "845.00",
     {"Абонентська плата за телефонний зв'язок", "та доступ до Інтернету за січень 2025 р.",
      "у т.ч. ПДВ 20% - 140.83 грн"}},
    {"2025",
     "8",
     "05.02.2025",
     6,
     1,
     5,
     0,
     "12780.00",
     {"Оплата за продукти харчування (м'ясо, молоко)", "згідно з договором № 7 від 02.01.2025", "без ПДВ"}},
    {"2025",
     "9",
     "10.02.2025",
     11,
     1,
     8,
     1,
     "42119.60",
     {"101 Податок на доходи фізичних осіб за січень 2025 р.", "", ""}},
    {"2025",
     "10",
     "12.02.2025",
     3,
     0,
     7,
     0,
     "4398.50",
     {"Оплата за канцелярське приладдя", "згідно з рахунком № 128 від 07.02.2025", "у т.ч. ПДВ 20% - 733.08 грн"}},
    {"2025",
     "11",
     "17.02.2025",
     9,
     0,
     9,
     0,
     "7260.00",
     {"Оплата за господарські товари", "згідно з видатковою накладною № ЕП-4410", "у т.ч. ПДВ 20% - 1210.00 грн"}},
    {"2025",
     "12",
     "03.03.2025",
     4,
     2,
     10,
     1,
     "58900.00",
     {"Поточний ремонт покрівлі спортивної зали", "згідно з договором № 12-Р від 14.02.2025",
      "та актом виконаних робіт № 3"}},
    {"2025", "13", "11.03.2025", 11, 0, 8, 2, "6215.34", {"101 Військовий збір за лютий 2025 р.", "", ""}},
    {"2025", "14", "24.03.2025", 10, 0, 11, 0, "620.40", {"Оплата за поштові послуги за лютий 2025 р.", "", ""}},
    {"2025",
     "15",
     "07.04.2025",
     7,
     0,
     0,
     0,
     "14522.16",
     {"Оплата за природний газ за березень 2025 р.", "згідно з рахунком № 2290 від 01.04.2025",
      "у т.ч. ПДВ 20% - 2420.36 грн"}},
    {"2025",
     "16",
     "15.05.2025",
     0,
     1,
     3,
     1,
     "27700.00",
     {"Оплата за теплову енергію за квітень 2025 р.", "згідно з рахунком № 4051 від 06.05.2025",
      "у т.ч. ПДВ 20% - 4616.67 грн"}},
    {"2025",
     "17",
     "02.06.2025",
     2,
     0,
     1,
     1,
     "1984.22",
     {"Оплата за водопостачання та водовідведення", "за травень 2025 р., рахунок № 1934",
      "у т.ч. ПДВ 20% - 330.70 грн"}},
    {"2025",
     "18",
     "14.07.2025",
     1,
     0,
     10,
     0,
     "12500.00",
     {"Заміна вікон у кабінеті хімії", "згідно з договором № 31-Р від 01.07.2025", "у т.ч. ПДВ 20% - 2083.33 грн"}},
    {"2025", "19", "30.09.2025", 6, 0, 6, 1, "5110.80", {"", "", ""}},
    {"2026", "1", "12.01.2026", 11, 0, 8, 0, "19874.05", {"101 Єдиний соціальний внесок за грудень 2025 р.", "", ""}},
    {"2026",
     "2",
     "14.01.2026",
     0,
     0,
     0,
     0,
     "26390.11",
     {"Оплата за природний газ за грудень 2025 р.", "згідно з рахунком № 1403 від 07.01.2026",
      "у т.ч. ПДВ 20% - 4398.35 грн"}},
    {"2026",
     "3",
     "14.01.2026",
     1,
     0,
     2,
     0,
     "10022.90",
     {"Оплата за електричну енергію за грудень 2025 р.", "згідно з рахунком № 61/12 від 09.01.2026",
      "у т.ч. ПДВ 20% - 1670.48 грн"}},
    {"2026",
     "4",
     "16.01.2026",
     5,
     0,
     6,
     0,
     "3912.00",
     {"Оплата за хліб та хлібобулочні вироби", "згідно з накладною № 9 від 12.01.2026", "без ПДВ"}},
    {"2026",
     "5",
     "21.01.2026",
     2,
     1,
     3,
     0,
     "33015.47",
     {"Оплата за теплову енергію за грудень 2025 р.", "згідно з рахунком № 3540 від 13.01.2026",
      "у т.ч. ПДВ 20% - 5502.58 грн"}},
    {"2026",
     "6",
     "02.02.2026",
     8,
     0,
     4,
     0,
     "845.00",
     {"Абонентська плата за телефонний зв'язок", "та доступ до Інтернету за січень 2026 р.",
      "у т.ч. ПДВ 20% - 140.83 грн"}},
    {"2026",
     "7",
     "04.02.2026",
     6,
     1,
     5,
     0,
     "13240.00",
     {"Оплата за продукти харчування (м'ясо, молоко)", "згідно з договором № 5 від 05.01.2026", "без ПДВ"}},
    {"2026",
     "8",
     "10.02.2026",
     11,
     1,
     8,
     1,
     "44870.25",
     {"101 Податок на доходи фізичних осіб за січень 2026 р.", "", ""}},
    {"2026",
     "9",
     "16.02.2026",
     9,
     1,
     9,
     0,
     "2349.99",
     {"Оплата за спортивний інвентар", "згідно з видатковою накладною № ЕП-1177", "у т.ч. ПДВ 20% - 391.67 грн"}},
    {"2026",
     "10",
     "02.03.2026",
     3,
     0,
     7,
     0,
     "1200.00",
     {"Оплата за папір для друку", "згідно з рахунком № 44 від 25.02.2026", "у т.ч. ПДВ 20% - 200.00 грн"}},
    {"2026", "11", "10.03.2026", 11, 0, 8, 2, "6731.26", {"101 Військовий збір за лютий 2026 р.", "", ""}},
    {"2026", "12", "16.03.2026", 10, 0, 11, 0, "415.20", {"Оплата за поштові послуги за лютий 2026 р.", "", ""}},
};

// The tax office's revenue accounts (its accounts, by their place in its
// record) with their budget classification, the same in every year of the
// demonstration's orders: the budget accounts directory of those years, for a
// year that has none yet.
const int taxOffice = 8;
// Should name the years that occur in `orders`. For a year without a budget list OfficeCheck has
// nothing to compare the accounts of its budget payments with.
const char *const budgetYears[] = {"2025", "2026"};
// Ties one of the tax office's accounts to its classification; the payee's code and name in the
// stored directory row come from the tax office's Party.
struct Revenue {
    // The same index as an order's payeeAccount: 1 is account 33217811006076, classified 11010100
    // and paid to by order 9 of 2025.
    std::size_t account;
    const char *classification;
    const char *name;
};
// One row for each of the tax office's three accounts. An account added there without a row here
// would be absent from the directory, and orders paying to it would not be found in it.
const Revenue revenues[] = {
    {0, "71010000", "Єдиний внесок на загальнообов'язкове державне соціальне страхування"},
    {1, "11010100",
     "Податок на доходи фізичних осіб, що сплачується податковими агентами, із доходів платника "
     "податку у вигляді заробітної плати"},
    {2, "11011000", "Військовий збір"},
};

// The banks of the office's accounts, as the NBU's list names them, for an
// office whose bank directory is still empty.
struct DemoBank {
    const char *code;
    const char *shortName;
    const char *fullName;
};

// One row for each bank code that occurs in `payers` and `payees`. A party at a further bank needs
// a row here, or OfficeCheck would get the answer Unknown for its code.
const std::vector<DemoBank> banks = {
    {"899998", "Державна казначейська служба України", "Державна казначейська служба України"},
    {"300465", "АТ \"Ощадбанк\"", "Акціонерне товариство \"Державний ощадний банк України\""},
    {"305299", "АТ КБ \"ПриватБанк\"", "Акціонерне товариство комерційний банк \"ПриватБанк\""},
    {"351005", "АТ \"УКРСИББАНК\"", "Акціонерне товариство \"УКРСИББАНК\""},
    {"380805", "АТ \"Райффайзен Банк\"", "Акціонерне товариство \"Райффайзен Банк\""},
    {"322001", "АТ \"Універсал Банк\"", "Акціонерне товариство \"Універсал Банк\""},
    {"300528", "АТ \"ОТП БАНК\"", "Акціонерне товариство \"ОТП БАНК\""},
};

// The tables are narrow literals with Cyrillic text, so they have to be decoded as UTF-8
// explicitly.
QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// Builds the IBAN of the party's account at index `account`, from 0; at() throws std::out_of_range
// for an index the party lacks. Counterparties, orders and the budget directory all come here, so
// the same index gives the same IBAN in all three.
QString iban(const Party &party, std::size_t account)
{
    return checks::makeIban(text(party.bankCode), text(party.accounts.at(account)));
}

// The office's own details; its account, like its schools', is at the Treasury.
const char institutionName[] = "Централізована бухгалтерія відділу освіти Коростенської міської ради";
// The name that stands on the orders of payers without a head of their own.
const char institutionHead[] = "Савчук Олена Миколаївна";
const char institutionHeadCode[] = "2934801560";
const char institutionChiefAccountant[] = "Гнатюк Тетяна Петрівна";
const char institutionChiefAccountantCode[] = "3017205846";
// The account part alone, as in Party. It repeats the first account of the department, the last
// row of `payers`, so the office and that payer have the same IBAN.
const char institutionAccount[] = "35413001002567";
// The same code as the last row of `payers`; the two should change together.
const char institutionCode[] = "43950119";

} // namespace

// The refusal is thrown before the first store, so a storage with records gets nothing written.
// The tables are walked in their own order, which matters for a party's accounts.
void DemoOffice::fill(Storage &storage)
{
    storage.transaction([&] {
        storage.lockAgainstWriters(); // two at once must not both find it empty
        if (!storage.isEmpty()) {
            throw std::runtime_error(QCoreApplication::translate("server",
                                                                 "База даних «%1» уже містить записи; "
                                                                 "демонстраційні дані пишуться лише в порожню.")
                                         .arg(storage.databaseName())
                                         .toStdString());
        }
        // Stores a party once per account, with the same kind and code, so the accounts gather
        // under one counterparty and the last call sets the record's own. Payer 20405331 is stored
        // three times and ends with 35412001002499 as its account. Walking the accounts backwards
        // would change which one that is.
        const auto storeParties = [&](const std::vector<Party> &parties, CounterpartyKind kind) {
            for (const Party &p : parties) {
                for (std::size_t a = 0; a < p.accounts.size(); ++a)
                    storage.storeCounterparty(
                        Counterparty{kind, text(p.code), text(p.name), text(p.bank), text(p.bankCode), iban(p, a)});
            }
        };
        storeParties(payers, CounterpartyKind::Payer);
        storeParties(payees, CounterpartyKind::Payee);
        // An empty name is stored as empty; the office's name is put in its place when the signer
        // is worked out, not here.
        for (const OwnSigners &s : ownSigners)
            storage.storePayerSigners({text(s.code), text(s.head), text(s.chiefAccountant)});

        // An order keeps its own copy of the parties' names, codes and banks as text, so it does
        // not depend on the counterparty records stored above.
        for (const Order &o : orders) {
            // at() guards the typed indexes: even -1, which the cast turns into a huge number,
            // throws instead of reading outside the list.
            const Party &payer = payers.at(std::size_t(o.payer));
            const Party &payee = payees.at(std::size_t(o.payee));
            // One source for the sum in figures (the payer's part) and in words (the payee's
            // part), so the two cannot disagree.
            const QString sum = text(o.sum);
            const record::PayerPart payerPart{text(o.date),
                                              text(payer.name),
                                              text(payer.code),
                                              text(payer.bank),
                                              text(payer.bankCode),
                                              iban(payer, std::size_t(o.payerAccount)),
                                              sum};
            // The fields are filled by position and are all strings, so a swap would still
            // compile. Note the payer's code in third place, among the payee's own details.
            const record::PayeePart payeePart{text(payee.name),          text(payee.code),
                                              text(payer.code),          text(payee.bank),
                                              text(payee.bankCode),      iban(payee, std::size_t(o.payeeAccount)),
                                              record::amountInWords(sum)};
            const record::PurposePart purposePart{text(o.purpose[0]), text(o.purpose[1]), text(o.purpose[2])};
            // The parts are stored as texts produced by text(); OfficeCheck takes them apart again
            // with the matching read().
            storage.storeOrder(
                PaymentOrder{text(o.year), text(o.number), payerPart.text(), payeePart.text(), purposePart.text()});
        }
        // The institution is no Party, so its IBAN is made directly from the Treasury's code
        // instead of through iban().
        storage.storeInstitution(
            record::Institution{text(institutionName), text(institutionHead), text(institutionHeadCode),
                                text(institutionChiefAccountant), text(institutionChiefAccountantCode),
                                checks::makeIban(text(treasuryCode), text(institutionAccount)), text(institutionCode)}
                .text());
        // A storage without records may already have a bank directory. It is then kept whole:
        // replaceBanks() would put these few rows in place of the full list.
        if (storage.bankCount() == 0) {
            std::vector<Bank> directory;
            // The demonstration knows one code per bank and gives it for both of Bank's first two
            // fields; the last two fields are the same in all rows.
            for (const DemoBank &b : banks)
                directory.push_back(Bank{text(b.code), text(b.code), text(b.shortName), text(b.fullName),
                                         QStringLiteral("0"), QStringLiteral("Нормальний")});
            storage.replaceBanks(directory, storage.clock().today().toString(QStringLiteral("dd.MM.yyyy")));
        }
        const Party &tax = payees.at(taxOffice);
        // Years are decided one by one: if 2025 already has a list and 2026 has none, 2025 is left
        // alone and 2026 is filled.
        for (const char *year : budgetYears) {
            if (storage.budgetList(text(year)))
                continue;
            std::vector<BudgetAccount> accounts;
            // Uses the same Party and index as the orders do, so the IBANs here match theirs: row
            // 0 gives the account that order 1 of either year pays to.
            for (const Revenue &r : revenues)
                accounts.push_back(BudgetAccount{iban(tax, r.account), text(tax.code), text(tax.name),
                                                 text(r.classification), text(r.name)});
            storage.replaceBudgetAccounts(text(year), accounts,
                                          storage.clock().today().toString(QStringLiteral("dd.MM.yyyy")));
        }
    });
}

} // namespace admin
