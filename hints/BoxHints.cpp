#include "BoxHints.h"

#include "BankNames.h"
#include "CheckMark.h"

#include <checks/Checks.h>

#include <QComboBox>
#include <QLineEdit>

namespace hints {

namespace {

QLineEdit *textOf(QWidget *box)
{
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    return nullptr;
}

} // namespace

BoxHints::BoxHints(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_banks(new BankNames(window))
{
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
    mark->move(at.value_or(QPoint(place.right() + 4, place.top() + (place.height() - CheckMark::Size) / 2)));
    mark->show();
    const Hint hint{kind, textOf(box), accountBox ? textOf(accountBox) : nullptr, mark};
    m_hints.push_back(hint);
    connect(hint.text, &QLineEdit::textChanged, this, [this, hint] { refresh(hint); });
    if (hint.account)
        connect(hint.account, &QLineEdit::textChanged, this, [this, hint] { refresh(hint); });
    refresh(hint);
    return mark;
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
    if (verdict.kind == checks::Kind::Valid && !bankCode.isEmpty()) {
        if (const auto bank = m_banks->answer(bankCode))
            verdict = checks::withBank(verdict, *bank);
        else
            m_banks->request(bankCode);
    }
    hint.mark->setVerdict(verdict);
}

void BoxHints::refreshAll()
{
    for (const Hint &hint : m_hints)
        refresh(hint);
}

} // namespace hints
