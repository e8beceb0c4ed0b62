/*
 * Shows the server's reference lists in a table and imports new ones from files. The constructor
 * builds the widgets, then fills the year box and the table. Both imports take the same path:
 * choose a file, find the connected server, write to its storage, read the table again, report the
 * count. Reading goes through server lines, while importing works on the storage directly and so
 * needs a channel whose control is a TVisM. File choice passes through the replaceable
 * ReferenceFileDialog.
 */
#include "TFormReferenceLists.h"

#include <admin/ReferenceImport.h>
#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <record/DirectoryRecords.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <toolkit/Fonts.h>
#include <toolkit/Handler.h>
#include <toolkit/MessageBoxes.h>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

QPointer<TFormReferenceLists> FormReferenceLists;

namespace {

class RealReferenceFileDialog : public ReferenceFileDialog {
public:
    QString chooseFile(QWidget *parent, const QString &title, const QString &filter) override
    {
        QFileDialog dialog(parent, title, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
        // This mode yields one file that exists, so the first selected entry is the user's choice.
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The second filter lets the user pick a file whose extension the first one hides.
        dialog.setNameFilters({filter, QStringLiteral("Усі файли (*)")});
        // The list is tested too, because constFirst must not be called on an empty one.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

// Shared by the whole process; null means the real dialog. Since it is not owned, whoever installs
// a dialog must keep it alive until another one or nullptr is installed.
ReferenceFileDialog *installed = nullptr;

// The server the program is connected to: the imports write there as
// platizhka-db writes to the one its settings name.
server::Server &connectedServer()
{
    // Casting the pointer gives null for another kind of control, which is then reported with a
    // readable text; casting a reference would throw std::bad_cast instead.
    auto *control = dynamic_cast<dblink::TVisM *>(&dblink::Channel::control());
    if (!control)
        throw std::runtime_error("Довідники імпортуються лише на сервер, з яким з'єднана програма.");
    return control->server();
}

void addRow(QTableWidget *table, const QString &name, const record::BudgetListEntry &list)
{
    // The row count before the insertion is the new row's index: with two rows present, the new
    // one is row 2. The table takes ownership of the items set on it.
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(name));
    auto *count = new QTableWidgetItem(QString::number(list.count));
    count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, 1, count);
    table->setItem(row, 2, new QTableWidgetItem(list.imported.isEmpty() ? QStringLiteral("невідомо") : list.imported));
}

} // namespace

ReferenceFileDialog &ReferenceFileDialog::current()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static RealReferenceFileDialog real;
    return installed ? *installed : real;
}

void ReferenceFileDialog::install(ReferenceFileDialog *dialog) { installed = dialog; }

