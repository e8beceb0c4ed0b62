// Payments to the budget: the marks on the payee's account and the purpose
// (checks::checkBudgetPayment, the year's budget accounts directory asked by
// the marks themselves), and "Бюджетний платіж…", which puts the purpose
// together in the form the Treasury takes. Nothing is saved here: the purpose
// goes into Memo1 as the user would type it.

#include "TFormPayOrder.h"

#include "BudgetPaymentDialog.h"
#include <hints/BoxHints.h>
#include <hints/CheckMark.h>
#include <orders/BudgetLookup.h>

#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QPushButton>

void TFormPayOrder::createBudgetControls()
{
    // The purpose's mark at the memo's right end, as the boxes' marks stand.
    const QRect memo = Memo1->geometry();
    Label22 = m_marks->budget({ComboBox7, Edit8, ComboBox5, ComboBox4, Memo1},
                              QPoint(memo.right() + 4, memo.top() + (memo.height() - hints::CheckMark::Size) / 2),
                              QStringLiteral("Label22"));

    // Under the purpose's label, in free space; last in the tab order.
    const toolkit::Placement place(this);
    BitBtn8 = place.button(QStringLiteral("BitBtn8"), QStringLiteral("Бюджетний платіж…"), 8, 352, 129);
    BitBtn8->setToolTip(
        QStringLiteral("Призначення платежу до бюджету: код виду сплати й додаткова інформація запису"));
    BitBtn8->setAutoDefault(false);
    toolkit::bindHandler(BitBtn8, &QPushButton::clicked, this, &TFormPayOrder::BitBtn8Click);
}

void TFormPayOrder::BitBtn8Click()
{
    payorder::BudgetPayee payee{checks::withoutBlanks(ComboBox7->text()), ComboBox5->text(), ComboBox4->text(), {}};
    payee.directory = orders::BudgetLookup(payee.year).of(payee.account);
    payorder::BudgetPaymentDialog dialog(
        checks::purposeText(Memo1->lines()), payee, Memo1->maxLength(),
        [this](const QString &text) { return purposeLines(text); }, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Memo1->setPlainText(dialog.purpose());
}
