#pragma once

#include "PrintedOrder.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace printform {

// The payment instruction as it stands on paper: the size of one form, in
// millimetres. Two of them fit one above the other inside an A4 page's
// 10-millimetre margins.
inline constexpr double FormWidthMm = 190.0;
inline constexpr double FormHeightMm = 136.0;

// The form's least size of text, in points. A text too long for its box at
// its own size is set smaller, step by step, down to this; what still does
// not fit is cut at the end and marked with "…".
inline constexpr double LeastPt = 6.0;

// The values of an order that the form prints, each in a box of its own.
enum class Field {
    Number, // in the title, after "ПЛАТІЖНА ІНСТРУКЦІЯ № "
    Date,
    PayerName,
    PayerCode,
    PayerAccount,
    PayerBank,
    PayerBankCode,
    Sum,
    PayeeName,
    PayeeCode,
    PayeeAccount,
    PayeeBank,
    PayeeBankCode,
    SumInWords,
    Purpose,
    Head,
    ChiefAccountant,
    // The parts of a payment to the budget's purpose, "<code> <information>",
    // each in a labelled box under the purpose box: only on the form of such a
    // payment (isBudgetPayment).
    PaymentType,
    PaymentInformation,
};

// Every field, in the order above.
QList<Field> allFields();

// A field as messages name it: "призначення платежу", "назва платника".
QString fieldName(Field field);

// Whether the form shows the order as a payment to the budget: its payee's
// bank is the Treasury and its purpose starts with a payment-type code, a blank
// and the additional information (checks::checkBudgetPayment, without the
// budget accounts directory, which the form does not read).
bool isBudgetPayment(const PrintedOrder &order);

// The box a field's text is set in, on the form of an ordinary payment or of
// a payment to the budget, in millimetres from the form's top-left corner:
// whatever the value, every line of it lies inside. No two boxes of the form
// overlap, the fields' boxes nor those of its own texts. The empty rectangle
// for a field that the form does not have.
QRectF fieldBox(Field field, bool budgetPayment = false);

// One text of the form as it is set.
struct SetText {
    // The value's field; none for one of the form's own texts (a caption).
    std::optional<Field> field;
    // The box, as fieldBox gives it for a field; millimetres from the form's top-left corner.
    QRectF box;
    // What is drawn: the whole text, or its beginning and "…" when cut.
    QString drawn;
    // The size it is set at, from its own size down to LeastPt.
    double points = 0;
    bool cut = false;
    // Where its lines stand, inside `box` (empty for an empty text).
    QRectF extent;
};

// An order set on the form, every text fitted into its box, ready to be
// drawn any number of times on any device. The fitting does not depend on the
// device: a form laid out here is drawn the same on a PDF file and a printer,
// and what it reports cut is what any of them shows cut.
class OrderLayout {
public:
    explicit OrderLayout(const PrintedOrder &order);
    ~OrderLayout();
    OrderLayout(OrderLayout &&) noexcept;
    OrderLayout &operator=(OrderLayout &&) noexcept;
    OrderLayout(const OrderLayout &) = delete;
    OrderLayout &operator=(const OrderLayout &) = delete;

    // Every text of the form, the values' and the form's own.
    const QList<SetText> &texts() const { return m_texts; }
    // The fields whose values did not fit at LeastPt and are cut, in the order of allFields().
    QList<Field> cutFields() const;

    // Draws the form as a payment instruction ("ПЛАТІЖНА ІНСТРУКЦІЯ"): title
    // and number, the date, the payer's and the payee's blocks, the sum in
    // figures and in words, the purpose, the signers with "М.П." and a box
    // for the bank's marks. `topLeft` is in the device's pixels; the form
    // takes FormWidthMm x FormHeightMm at the device's own resolution.
    void paint(QPainter &painter, QPointF topLeft) const;

private:
    struct Drawing;

    QList<SetText> m_texts;
    std::unique_ptr<Drawing> m_drawing;
};

} // namespace printform