TFormReferenceLists::TFormReferenceLists(QWidget *parent)
    : toolkit::TForm(parent)
{
    setWindowTitle(QStringLiteral("Довідники банків і бюджетних рахунків"));
    setFont(toolkit::windowFont(11));
    setOuterSize(560, 340);
    centreOnScreen();
    auto *layout = new QVBoxLayout(this);

    Lists = new QTableWidget(0, 3, this);
    Lists->setObjectName(QStringLiteral("Lists"));
    Lists->setHorizontalHeaderLabels(
        {QStringLiteral("Довідник"), QStringLiteral("Записів"), QStringLiteral("Імпортовано")});
    Lists->verticalHeader()->hide();
    Lists->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lists->setSelectionMode(QAbstractItemView::NoSelection);
    Lists->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    Lists->setColumnWidth(1, 80);
    Lists->setColumnWidth(2, 130);
    layout->addWidget(Lists, 1);

    auto *banks = new QHBoxLayout;
    BanksButton = new QPushButton(QStringLiteral("Імпортувати список банків НБУ…"), this);
    BanksButton->setObjectName(QStringLiteral("BanksButton"));
    BanksButton->setToolTip(QStringLiteral("Файл JSON відкритих даних НБУ про банки та їхні відділення"));
    banks->addWidget(BanksButton);
    banks->addStretch();
    layout->addLayout(banks);

    auto *budget = new QHBoxLayout;
    auto *yearLabel = new QLabel(QStringLiteral("Рік"), this);
    YearEdit = new QLineEdit(this);
    YearEdit->setObjectName(QStringLiteral("YearEdit"));
    // The limit covers length alone; importBudgetAccounts still checks that the text is four
    // digits.
    YearEdit->setMaxLength(4);
    YearEdit->setFixedWidth(56);
    yearLabel->setBuddy(YearEdit);
    BudgetButton = new QPushButton(QStringLiteral("Імпортувати бюджетні рахунки за рік…"), this);
    BudgetButton->setObjectName(QStringLiteral("BudgetButton"));
    BudgetButton->setToolTip(QStringLiteral("Таблицю рахунків для зарахування до бюджету, збережену як CSV"));
    budget->addWidget(yearLabel);
    budget->addWidget(YearEdit);
    budget->addWidget(BudgetButton);
    budget->addStretch();
    layout->addLayout(budget);

    auto *closing = new QHBoxLayout;
    closing->addStretch();
    CloseButton = new QPushButton(QStringLiteral("Закрити"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    closing->addWidget(CloseButton);
    layout->addLayout(closing);

    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the year box
    // could then press one and start an import.
    for (QPushButton *button : {BanksButton, BudgetButton, CloseButton})
        button->setAutoDefault(false);
    toolkit::bindHandler(BanksButton, &QPushButton::clicked, this, &TFormReferenceLists::importBanks);
    toolkit::bindHandler(BudgetButton, &QPushButton::clicked, this, &TFormReferenceLists::importBudgetAccounts);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    // This comes last because readLists needs the table and the year box must exist. The year
    // offered at first is the server's answer to the line DR.
    toolkit::runHandler(this, [this]() {
        YearEdit->setText(dblink::ServerCall(record::lines::DR, QStringLiteral("")));
        readLists();
    });
}

TFormReferenceLists::~TFormReferenceLists() = default;

void TFormReferenceLists::readLists()
{
    // Old rows go first, so the method can be called again after each import without doubling
    // them.
    Lists->setRowCount(0);
    addRow(Lists, QStringLiteral("Банки (список НБУ)"),
           record::BudgetListEntry::read(dblink::ServerCall(record::lines::BNKL, QStringLiteral(""))));
    QStringList years;
    // The years are collected before any of them is asked about, so no ServerCall is made while
    // the walk is still running.
    dblink::KeyWalkA(record::lines::BUDY, [&years](const QString &year) { years << year; });
    for (const QString &year : years) {
        addRow(Lists, QStringLiteral("Бюджетні рахунки за %1 рік").arg(year),
               record::BudgetListEntry::read(dblink::ServerCall(record::lines::BUDN, year)));
    }
}

void TFormReferenceLists::importBanks()
{
    const QString file = ReferenceFileDialog::current().chooseFile(this, QStringLiteral("Список банків НБУ"),
                                                                   QStringLiteral("Список банків НБУ (*.json *.JSON)"));
    if (file.isEmpty())
        return;
    // The server is looked up after a file is chosen, so cancelling ends quietly even when no
    // suitable server is connected.
    server::Server &server = connectedServer();
    const int count = admin::importBankFile(server.storage(), file);
    // Read again before the message, so the table behind it already shows the new count.
    readLists();
    toolkit::MessageBoxes::current().information(
        this, QStringLiteral("Банків у довіднику: %1 (%2).").arg(count).arg(server.name()));
}

void TFormReferenceLists::importBudgetAccounts()
{
    const QString year = YearEdit->text().trimmed();
    // The check of the command's --year, before a file is asked for.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // The text is trimmed first: "2025" passes, while "202 " becomes "202" and is refused, as is
    // an empty box.
    if (!fourDigits.match(year).hasMatch())
        throw std::runtime_error(QStringLiteral("Рік «%1» — не чотири цифри.").arg(year).toStdString());
    const QString file =
        ReferenceFileDialog::current().chooseFile(this, QStringLiteral("Бюджетні рахунки за %1 рік").arg(year),
                                                  QStringLiteral("Таблиця CSV (*.csv *.CSV *.txt *.TXT)"));
    if (file.isEmpty())
        return;
    server::Server &server = connectedServer();
    const int count = admin::importBudgetFile(server.storage(), year, file);
    readLists();
    // The server's name is filled in last, so a percent sign and digit in it are not taken for a
    // placeholder.
    toolkit::MessageBoxes::current().information(
        this, QStringLiteral("Бюджетних рахунків за %1 рік: %2 (%3).").arg(year).arg(count).arg(server.name()));
}
