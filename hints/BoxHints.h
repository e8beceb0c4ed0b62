#pragma once

#include <QObject>
#include <QPoint>

#include <optional>
#include <vector>

class QLineEdit;
class QWidget;

namespace hints {

// Widths at which an edit box and an editable combo box show a whole IBAN
// (29 characters, written without blanks) in the windows' 11-pixel font,
// whichever face stands in for it (the widest, DejaVu Sans, needs 204 pixels
// of text).
inline constexpr int IbanEditWidth = 213;
inline constexpr int IbanComboWidth = 233;

class BankNames;
class CheckMark;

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

    QWidget *m_window;
    BankNames *m_banks;
    std::vector<Hint> m_hints;
};

} // namespace hints
