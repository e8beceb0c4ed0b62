/*
 * Gathers the problems in an office's stored data without changing any of it. OfficeCheck::run()
 * leads a Collector through the counterparties, the institution and, when a year is given, that
 * year's orders. The Collector passes each value to the rules of checks/ and keeps the verdicts
 * that are problems, in the order they were met. Banks and BudgetAccounts look codes and accounts
 * up in the directories and remember the answers, since the same few recur in many orders.
 */
#include "OfficeCheck.h"

#include <checks/Budget.h>
#include <exchange/OrderTexts.h>
#include <record/Amount.h>
#include <record/DirectoryRecords.h>
#include <record/OrderKey.h>
#include <record/PaymentOrderRecord.h>
#include <storage/Storage.h>

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <map>
#include <optional>

namespace admin {

using storage::Counterparty;
using storage::CounterpartyAccount;
using storage::CounterpartyKind;
using storage::Storage;

namespace {

QString tr(const char *text) { return QCoreApplication::translate("server", text); }

// Asks the bank directory once per bank code.
class Banks {
public:
    explicit Banks(Storage &storage)
        : m_storage(storage)
    {}

    // Gives one of three answers: a default BankInfo when the directory is empty and nothing can
    // be said of any bank, Unknown when it has entries but not this code, or Known with the bank's
    // short name and state.
    checks::BankInfo of(const QString &code)
    {
        // Counted at the first question, not in the constructor: run() creates the Collector
        // before its read transaction starts, and the count should come from inside it.
        if (!m_loaded)
            m_loaded = m_storage.bankCount() > 0;
        if (!*m_loaded)
            return {};
        const auto known = m_answers.constFind(code);
        if (known != m_answers.constEnd())
            return *known;
        // A code that is not found is remembered as well, so a wrong code repeated in many orders
        // costs one query.
        checks::BankInfo info{checks::BankInfo::Status::Unknown, {}, {}};
        if (const auto bank = m_storage.bank(code))
            info = {checks::BankInfo::Status::Known, bank->shortName, bank->state};
        m_answers.insert(code, info);
        return info;
    }

private:
    Storage &m_storage;
    std::optional<bool> m_loaded;
    QHash<QString, checks::BankInfo> m_answers;
};

class Collector {
public:
    explicit Collector(Storage &storage)
        : m_banks(storage)
    {}

    // Serves the codes of payees, the institution and its signers as well as those of payers.
    void code(const QString &record, const QString &key, const QString &field, const QString &value)
    {
        add(record, key, field, value, checks::checkPayerCode(value));
    }
    // The bank is looked up by the code inside the IBAN itself, not by the record's bank code
    // field; bankCode() checks that field.
    void account(const QString &record, const QString &key, const QString &field, const QString &value)
    {
        add(record, key, field, value,
            checks::withBank(checks::checkAccount(value), m_banks.of(checks::ibanBankCode(value))));
    }
    // Judges the code against the account it stands beside, then against the directory. Blanks are
    // taken out for the lookup, as the directory is asked by the bare code.
    void bankCode(const QString &record, const QString &key, const QString &field, const QString &value,
                  const QString &account)
    {
        add(record, key, field, value,
            checks::withBank(checks::checkBankCode(value, account), m_banks.of(checks::withoutBlanks(value))));
    }

    // A payer's signature on its printed orders: its own name, else the
    // institution's; a form that would carry neither is worth a warning.
    void signer(const QString &record, const QString &key, const QString &field, const QString &own,
                const QString &institutions)
    {
        if (!record::holdsSignerName(record::signerName(own, institutions))) {
            add(record, key, field, own,
                {checks::Kind::Warning, tr("платіжні інструкції платника вийдуть без імені: його немає ні в "
                                           "довіднику платників, ні в реквізитах установи")});
        }
    }

