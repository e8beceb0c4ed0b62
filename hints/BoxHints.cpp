/*
 * Ties the marks of a window to its boxes: a change of text runs the checks again and sets the
 * verdict on the mark. Verdicts are built in layers, first the check of the text itself, then the
 * bank directory's word, then the budget's. Directory answers may come later: refresh() shows what
 * is known, requests the rest, and the answered() signals bring every mark back through
 * refreshAll(). The purpose mark is kept in m_budget, apart from the list of hints, and has its
 * own refresh.
 */
#include "BoxHints.h"

#include "BankNames.h"
#include "BudgetAccounts.h"
#include "CheckMark.h"

#include <checks/Checks.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace hints {

namespace {

// Null for any other widget and for a combo box that is not editable. The callers use the result
// for a box without testing it, so a box must be one of the two kinds.
QLineEdit *textOf(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    return nullptr;
}

// Ranks the kinds for withBudget() by an order written out here, so that it does not hang on the
// order of the enum's values.
int severity(checks::Kind kind)
{
    switch (kind) {
    case checks::Kind::NotChecked: return 0;
    case checks::Kind::Valid: return 1;
    case checks::Kind::Warning: return 2;
    case checks::Kind::Invalid: return 3;
    }
    return 0;
}

// The account's own verdict with the budget's word on it: a mistyped account
// keeps its own; otherwise both reasons, the worse of the two kinds.
checks::Verdict withBudget(const checks::Verdict &account, const checks::Verdict &budget)
{
    if (account.kind == checks::Kind::Invalid)
        return account;
    // On a tie the account's kind stays. A valid account (1) with an invalid budget verdict (3)
    // shows as invalid; a warning (2) with a valid one (1) stays a warning.
    const checks::Kind kind = severity(budget.kind) > severity(account.kind) ? budget.kind : account.kind;
    return {kind, account.reason + QStringLiteral("; ") + budget.reason};
}

} // namespace

BoxHints::BoxHints(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_banks(new BankNames(window))
{
    // Without this a mark whose bank was still being asked for would keep its first verdict until
    // its box changed.
    connect(m_banks, &BankNames::answered, this, &BoxHints::refreshAll);
}

BoxHints::~BoxHints() = default;

CheckMark *BoxHints::code(QWidget *box, std::optional<QPoint> at) { return add(Kind::Code, box, nullptr, at); }

CheckMark *BoxHints::account(QWidget *box, std::optional<QPoint> at) { return add(Kind::Account, box, nullptr, at); }

CheckMark *BoxHints::bankCode(QWidget *box, QWidget *accountBox, std::optional<QPoint> at)
{
    return add(Kind::BankCode, box, accountBox, at);
}

CheckMark *BoxHints::add(Kind kind, QWidget *box, QWidget *accountBox, std::optional<QPoint> at)
{
    auto *mark = new CheckMark(m_window);
    mark->setObjectName(box->objectName() + QStringLiteral("Mark"));
    const QRect place = box->geometry();
    // geometry() is relative to the box's parent, but the mark is placed in the window, so the
    // default fits only a box lying directly in it; a nested box needs `at`. QRect::right() is the
    // last pixel inside: a box at x 10, 100 wide, has right() 109 and its mark starts at 113.
    mark->move(at.value_or(QPoint(place.right() + 4, place.top() + (place.height() - CheckMark::Size) / 2)));
    mark->show();
    const Hint hint{kind, textOf(box), accountBox ? textOf(accountBox) : nullptr, mark};
    m_hints.push_back(hint);
    // The hint is captured by value: a reference to the local, or into m_hints, which moves its
    // elements as it grows, would dangle.
    connect(hint.text, &QLineEdit::textChanged, this, [this, hint] { refresh(hint); });
    if (hint.account)
        connect(hint.account, &QLineEdit::textChanged, this, [this, hint] { refresh(hint); });
    refresh(hint);
    return mark;
}

CheckMark *BoxHints::budget(const BudgetBoxes &boxes, QPoint at, const QString &markName)
{
    auto *mark = new CheckMark(m_window);
    mark->setObjectName(markName);
    mark->move(at);
    mark->show();
    m_budgetAccounts = new BudgetAccounts(m_window);
    connect(m_budgetAccounts, &BudgetAccounts::answered, this, &BoxHints::refreshAll);
    m_budget = Budget{textOf(boxes.year),      textOf(boxes.bankCode), textOf(boxes.account),
                      textOf(boxes.payeeCode), boxes.purpose,          mark};
    // Each of these texts can turn the order into a payment to the budget or back, which changes
    // the account's mark as well as the purpose's, so all marks are refreshed.
    for (QLineEdit *text : {m_budget->year, m_budget->bankCode, m_budget->account, m_budget->payeeCode})
        connect(text, &QLineEdit::textChanged, this, &BoxHints::refreshAll);
    connect(boxes.purpose, &QPlainTextEdit::textChanged, this, &BoxHints::refreshAll);
    refreshAll();
    return mark;
}

std::optional<checks::BudgetCheck> BoxHints::budgetCheck()
{
    if (!m_budget)
        return std::nullopt;
    // The directory is looked up by the cleaned year and account, so blanks typed into either do
    // not make a new key; the check below gets the account as typed.
    const QString year = checks::withoutBlanks(m_budget->year->text());
    const QString account = checks::compactIban(m_budget->account->text());
    const auto info = m_budgetAccounts->answer(year, account);
    if (!info) {
        m_budgetAccounts->request(year, account);
        return std::nullopt;
    }
    return checks::checkBudgetPayment(m_budget->bankCode->text(), m_budget->account->text(),
                                      m_budget->payeeCode->text(), m_budget->purpose->toPlainText().split(u'\n'), year,
                                      *info);
}

void BoxHints::refreshPurpose()
{
    if (!m_budget)
        return;
    const auto check = budgetCheck();
    if (!check)
        return; // the directory's answer comes, and refreshes the marks
    m_budget->mark->setVerdict(check->isBudget ? check->purpose : check->account);
}

void BoxHints::refresh(const Hint &hint)
{
    const QString text = hint.text->text();
    checks::Verdict verdict;
    QString bankCode;
    switch (hint.kind) {
    case Kind::Code: verdict = checks::checkPayerCode(text); break;
    case Kind::Account:
        verdict = checks::checkAccount(text);
        bankCode = checks::ibanBankCode(text);
        break;
    case Kind::BankCode:
        verdict = checks::checkBankCode(text, hint.account->text());
        bankCode = checks::withoutBlanks(text);
        break;
    }
    // Only a valid verdict goes on to the directory, so a half-typed code costs no server call.
    if (verdict.kind == checks::Kind::Valid && !bankCode.isEmpty()) {
        if (const auto bank = m_banks->answer(bankCode))
            verdict = checks::withBank(verdict, *bank);
        else
            m_banks->request(bankCode);
    }
    // Both pointers come from textOf(), so the same box gives the same line edit. This works
    // whether account() or budget() was called first, since both end in a refresh.
    if (m_budget && hint.text == m_budget->account) {
        if (const auto check = budgetCheck(); check && check->isBudget)
            verdict = withBudget(verdict, check->account);
    }
    hint.mark->setVerdict(verdict);
}

void BoxHints::refreshAll()
{
    for (const Hint &hint : m_hints)
        refresh(hint);
    refreshPurpose();
}

} // namespace hints
