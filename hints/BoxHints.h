#pragma once

#include <checks/Budget.h>

#include <QObject>
#include <QPoint>

#include <optional>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace hints {

// Widths at which an edit box and an editable combo box show a whole IBAN
// (29 characters, written without blanks) in the windows' 11-pixel font,
// whichever face stands in for it (the widest, DejaVu Sans, needs 204 pixels
// of text).
inline constexpr int IbanEditWidth = 213;
inline constexpr int IbanComboWidth = 233;

class BankNames;
class BudgetAccounts;
class CheckMark;

// The boxes of an order that make it a payment to the budget or not: the
// year, the payee's bank code, account and code, and the purpose.
struct BudgetBoxes {
    QWidget *year;
    QWidget *bankCode;
    QWidget *account; // a box with a mark of account()
    QWidget *payeeCode;
    QPlainTextEdit *purpose;
};

// The marks of one window: each beside a box, following the box's text as it
// changes (typed, pasted, or set by the window's code) with the verdict of the
// checks, and for a valid IBAN or bank code with what the bank directory says.
// A mark only shows: it asks nothing, blocks nothing and writes into no box,
// so the window's handlers work as they did without it.
class BoxHints : public QObject {
    Q_OBJECT
public:
    explicit BoxHints(QWidget *window);
    ~BoxHints() override;

    // A box is an edit box or an editable combo box. Each mark goes at `at`
    // (window coordinates), by default just right of its box, and is named
    // after its box: "Edit5Mark".
    CheckMark *code(QWidget *box, std::optional<QPoint> at = std::nullopt);
    CheckMark *account(QWidget *box, std::optional<QPoint> at = std::nullopt);
    // A bank code box beside its account box: a valid IBAN there with another
    // bank code makes this mark say so.
    CheckMark *bankCode(QWidget *box, QWidget *accountBox, std::optional<QPoint> at = std::nullopt);

    // The budget check of the order (checks::checkBudgetPayment), with the
    // year's budget accounts directory asked as the bank directory is. For a
    // payment to the budget the account box's mark adds the verdict on the
    // account (the worse of the two shows), and the mark made here, at `at`
    // and named `markName`, gives the verdict on the purpose; for any other
    // payment that mark says it is not checked.
    CheckMark *budget(const BudgetBoxes &boxes, QPoint at, const QString &markName);

    BankNames &banks() { return *m_banks; }

private:
    enum class Kind { Code, Account, BankCode };
    struct Hint {
        Kind kind;
        QLineEdit *text;
        QLineEdit *account; // BankCode only
        CheckMark *mark;
    };
    CheckMark *add(Kind kind, QWidget *box, QWidget *accountBox, std::optional<QPoint> at);
    void refresh(const Hint &hint);
    void refreshAll();
    // The budget check of the order as the boxes hold it; nullopt while the
    // directory's answer is awaited or without budget boxes.
    std::optional<checks::BudgetCheck> budgetCheck();
    void refreshPurpose();

    struct Budget {
        QLineEdit *year;
        QLineEdit *bankCode;
        QLineEdit *account;
        QLineEdit *payeeCode;
        QPlainTextEdit *purpose;
        CheckMark *mark;
    };

    QWidget *m_window;
    BankNames *m_banks;
    BudgetAccounts *m_budgetAccounts = nullptr;
    std::optional<Budget> m_budget;
    std::vector<Hint> m_hints;
};

} // namespace hints
