/*
 * Lets the user compose the purpose of a budget payment from a payment type code and free text,
 * and shows what the directory says of the payee. The constructor fills the inputs from the
 * purpose already in the order; from then on every edit goes through refresh(), which rebuilds the
 * preview, the room left, the problem text and the state of the insert button. The dialog changes
 * no order itself: purpose() gives the composed text to whoever opened it.
 */
#include "BudgetPaymentDialog.h"

#include <record/Fields.h>
#include <toolkit/ActivationTracker.h>
#include <toolkit/TEdit.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace payorder {

namespace {

// What the directory says of the payee's account, and whether the code in the order is the one it gives.
QString payeeText(const BudgetPayee &payee)
{
    using Status = checks::BudgetAccountInfo::Status;
    // The payee's fields are used only for a Known account; the other two states return early with
    // a text that names just the year.
    const checks::BudgetAccountInfo &found = payee.directory;
    switch (found.status) {
    case Status::NoDirectory:
        return QStringLiteral("Довідника бюджетних рахунків за %1 рік немає: рахунок одержувача не перевірено.")
            .arg(payee.year);
    case Status::Unknown:
        return QStringLiteral("Рахунку одержувача немає в довіднику бюджетних рахунків за %1 рік.").arg(payee.year);
    case Status::Known: break;
    }
    QString text =
        QStringLiteral("За довідником бюджетних рахунків за %1 рік рахунок належить отримувачу «%2», код %3.")
            .arg(payee.year, found.payeeName, found.payeeCode);
    // Trimmed so that a missing code or name leaves no stray blank, and with both missing the
    // whole line is dropped.
    const QString classification = (found.classification + u' ' + found.classificationName).trimmed();
    if (!classification.isEmpty())
        text += QStringLiteral("\nКод класифікації доходів бюджету: %1.").arg(classification);
    // Blanks do not count as a difference: "1234 5678" matches "12345678". An order with no code
    // at all differs from any code the directory gives, and is reported as not filled in.
    if (checks::withoutBlanks(payee.code) != checks::withoutBlanks(found.payeeCode)) {
        text += QStringLiteral("\nУ дорученні код одержувача %1: Казначейство поверне платіж.")
                    .arg(payee.code.trimmed().isEmpty() ? QStringLiteral("не вказано") : payee.code.trimmed());
    }
    return text;
}

} // namespace