    // The order's date and sum, read as the bank file reads them.
    void dateAndSum(const QString &record, const QString &key, const QString &date, const QString &sum)
    {
        // The blank case comes first so that a missing date gets its own reason and not that of a
        // malformed one; the sum below is treated the same way.
        if (date.trimmed().isEmpty())
            add(record, key, tr("дата"), date, {checks::Kind::Invalid, tr("порожня дата")});
        else if (!exchange::orderDate(date))
            add(record, key, tr("дата"), date, {checks::Kind::Invalid, tr("не день у вигляді дд.мм.рррр")});
        if (sum.trimmed().isEmpty())
            add(record, key, tr("сума"), sum, {checks::Kind::Invalid, tr("порожня сума")});
        else if (!record::Amount::parse(sum))
            add(record, key, tr("сума"), sum, {checks::Kind::Invalid, tr("не число")});
    }

    // All checks end here, and a verdict that is no problem leaves no trace.
    void add(const QString &record, const QString &key, const QString &field, const QString &value,
             const checks::Verdict &verdict)
    {
        if (verdict.isProblem())
            findings.push_back(Finding{record, key, field, value, verdict});
    }

    std::vector<Finding> findings;

private:
    Banks m_banks;
};

void checkCounterparties(Storage &storage, Collector &c)
{
    // Who signs each payer's orders where it names no one of its own.
    const record::Institution institution = record::Institution::read(storage.institution());
    // Payers without signers of their own are absent here; value() then gives empty names, and
    // signer() falls back on the institution's.
    QHash<QString, storage::PayerSigners> signers;
    for (const storage::PayerSigners &s : storage.allPayerSigners())
        signers.insert(s.code, s);
    // Every account a code keeps, the record's own first.
    std::map<std::pair<int, QString>, QStringList> accounts;
    // The kind is part of the key because one code may belong to both a payer and a payee, with
    // separate accounts.
    for (const CounterpartyAccount &a : storage.allAccounts())
        accounts[{int(a.kind), a.code}] << a.account;
    std::vector<Counterparty> all = storage.allCounterparties();
    // Payers first; each kind stays in code order.
    std::stable_partition(all.begin(), all.end(),
                          [](const Counterparty &p) { return p.kind == CounterpartyKind::Payer; });
    for (const Counterparty &p : all) {
        const QString record = p.kind == CounterpartyKind::Payer ? tr("платник") : tr("одержувач");
        c.code(record, p.code, tr("код"), p.code);
        c.bankCode(record, p.code, tr("код банку"), p.bankCode, p.account);
        // Puts the record's own account first and once: with A and B kept and B in the record, the
        // order becomes B, A. An empty account in the record is not added, but the other accounts
        // are still checked.
        QStringList kept = accounts[{int(p.kind), p.code}];
        kept.removeAll(p.account);
        if (!p.account.isEmpty())
            kept.prepend(p.account);
        for (const QString &account : kept)
            c.account(record, p.code, tr("рахунок"), account);
        if (p.kind == CounterpartyKind::Payer) {
            const storage::PayerSigners own = signers.value(p.code);
            c.signer(record, p.code, tr("керівник"), own.head, institution.head);
            c.signer(record, p.code, tr("головний бухгалтер"), own.chiefAccountant, institution.chiefAccountant);
        }
    }
}

void checkInstitution(Storage &storage, Collector &c)
{
    const record::Institution institution = record::Institution::read(storage.institution());
    const QString record = tr("установа");
    // There is a single institution, with no key of its own to show in a finding.
    const QString key = QStringLiteral("-");
    c.code(record, key, tr("код керівника"), institution.headCode);
    c.code(record, key, tr("код головного бухгалтера"), institution.chiefAccountantCode);
    c.account(record, key, tr("рахунок"), institution.account);
    c.code(record, key, tr("код установи"), institution.code);
}

// The year's budget accounts directory, each account asked once.
class BudgetAccounts {
public:
    // Whether the year has a list is settled here, once, so an object serves one year and is made
    // inside the transaction.
    BudgetAccounts(Storage &storage, const QString &year)
        : m_storage(storage)
        , m_year(year)
        , m_hasList(storage.budgetList(year).has_value())
    {}

