/*
 * Shows what was read from payment QR codes and lets the user accept one of them; a replaceable
 * file dialog picks the picture or PDF. The constructor builds the widgets, then showCode() fills
 * the table, the fault text and the cut warning, and runs again when another code is picked in the
 * list. Nothing is written to an order here: accepting closes the dialog, and chosen() tells which
 * payment was on show.
 */
#include "QrPreview.h"

#include "QuietDialogs.h"

#include <hints/CheckMark.h>

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace payorder {

namespace {

class RealQrFileDialog : public QrFileDialog {
public:
    QString chooseFile(QWidget *parent) override
    {
        // Both locals are declared before the dialog, so they are destroyed after it and last
        // through the whole of exec().
        UkrainianQtDialogs language;
        OutOfActivation quiet;
        QFileDialog dialog(parent, QStringLiteral("Рахунок з QR-кодом"),
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({QStringLiteral("Зображення та PDF (*.png *.jpg *.jpeg *.pdf *.PNG *.JPG *.JPEG *.PDF)"),
                               QStringLiteral("Усі файли (*)")});
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

// Just the pointer is kept, so an installed object must live until another one or nullptr takes
// its place.
QrFileDialog *installed = nullptr;

} // namespace

QrFileDialog &QrFileDialog::current()
{
    static RealQrFileDialog real;
    return installed ? *installed : real;
}

void QrFileDialog::install(QrFileDialog *dialog) { installed = dialog; }

QrPreview::QrPreview(const QList<nbuqr::Payment> &payments, const QStringList &skipped,
                     std::function<QStringList(const QString &)> memoLines, QWidget *parent)
    : QDialog(parent)
    , m_payments(payments)
    , m_memoLines(std::move(memoLines))
{
    setObjectName(QStringLiteral("QrPreview"));
    setWindowTitle(QStringLiteral("Платіжний QR-код"));
    toolkit::ActivationTracker::setNotCounting(this);
    auto *layout = new QVBoxLayout(this);

    codes = new QComboBox(this);
    codes->setObjectName(QStringLiteral("codes"));
    for (int i = 0; i < payments.size(); ++i) {
        const nbuqr::Payment &payment = payments.at(i);
        // Name and amount go in through one two-argument arg() call, so a "%4" within a name stays
        // as it is. Without an amount the tail from the comma on is left out.
        codes->addItem(QStringLiteral("Код %1 з %2: %3%4")
                           .arg(i + 1)
                           .arg(payments.size())
                           .arg(payment.name,
                                payment.amount.isEmpty() ? QString() : QStringLiteral(", %1 грн").arg(payment.amount)));
    }
    // A single code hides the list but keeps its entry, so chosen() still gives 0.
    codes->setVisible(payments.size() > 1);
    layout->addWidget(codes);

    if (!skipped.isEmpty()) {
        auto *other = new QLabel(QStringLiteral("Знайдено й інші QR-коди, не платіжні:\n") + skipped.join(u'\n'), this);
        other->setObjectName(QStringLiteral("skipped"));
        other->setWordWrap(true);
        layout->addWidget(other);
    }

    table = new QTableWidget(0, 3, this);
    table->setObjectName(QStringLiteral("fields"));
    table->setHorizontalHeaderLabels({QStringLiteral("Поле"), QStringLiteral("Значення"), QString()});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->setColumnWidth(0, 170);
    table->setColumnWidth(2, 24);
    table->setWordWrap(true);
    layout->addWidget(table, 1);

    problems = new QLabel(this);
    problems->setObjectName(QStringLiteral("problems"));
    problems->setWordWrap(true);
    problems->setStyleSheet(QStringLiteral("color: #b00000;"));
    layout->addWidget(problems);
    cutWarning = new QLabel(this);
    cutWarning->setObjectName(QStringLiteral("cutWarning"));
    cutWarning->setWordWrap(true);
    cutWarning->setStyleSheet(QStringLiteral("color: #8a5a00;"));
    layout->addWidget(cutWarning);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    fillButton = new QPushButton(QStringLiteral("Заповнити"), this);
    fillButton->setObjectName(QStringLiteral("fill"));
    fillButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Скасувати"), this);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(fillButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(fillButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the entries are in: the first addItem() moves the current index from -1 to
    // 0, and showCode() would then run before the table and labels exist. Hence the explicit call
    // below for the first code.
    connect(codes, qOverload<int>(&QComboBox::currentIndexChanged), this, &QrPreview::showCode);

    resize(640, 520);
    showCode(0);
}

int QrPreview::chosen() const { return codes->currentIndex(); }

void QrPreview::showCode(int index)
{
    if (index < 0 || index >= m_payments.size())
        return;
    const nbuqr::Payment &payment = m_payments.at(index);
    struct Row {
        QString name;
        QString value;
        checks::Verdict verdict;
    };
    QList<Row> rows;
    for (const nbuqr::Field field : nbuqr::allFields()) {
        const QString value = payment.value(field);
        // These four get a row only when filled; any other field is listed even when empty, so its
        // verdict stays visible.
        const bool extra = field == nbuqr::Field::Lock || field == nbuqr::Field::ValidUntil
                           || field == nbuqr::Field::Created || field == nbuqr::Field::Category;
        if (extra && value.isEmpty())
            continue; // fields of format 003 only, or unused
        rows.append({nbuqr::fieldName(field), value, payment.verdict(field)});
        // The bank row follows the IBAN it is derived from and carries a fixed "not checked"
        // verdict; when the name is empty, the bank code is shown with a note instead.
        if (field == nbuqr::Field::Iban) {
            const QString bank = payment.bankName.isEmpty()
                                     ? QStringLiteral("%1 (назви немає в довіднику банків)").arg(payment.bankCode)
                                     : QStringLiteral("%1, %2").arg(payment.bankName, payment.bankCode);
            rows.append({QStringLiteral("банк"), bank, {checks::Kind::NotChecked, QStringLiteral("за IBAN")}});
        }
    }
    // Switching codes reuses the table: surplus rows are dropped, and setItem() and
    // setCellWidget() delete what they replace.
    table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(rows.at(r).name));
        auto *value = new QTableWidgetItem(rows.at(r).value);
        value->setToolTip(rows.at(r).value);
        table->setItem(r, 1, value);
        auto *mark = new hints::CheckMark(table);
        mark->setVerdict(rows.at(r).verdict);
        // A cell widget is stretched over its cell, so the mark sits in a holder whose 4-pixel
        // side margins leave it about 16 of the column's 24 pixels.
        auto *cell = new QWidget(table);
        auto *centre = new QHBoxLayout(cell);
        centre->setContentsMargins(4, 0, 4, 0);
        centre->addWidget(mark);
        table->setCellWidget(r, 2, cell);
    }
    // Row heights follow the wrapped texts, so this has to come after the items are set.
    table->resizeRowsToContents();

    const QStringList faults = payment.problems();
    problems->setText(faults.isEmpty()
                          ? QString()
                          : QStringLiteral("Помилки в коді (банк такий платіж відхилить):\n") + faults.join(u'\n'));
    problems->setVisible(!faults.isEmpty());

    // If m_memoLines gives five lines, the warning quotes the fourth and fifth joined by a blank;
    // with three or fewer it is hidden. The payment itself keeps its full purpose.
    const QStringList lines = m_memoLines(payment.purpose);
    if (lines.size() > MemoLines) {
        cutWarning->setText(QStringLiteral("Призначення платежу не вміщається у %1 рядки поля; буде відкинуто: «%2»")
                                .arg(MemoLines)
                                .arg(lines.mid(MemoLines).join(u' ')));
    } else {
        cutWarning->clear();
    }
    cutWarning->setVisible(lines.size() > MemoLines);
}

} // namespace payorder
