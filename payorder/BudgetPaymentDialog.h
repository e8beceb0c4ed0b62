#pragma once

#include <checks/Budget.h>

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace toolkit {
class TEdit;
}

namespace payorder {

// The payee's side of a payment to the budget, as the order window holds it,
// with what the year's budget accounts directory says of the account.
struct BudgetPayee {
    QString year;
    QString account;
    QString code;
    checks::BudgetAccountInfo directory;
};

// "Бюджетний платіж": the purpose of a payment to the budget put together from
// its payment-type code (the program's list, 101 first) and the additional
// information, as "<code> <information>", the one text the purpose box keeps.
// A purpose already in that form is offered for editing; one in the old
// "*;101;…" form is offered converted. The payee's account is shown as the
// directory has it. "Вставити" is enabled only for a purpose the box takes whole.
class BudgetPaymentDialog : public QDialog {
    Q_OBJECT
public:
    // `purpose`: the purpose box's text as one line (checks::purposeText).
    // `maxLength`: the most the purpose box takes; `memoLines` gives a text's
    // lines as the box would show them, of which it keeps `MemoLines`.
    BudgetPaymentDialog(const QString &purpose, const BudgetPayee &payee, int maxLength,
                        std::function<QStringList(const QString &)> memoLines, QWidget *parent);

    // "<code> <information>", the information trimmed.
    QString purpose() const;

    static constexpr int MemoLines = 3;

    QLabel *payeeNote; // the payee's account as the directory has it
    QLabel *converted; // shown when an old purpose was converted
    QComboBox *typeCode;
    toolkit::TEdit *information;
    QLabel *room;    // how many characters the purpose box still takes
    QLabel *preview; // the purpose as "Вставити" puts it
    QLabel *problem; // why "Вставити" is disabled
    QPushButton *insertButton;
    QPushButton *cancelButton;

private:
    void selectCode(const QString &code);
    void refresh();

    int m_maxLength;
    std::function<QStringList(const QString &)> m_memoLines;
};

} // namespace payorder