    // Without a list for the year the answer is the default one, distinct from Unknown, which
    // means that a list exists but lacks the account. The compact form is the key, so an IBAN
    // written with or without spaces is asked once.
    checks::BudgetAccountInfo of(const QString &account)
    {
        if (!m_hasList)
            return {};
        const QString key = checks::compactIban(account);
        const auto known = m_answers.constFind(key);
        if (known != m_answers.constEnd())
            return *known;
        checks::BudgetAccountInfo info;
        info.status = checks::BudgetAccountInfo::Status::Unknown;
        if (const auto found = m_storage.budgetAccount(m_year, key)) {
            info = {checks::BudgetAccountInfo::Status::Known, found->payeeCode, found->payeeName, found->classification,
                    found->classificationName};
        }
        m_answers.insert(key, info);
        return info;
    }

private:
    Storage &m_storage;
    QString m_year;
    bool m_hasList;
    QHash<QString, checks::BudgetAccountInfo> m_answers;
};

// A payment to the budget: its account against the directory, its purpose's form.
void checkBudget(const QString &record, const QString &key, const record::PaymentOrderRecord &order,
                 const QString &year, BudgetAccounts &budget, Collector &c)
{
    const checks::BudgetCheck check =
        checks::checkBudgetPayment(order.payee.bankCode, order.payee.account, order.payee.code, order.purpose.lines(),
                                   year, budget.of(order.payee.account));
    // Most rules here concern budget payments alone; an order to an ordinary supplier adds
    // nothing.
    if (!check.isBudget)
        return;
    // checkOrders() reports on this field too, for the IBAN and its bank, so one account can
    // appear in two findings with different reasons.
    c.add(record, key, tr("рахунок одержувача"), order.payee.account, check.account);
    c.add(record, key, tr("призначення платежу"), checks::purposeText(order.purpose.lines()), check.purpose);
}

void checkOrders(Storage &storage, const QString &year, Collector &c)
{
    const QString record = tr("доручення");
    BudgetAccounts budget(storage, year);
    // The walk starts from the empty number, and nextOrder() then gives the order after the one
    // passed in.
    QString number = QStringLiteral("");
    while (const auto order = storage.nextOrder(year, number)) {
        // Must move on in each round, or nextOrder() would return the same order again and the
        // loop would not end.
        number = order->number;
        const QString key = record::OrderKey(year, number);
        const record::PayerPart payer = record::PayerPart::read(order->payerPart);
        const record::PayeePart payee = record::PayeePart::read(order->payeePart);
        c.dateAndSum(record, key, payer.date, payer.sum);
        c.code(record, key, tr("код платника"), payer.code);
        c.bankCode(record, key, tr("код банку платника"), payer.bankCode, payer.account);
        c.account(record, key, tr("рахунок платника"), payer.account);
        c.code(record, key, tr("код одержувача"), payee.code);
        c.bankCode(record, key, tr("код банку одержувача"), payee.bankCode, payee.account);
        c.account(record, key, tr("рахунок одержувача"), payee.account);
        checkBudget(record, key,
                    record::PaymentOrderRecord{key, payer, payee, record::PurposePart::read(order->purposePart)}, year,
                    budget, c);
    }
}

} // namespace

// An empty year leaves the orders out; the counterparties and the institution are checked
// regardless.
std::vector<Finding> OfficeCheck::run(Storage &storage, const QString &year)
{
    Collector collector(storage);
    // One read transaction around all the steps, so that orders, counterparties and directories
    // are compared as of the same moment.
    storage.readTransaction([&] {
        checkCounterparties(storage, collector);
        checkInstitution(storage, collector);
        if (!year.isEmpty())
            checkOrders(storage, year, collector);
    });
    return collector.findings;
}

} // namespace admin