// memoLines must hold a callable function: refresh() uses it as soon as there is information to
// check, which can be before this constructor ends.
BudgetPaymentDialog::BudgetPaymentDialog(const QString &purpose, const BudgetPayee &payee, int maxLength,
                                         std::function<QStringList(const QString &)> memoLines, QWidget *parent)
    : QDialog(parent)
    , m_maxLength(maxLength)
    , m_memoLines(std::move(memoLines))
{
    setObjectName(QStringLiteral("BudgetPaymentDialog"));
    setWindowTitle(QStringLiteral("Бюджетний платіж"));
    toolkit::ActivationTracker::setNotCounting(this);
    auto *layout = new QVBoxLayout(this);

    payeeNote = new QLabel(payeeText(payee), this);
    payeeNote->setObjectName(QStringLiteral("payee"));
    payeeNote->setWordWrap(true);
    layout->addWidget(payeeNote);

    converted = new QLabel(
        QStringLiteral("Призначення записано в старому вигляді «*;…», якого Казначейство не приймає; нижче воно "
                       "перетворене на новий: перевірте й натисніть «Вставити»."),
        this);
    converted->setObjectName(QStringLiteral("converted"));
    converted->setWordWrap(true);
    converted->setStyleSheet(QStringLiteral("color: #8a5a00;"));
    layout->addWidget(converted);

    auto *form = new QFormLayout;
    typeCode = new QComboBox(this);
    typeCode->setObjectName(QStringLiteral("typeCode"));
    // The visible text is for reading only; the bare code is kept as the item's data, which
    // purpose() and selectCode() work with.
    for (const checks::PaymentType &type : checks::paymentTypes())
        typeCode->addItem(type.code + QStringLiteral(" — ") + type.meaning, type.code);
    typeCode->setMaximumWidth(560);
    form->addRow(QStringLiteral("Код виду сплати:"), typeCode);

    information = new toolkit::TEdit(this);
    information->setObjectName(QStringLiteral("information"));
    // The purpose box's rules: its text becomes stored fields.
    information->setRefusedCharacters(QString(record::separator));
    information->setRefusesControlCharacters(true);
    // The box holds only part of the purpose, as purpose() puts the code and a blank in front. It
    // therefore takes four characters less than the limit, 156 of 160, and never a negative
    // number.
    information->setMaxLength(std::max(0, maxLength - 4));
    information->setPlaceholderText(QStringLiteral("що сплачується і за який період, напр. ЄСВ за жовтень 2025 р."));
    form->addRow(QStringLiteral("Додаткова інформація запису:"), information);
    room = new QLabel(this);
    room->setObjectName(QStringLiteral("room"));
    form->addRow(QString(), room);

    preview = new QLabel(this);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setWordWrap(true);
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    preview->setMinimumHeight(48);
    preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->addRow(QStringLiteral("Призначення платежу:"), preview);
    layout->addLayout(form);

    problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("problem"));
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    layout->addWidget(problem);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    insertButton = new QPushButton(QStringLiteral("Вставити"), this);
    insertButton->setObjectName(QStringLiteral("insert"));
    insertButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Скасувати"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(insertButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(insertButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // What the purpose box holds, offered for editing: in the new form as it
    // is, in the old one converted.
    std::optional<checks::BudgetPurpose> offered = checks::convertOldPurpose(purpose);
    // The old form is tried first, and the notice shows only when it was recognised. If neither
    // form fits, the list stays at its first code and the information stays empty, so the user
    // starts afresh.
    converted->setVisible(offered.has_value());
    if (!offered)
        offered = checks::splitBudgetPurpose(purpose);
    if (offered) {
        selectCode(offered->typeCode);
        // Converted text may be longer than the box takes; its beginning is kept.
        information->setText(offered->information.left(information->maxLength()));
    }

    // Connected after the fields are filled, so filling them triggers no half-ready refresh; the
    // direct call below then sets the first preview, counter and button state.
    connect(typeCode, qOverload<int>(&QComboBox::currentIndexChanged), this, &BudgetPaymentDialog::refresh);
    connect(information, &QLineEdit::textChanged, this, &BudgetPaymentDialog::refresh);
    refresh();
    resize(600, sizeHint().height());
    information->setFocus();
}

// Outer blanks of the information are dropped here, so they count neither in the preview nor in
// the room left: "101" with " x " gives "101 x".
QString BudgetPaymentDialog::purpose() const
{
    return typeCode->currentData().toString() + u' ' + information->text().trimmed();
}

void BudgetPaymentDialog::selectCode(const QString &code)
{
    int index = typeCode->findData(code);
    // A code the list lacks gets an entry of its own, marked as such. Otherwise the order's code
    // would silently turn into another one on insert.
    if (index < 0) {
        typeCode->addItem(code + QStringLiteral(" — немає в переліку програми"), code);
        index = typeCode->count() - 1;
    }
    typeCode->setCurrentIndex(index);
}

void BudgetPaymentDialog::refresh()
{
    const QString text = purpose();
    preview->setText(text);
    // Counted on the whole purpose, code included: 150 characters of 160 leave 10. A long code can
    // push the total past the limit, and the count then stays at 0.
    room->setText(
        QStringLiteral("Поле призначення вмістить ще %1 симв.").arg(std::max(0, int(m_maxLength - text.size()))));
    QString reason;
    // Missing information is checked before the fit, so an empty box asks for text and memoLines
    // is not called.
    if (information->text().trimmed().isEmpty()) {
        reason = QStringLiteral("Впишіть додаткову інформацію запису: що сплачується і за який період.");
    } else if (const QStringList lines = m_memoLines(text); lines.size() > MemoLines) {
        // The lines past the limit are quoted, so the user sees how much to cut. They are filled
        // in last, so a "%1" typed by the user is not taken for a placeholder.
        reason = QStringLiteral("Призначення не вміщається у %1 рядки поля; скоротіть додаткову інформацію "
                                "(не вміщається: «%2»).")
                     .arg(MemoLines)
                     .arg(lines.mid(MemoLines).join(u' '));
    }
    problem->setText(reason);
    problem->setVisible(!reason.isEmpty());
    // The same reason drives the message and the button, so whenever inserting is blocked the user
    // is told why.
    insertButton->setEnabled(reason.isEmpty());
}

} // namespace payorder
