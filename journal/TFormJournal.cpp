/*
 * Shows one year's payment orders in a table that can be searched, sorted and filtered, and opens,
 * copies, exports and prints them. Rows go from orders::readJournal() into m_model and through
 * m_filter to Table1; readYear() loads them, and readStates() lays the recorded states over them.
 * Table1 counts rows as the filter shows them, m_model in its own order, so a row is mapped
 * through m_filter before the model is asked. Opening or copying an order is followed by a full
 * reading, exporting and printing by a reading of the states alone.
 */
#include "TFormJournal.h"

#include "JournalFilter.h"
#include "JournalModel.h"
#include "OrderHistoryWindow.h"

#include <dblink/ServerCall.h>
#include <orders/BudgetLookup.h>
#include <orders/OrderHistory.h>
#include <orders/PrintedOrders.h>
#include <payorder/PrintDialogs.h>
#include <payorder/TFormPayOrder.h>
#include <printform/OrderDocument.h>
#include <record/Amount.h>
#include <record/ServerLines.h>
#include <toolkit/Fonts.h>
#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>
#include <toolkit/MessageBoxes.h>
#include <toolkit/OpenWindow.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTableView>

#include <algorithm>

// A QPointer becomes null by itself when the window it points to is destroyed.
QPointer<TFormJournal> FormJournal;

using exchange::Column;

namespace {

constexpr int Margin = 8;
// The table's top, and the room under it for the total and the buttons.
constexpr int TableTop = 40;
// The buttons start 30 pixels under the table, which leaves 34 for their height and the edge
// below.
constexpr int BelowTable = 64;

} // namespace

// The filter is built on m_model, so the class must declare m_model before m_filter: members are
// initialised in the order of declaration. The controls come before the size, because a resize
// leads to arrange(), which moves them. The handlers are bound before FormCreate() reads the first
// year, so that the model reset it causes already updates the total.
TFormJournal::TFormJournal(QWidget *parent)
    : toolkit::TForm(parent)
    , m_model(new journal::JournalModel(this))
    , m_filter(new journal::JournalFilter(m_model, this))
    , m_exportFolder(QDir::homePath())
{
    setWindowTitle(QStringLiteral("Журнал доручень"));
    setFont(toolkit::windowFont(11));
    createControls();
    setOuterSize(1180, 560);
    centreOnScreen();
    bindHandlers();
    toolkit::runHandler(this, [this] { FormCreate(); });
}

TFormJournal::~TFormJournal() = default;

// Builds every control once. Those given the position 0, 0 get their real place from arrange() at
// each resize.
void TFormJournal::createControls()
{
    const toolkit::Placement place(this);
    // Created in tab order; what stands under the table is placed by arrange().
    Label1 = place.labelBeside(QStringLiteral("Label1"), QStringLiteral("Рік"), Margin, 8);
    ComboBox1 = place.box<toolkit::TComboBox>(QStringLiteral("ComboBox1"), 40, 8, 81);
    // The year is part of every order's key, itself ':'-joined.
    ComboBox1->setRefusedCharacters(QStringLiteral(":"));
    Label2 = place.labelBeside(QStringLiteral("Label2"), QStringLiteral("Пошук"), 144, 8);
    Edit1 = place.box<toolkit::TEdit>(QStringLiteral("Edit1"), 192, 8, 329);
    Edit1->setPlaceholderText(QStringLiteral("номер, дата, код, одержувач, рахунок, сума, призначення"));
    Edit1->setClearButtonEnabled(true);

    Table1 = new QTableView(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->setModel(m_filter);
    Table1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected for exporting and printing; opening, copying and the history
    // take the current row only.
    Table1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table1->setWordWrap(false);
    Table1->setAlternatingRowColors(true);
    Table1->verticalHeader()->hide();
    Table1->verticalHeader()->setDefaultSectionSize(20);
    Table1->horizontalHeader()->setStretchLastSection(true);
    Table1->horizontalHeader()->setHighlightSections(false);
    const std::pair<Column, int> widths[] = {
        {Column::Number, 56},     {Column::Date, 76},          {Column::PayerCode, 84}, {Column::PayeeCode, 84},
        {Column::PayeeName, 190}, {Column::PayeeAccount, 200}, {Column::Sum, 86},       {Column::Purpose, 170},
    };
    // Columns not in the list keep the default width.
    for (const auto &[column, width] : widths)
        Table1->setColumnWidth(int(column), width);
    // Number order, as the journal comes; a click on a header sorts by that column.
    Table1->setSortingEnabled(true);
    // Turning sorting on sorts at once by whatever the header indicates, so the wanted column is
    // set after it.
    Table1->sortByColumn(int(Column::Number), Qt::AscendingOrder);
    // Lets eventFilter() see the table's keys before the table does.
    Table1->installEventFilter(this);

    Label3 = place.label(QStringLiteral("Label3"), QString(), Margin, 0);
    Label4 = place.label(QStringLiteral("Label4"), QString(), Margin, 0);
    BitBtn1 = place.button(QStringLiteral("BitBtn1"), QStringLiteral("Відкрити"), 0, 0, 97);
    BitBtn2 = place.button(QStringLiteral("BitBtn2"), QStringLiteral("Копіювати"), 0, 0, 97);
    BitBtn3 = place.button(QStringLiteral("BitBtn3"), QStringLiteral("Файл для банку (1С)…"), 0, 0, 161);
    BitBtn4 = place.button(QStringLiteral("BitBtn4"), QStringLiteral("Таблиця CSV…"), 0, 0, 113);

    // The days and the states shown, right of the search box.
    Label5 = place.labelBeside(QStringLiteral("Label5"), QStringLiteral("з"), 532, 8);
    DateEdit1 = place.box<QDateEdit>(QStringLiteral("DateEdit1"), 546, 8, 100);
    Label6 = place.labelBeside(QStringLiteral("Label6"), QStringLiteral("по"), 654, 8);
    DateEdit2 = place.box<QDateEdit>(QStringLiteral("DateEdit2"), 676, 8, 100);
    for (QDateEdit *edit : {DateEdit1, DateEdit2}) {
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setCalendarPopup(true);
    }
    BitBtn5 = place.button(QStringLiteral("BitBtn5"), QStringLiteral("Сьогодні"), 782, 7, 81);
    Label7 = place.labelBeside(QStringLiteral("Label7"), QStringLiteral("Стан"), 872, 8);
    ComboBox2 = place.box<QComboBox>(QStringLiteral("ComboBox2"), 910, 8, 182);
    // In the order of JournalFilter::States.
    ComboBox2->addItems({QStringLiteral("усі"), QStringLiteral("ще не вивантажені"), QStringLiteral("нові"),
                         QStringLiteral("надруковані"), QStringLiteral("вивантажені"),
                         QStringLiteral("змінені після вивантаження")});
    BitBtn6 = place.button(QStringLiteral("BitBtn6"), QStringLiteral("Друк…"), 0, 0, 81);
    BitBtn7 = place.button(QStringLiteral("BitBtn7"), QStringLiteral("PDF…"), 0, 0, 81);
    BitBtn8 = place.button(QStringLiteral("BitBtn8"), QStringLiteral("Історія…"), 0, 0, 89);
    BitBtn6->setToolTip(QStringLiteral("Надрукувати вибрані доручення (або всі показані), по одному на сторінку"));
    BitBtn7->setToolTip(QStringLiteral("Зберегти вибрані доручення (або всі показані) в один файл PDF"));
    BitBtn8->setToolTip(QStringLiteral("Що сталося з дорученням: записи, друк, вивантаження"));
    // An auto-default button in a dialog can be pressed by Enter from another control; here Enter
    // belongs to the box or the table that has the focus.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn8})
        b->setAutoDefault(false);
    // No row is current yet, so the buttons that need one start disabled.
    enableOrderButtons();
}

// Ties the controls to their handlers. It needs the controls made and Table1 given its model,
// since the selection model used below comes with that.
void TFormJournal::bindHandlers()
{
    using toolkit::bindHandler;
    // A year chosen from the list raises click and then change: the journal
    // is read on change only.
    bindHandler(ComboBox1, &toolkit::TComboBox::change, this, &TFormJournal::ComboBox1Change);
    bindHandler(Edit1, &toolkit::TEdit::change, this, &TFormJournal::Edit1Change);
    bindHandler(BitBtn1, &QPushButton::clicked, this, &TFormJournal::BitBtn1Click);
    bindHandler(BitBtn2, &QPushButton::clicked, this, &TFormJournal::BitBtn2Click);
    bindHandler(BitBtn3, &QPushButton::clicked, this, &TFormJournal::BitBtn3Click);
    bindHandler(BitBtn4, &QPushButton::clicked, this, &TFormJournal::BitBtn4Click);
    // A double click makes its row current first, so the handler of the open button finds the
    // right order.
    bindHandler(Table1, &QTableView::doubleClicked, this, &TFormJournal::BitBtn1Click);
    // Both date boxes share one handler, which reads the two of them together.
    bindHandler(DateEdit1, &QDateEdit::dateChanged, this, &TFormJournal::DateEdit1Change);
    bindHandler(DateEdit2, &QDateEdit::dateChanged, this, &TFormJournal::DateEdit1Change);
    bindHandler(BitBtn5, &QPushButton::clicked, this, &TFormJournal::BitBtn5Click);
    bindHandler(ComboBox2, &QComboBox::currentIndexChanged, this, &TFormJournal::ComboBox2Change);
    bindHandler(BitBtn6, &QPushButton::clicked, this, &TFormJournal::BitBtn6Click);
    bindHandler(BitBtn7, &QPushButton::clicked, this, &TFormJournal::BitBtn7Click);
    bindHandler(BitBtn8, &QPushButton::clicked, this, &TFormJournal::BitBtn8Click);
    // Another setModel() on the table would bring a new selection model, and this connection would
    // not follow it.
    connect(Table1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { enableOrderButtons(); });
    // Once for a new year or a new search: filtering removes and inserts rows
    // range by range, and a total at each range would cost a pass over the
    // table each.
    connect(m_filter, &QAbstractItemModel::modelReset, this, [this] { showTotal(); });
}

void TFormJournal::resizeEvent(QResizeEvent *event)
{
    toolkit::TForm::resizeEvent(event);
    // A resize is the only occasion for laying out; the controls have no layout of their own.
    arrange();
}

// The table takes whatever the window gives it; the total, the status and
// the buttons stay under it.
void TFormJournal::arrange()
{
    // With a height of 500 the table gets 500 - 40 - 64 = 396 and ends at 436, the total stands at
    // 442 and the buttons at 466. Below a height of 164 the table stays at 60 and the controls
    // under it run out of the window.
    const int tableHeight = std::max(60, height() - TableTop - BelowTable);
    Table1->setGeometry(Margin, TableTop, width() - 2 * Margin, tableHeight);
    const int belowTable = TableTop + tableHeight;
    Label3->move(Margin, belowTable + 6);
    const int buttonsTop = belowTable + 30;
    // The left group grows rightwards: with buttons 97 wide, left goes from 8 to 113 and then to
    // 218.
    int left = Margin;
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->move(left, buttonsTop);
        left += b->width() + Margin;
    }
    int right = width() - Margin;
    // Placed from the window's right edge inwards, so the list names the rightmost button first.
    for (QPushButton *b : {BitBtn4, BitBtn3, BitBtn8, BitBtn7, BitBtn6}) {
        right -= b->width();
        b->move(right, buttonsTop);
        right -= Margin;
    }
    Label4->move(left + Margin, buttonsTop + 5);
    // The status text gets what is left between the two groups; in a narrow window that would be
    // negative, hence the zero.
    Label4->resize(std::max(0, right - left - Margin), Label4->height());
}

// Enter on the table opens the current order; every other key is the table's.
bool TFormJournal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Table1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            toolkit::runHandler(this, [this] { BitBtn1Click(); });
            // The key is used up here, so the table does not act on it as well.
            return true;
        }
    }
    return toolkit::TForm::eventFilter(watched, event);
}

// The server's answer to DR becomes the year in the box, the walk over DOWR fills the list, and
// only then is the journal of the year in the box read.
void TFormJournal::FormCreate()
{
    ComboBox1->setText(dblink::ServerCall(record::lines::DR, QStringLiteral("")));
    dblink::KeyWalkA(record::lines::DOWR, [this](const QString &year) { ComboBox1->addItemSilently(year); });
    readYear();
}

// Runs on every change of the text, so a year being typed is read anew at each change event.
void TFormJournal::ComboBox1Change() { readYear(); }

// Loads the year in the box and returns to the order that was current, if it is still shown. The
// states come after the orders, because setOrders() puts each order back to New, and the row is
// looked for last, when filtering by state has its data.
void TFormJournal::readYear()
{
    // The pointer leads into the model's rows, which the next setOrders() destroys; the number is
    // therefore copied first.
    const orders::JournalOrder *current = currentOrder();
    const QString number = current ? current->number : QString();
    // A failed reading leaves an empty table rather than another year's orders.
    m_model->setOrders({});
    // A message about an earlier export or printing does not outlast a new reading.
    Label4->clear();
    // Done while the model is empty, so dropping the day filter has no rows to go through.
    showWholeYear();
    m_model->setOrders(orders::readJournal(ComboBox1->text()));
    readStates();
    if (!number.isEmpty())
        showNumber(number);
}

// Renews the state column alone: the rows, their order in the model and their texts stay, which is
// enough after an export or a printing.
void TFormJournal::readStates() { m_model->setStates(orders::readStates(ComboBox1->text())); }

// Sets the date boxes to the year's first and last day, so "2026" gives 01.01.2026 and 31.12.2026,
// but leaves the filter without days. The boxes therefore show a range that is applied only once
// one of them is changed.
void TFormJournal::showWholeYear()
{
    bool numeric = false;
    const int year = ComboBox1->text().toInt(&numeric);
    const QDate first(numeric ? year : 1, 1, 1);
    // setDate() raises dateChanged, and DateEdit1Change() would set the range as a filter, first
    // with one new day and one old one.
    m_settingDays = true;
    // A number that makes no valid date, such as 0, falls back to today.
    DateEdit1->setDate(first.isValid() ? first : QDate::currentDate());
    DateEdit2->setDate(first.isValid() ? QDate(first.year(), 12, 31) : QDate::currentDate());
    m_settingDays = false;
    // The whole year: orders whose date cannot be read stay in sight too.
    m_filter->setDays(std::nullopt, std::nullopt);
}

// Filters by the days in both boxes, both included. From then on orders with unreadable dates are
// hidden, and a first day later than the last leaves no rows.
void TFormJournal::DateEdit1Change()
{
    if (m_settingDays)
        return;
    m_filter->setDays(DateEdit1->date().toJulianDay(), DateEdit2->date().toJulianDay());
    // The filter changes without a model reset, so the total has to be asked for here.
    showTotal();
}

// Narrows the journal to the server's current day, changing the year first if another one is
// shown. An answer that is not a date leaves everything as it is.
void TFormJournal::BitBtn5Click()
{
    const QDate today =
        QDate::fromString(dblink::ServerCall(record::lines::DDMR, QStringLiteral("")), QStringLiteral("dd.MM.yyyy"));
    if (!today.isValid())
        return;
    // Years are compared as text of four digits, so the number is padded with zeros to that
    // length.
    const QString year = QString::number(today.year()).rightJustified(4, u'0');
    // readYear() puts the whole year into the date boxes, so it has to run before today is set
    // below.
    if (ComboBox1->text() != year) {
        ComboBox1->setText(year);
        readYear();
    }
    // Both boxes change under the flag and the handler is called once afterwards, so the filter
    // never runs on a half-set range.
    m_settingDays = true;
    DateEdit1->setDate(today);
    DateEdit2->setDate(today);
    m_settingDays = false;
    DateEdit1Change();
}

// The position in the list is the value of States: 1 is NotExported, 4 is Exported. With nothing
// chosen the index is -1, which is raised to 0, all states.
void TFormJournal::ComboBox2Change()
{
    m_filter->setStates(journal::JournalFilter::States(std::max(0, ComboBox2->currentIndex())));
    showTotal();
}

// Makes the order of that number, when shown, the current and selected row.
void TFormJournal::showNumber(const QString &number)
{
    // Goes through the rows shown, so an order hidden by the search, the days or the state is not
    // found and the selection stays as it was.
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        if (m_model->order(m_filter->sourceRow(row)).number == number) {
            const QModelIndex index = m_filter->index(row, 0);
            // Replaces the selection by the whole row, so that a later export or printing takes
            // just this order until the user selects others.
            Table1->selectionModel()->setCurrentIndex(index,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            Table1->scrollTo(index);
            return;
        }
    }
}

// The filter drops a text equal to the last one by itself; the total is worked out again in either
// case.
void TFormJournal::Edit1Change()
{
    m_filter->setSearch(Edit1->text());
    showTotal();
}

// Adds up the rows shown, not the whole year, and counts apart those whose sum is not an amount.
// With the sums 100, 50 and one unreadable, it tells of three orders, a total of 150 and one left
// out.
void TFormJournal::showTotal()
{
    record::Amount total;
    int unreadable = 0;
    const int shown = m_filter->rowCount();
    for (int row = 0; row < shown; ++row) {
        if (const auto amount = m_model->amount(m_filter->sourceRow(row)))
            total += *amount;
        else
            ++unreadable;
    }
    QString text =
        tr("Показано доручень: %1 з %2, на суму %3 грн").arg(shown).arg(m_model->rowCount()).arg(total.display());
    if (unreadable > 0)
        text += tr(" (не враховано сум, що не є числом: %1)").arg(unreadable);
    Label3->setText(text);
    // No layout manages the label, so it is fitted to its new text by hand.
    Label3->adjustSize();
    // A reset clears the current row without a currentChanged signal, so the buttons are brought
    // up to date here.
    enableOrderButtons();
}

// These three act on the current row. Export and printing stay enabled, since without a selection
// they take all rows shown.
void TFormJournal::enableOrderButtons()
{
    const bool any = Table1->currentIndex().isValid();
    BitBtn1->setEnabled(any);
    BitBtn2->setEnabled(any);
    BitBtn8->setEnabled(any);
}

// Gives the order behind the current row, or null without one. The pointer leads into m_model and
// is good only until the next setOrders(), so callers copy what they need before the journal may
// be read again.
const orders::JournalOrder *TFormJournal::currentOrder() const
{
    const QModelIndex current = Table1->currentIndex();
    if (!current.isValid())
        return nullptr;
    return &m_model->order(m_filter->mapToSource(current).row());
}

// Opens the current order in the order window and reads the year again. It serves the button, a
// double click and Enter, and without a current row does nothing.
void TFormJournal::BitBtn1Click()
{
    const orders::JournalOrder *order = currentOrder();
    if (!order)
        return;
    // Copied, because the row behind the pointer goes when the journal is read again.
    const QString year = order->year;
    const QString number = order->number;
    toolkit::openWindow(FormPayOrder, [&](TFormPayOrder &form) { form.chooseOrder(year, number); });
    // What was saved or deleted there shows here.
    readYear();
}

void TFormJournal::BitBtn2Click()
{
    const orders::JournalOrder *order = currentOrder();
    if (!order)
        return;
    // The whole record is copied, so the opening window does not depend on the model's rows.
    const record::PaymentOrderRecord record = order->record;
    toolkit::openWindow(FormPayOrder, [&](TFormPayOrder &form) { form.copyOnOpening(record); });
    // An order saved from the copy appears in the table this way.
    readYear();
}

void TFormJournal::BitBtn3Click() { exportOrders(exchange::Format::BankExchange); }

void TFormJournal::BitBtn4Click() { exportOrders(exchange::Format::Csv); }

// Takes the selected rows, or all rows shown when none is selected, in the order asked for. If the
// table shows the model's rows 7, 2, 5 from the top, Number gives 2, 5, 7 and Shown gives 7, 2, 5.
QList<orders::JournalOrder> TFormJournal::ordersToExport(RowOrder order) const
{
    QList<int> rows;
    // Selected rows come in the order of selecting, not of the table, which is why they are sorted
    // below.
    for (const QModelIndex &index : Table1->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty()) {
        for (int row = 0; row < m_filter->rowCount(); ++row)
            rows << row;
    }
    // Number order is the model's own order.
    if (order == RowOrder::Number) {
        for (int &row : rows)
            row = m_filter->sourceRow(row);
    }
    // Sorts row numbers of the model for Number and rows of the table for Shown; the loop below
    // maps only the latter, as the former are mapped already.
    std::sort(rows.begin(), rows.end());
    QList<orders::JournalOrder> orders;
    orders.reserve(rows.size());
    for (const int row : rows)
        orders << m_model->order(order == RowOrder::Number ? row : m_filter->sourceRow(row));
    return orders;
}

// Checks the orders, asks about repeated exports to the bank, lets the user choose a file, writes
// it and records the export, in that order. Leaving at any question writes and records nothing.
void TFormJournal::exportOrders(exchange::Format format)
{
    Label4->clear();
    // The bank's file goes by order number whatever the table's sorting; the CSV table keeps the
    // order seen on the screen.
    QList<orders::JournalOrder> orders =
        ordersToExport(format == exchange::Format::BankExchange ? RowOrder::Number : RowOrder::Shown);
    if (orders.isEmpty()) {
        toolkit::MessageBoxes::current().errorBox(this, tr("Немає доручень для експорту."));
        return;
    }
    // Checked before a file is chosen: nothing is written while any order would be refused.
    const QString year = orders.first().year;
    // The directory below refers to this object, so it has to live until prepare() has returned.
    orders::BudgetLookup budget(year);
    const exchange::Prepared prepared = exchange::prepare(
        orders::ordersOf(orders), format,
        exchange::BudgetDirectory{year, [&budget](const QString &account) { return budget.of(account); }});
    // One refused order stops the whole file; the message lists every refusal, so that all can be
    // corrected in one go.
    if (!prepared.refused.isEmpty()) {
        QStringList lines{tr("Файл не записано: банк не прийме доручень (%1):").arg(prepared.refused.size())};
        for (const exchange::Refusal &refusal : prepared.refused)
            lines << refusal.text();
        toolkit::MessageBoxes::current().errorBox(this, lines.join(u'\n'));
        return;
    }
    const bool bank = format == exchange::Format::BankExchange;
    // askAboutEarlierExports() may shorten the list; this count shows afterwards whether it did.
    const qsizetype asked = orders.size();
    // Only the bank's file is asked about: the CSV table may be written repeatedly without a
    // question.
    if (bank && !askAboutEarlierExports(orders))
        return;
    const QString proposed = QDir(m_exportFolder).filePath(exchange::suggestedFileName(format, ComboBox1->text()));
    const QString fileName = QFileDialog::getSaveFileName(
        this, bank ? tr("Файл для клієнт-банку") : tr("Таблиця доручень"), proposed,
        bank ? tr("Файл обміну 1С (*.txt);;Усі файли (*)") : tr("Таблиця CSV (*.csv);;Усі файли (*)"));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    // The orders left out are not in the file.
    exchange::saveFile(fileName, orders.size() == asked ? prepared.bytes
                                                        : exchange::prepare(orders::ordersOf(orders), format).bytes);
    // Remembered for the next dialog, the one for PDF files included.
    m_exportFolder = QFileInfo(fileName).absolutePath();
    Label4->setText(tr("Записано доручень: %1 у %2").arg(orders.size()).arg(QDir::toNativeSeparators(fileName)));
    // Recorded once the file is in place.
    QStringList numbers;
    for (const orders::JournalOrder &order : orders)
        numbers << order.number;
    orders::recordExported(ComboBox1->text(), numbers, exchange::formatName(format),
                           QFileInfo(fileName).absoluteFilePath());
    // Shows the new state in the rows without reading the orders again.
    readStates();
}

// Returns whether to go on, and may take orders out of the caller's list. Of ten orders with three
// exported before, agreeing to repeat keeps ten, declining and then accepting the rest leaves
// seven, and declining both returns false with the list untouched.
bool TFormJournal::askAboutEarlierExports(QList<orders::JournalOrder> &orders)
{
    const QList<orders::EarlierExport> earlier = orders::exportedBefore(ComboBox1->text(), orders);
    if (earlier.isEmpty())
        return true;
    QStringList lines{tr("Ці доручення вже вивантажено у файл для банку (%1):").arg(earlier.size())};
    for (const orders::EarlierExport &e : earlier)
        lines << orders::describe(e);
    toolkit::MessageBoxes &boxes = toolkit::MessageBoxes::current();
    if (boxes.question(this, lines.join(u'\n') + QStringLiteral("\n\n") + tr("Вивантажити ще раз?")))
        return true;
    // The number alone tells the orders apart here, as they are all of one year.
    QSet<QString> exported;
    for (const orders::EarlierExport &e : earlier)
        exported.insert(e.number);
    QList<orders::JournalOrder> rest;
    for (const orders::JournalOrder &order : orders) {
        if (!exported.contains(order.number))
            rest << order;
    }
    // With nothing left the second question is not asked.
    if (rest.isEmpty() || !boxes.question(this, tr("Вивантажити без них решту доручень (%1)?").arg(rest.size())))
        return false;
    orders = rest;
    return true;
}

void TFormJournal::BitBtn6Click() { printOrders(false); }

void TFormJournal::BitBtn7Click() { printOrders(true); }

// The orders one a page, as platizhka-db pdf writes them; recorded as printed
// once printed or written.
void TFormJournal::printOrders(bool toPdf)
{
    // The selected orders, or all shown when none is selected.
    const QList<orders::JournalOrder> chosen = ordersToExport();
    if (chosen.isEmpty()) {
        toolkit::MessageBoxes::current().errorBox(this, tr("Немає доручень для друку."));
        return;
    }
    const QString year = ComboBox1->text();
    // One object serves all the orders of this run.
    orders::SignerBook signers;
    QList<printform::PrintedOrder> printed;
    QStringList numbers;
    for (const orders::JournalOrder &order : chosen) {
        // Only the year and the number are passed on, so the page is not made from the texts in
        // the table.
        printed << orders::storedPrintedOrder(year, order.number, signers);
        numbers << order.number;
    }
    const QString title = chosen.size() == 1 ? tr("Платіжна інструкція № %1 за %2 рік").arg(numbers.first(), year)
                                             : tr("Платіжні інструкції за %1 рік").arg(year);
    // Offered by the file dialog, and by the print dialog for printing into a file.
    const QString proposed = QDir(m_exportFolder)
                                 .filePath(chosen.size() == 1 ? tr("Платіжна-%1-%2.pdf").arg(year, numbers.first())
                                                              : tr("Платіжні-%1.pdf").arg(year));
    if (toPdf) {
        const QString file = payorder::PrintDialogs::current().choosePdfFile(this, proposed);
        // Cancelled: nothing is written, and the orders are not recorded as printed.
        if (file.isEmpty())
            return;
        printform::writePdf(file, printed, printform::Copies::One, title);
        m_exportFolder = QFileInfo(file).absolutePath();
        orders::recordPrinted(year, numbers, record::history::intoPdf, QFileInfo(file).absoluteFilePath());
        Label4->setText(tr("Збережено інструкцій: %1 у %2").arg(printed.size()).arg(QDir::toNativeSeparators(file)));
    } else {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(title);
        // The dialog works on this printer object, which is then the one printed to.
        if (!payorder::PrintDialogs::current().choosePrinter(this, printer, proposed))
            return;
        printform::printOrders(printer, printed, printform::Copies::One);
        orders::recordPrinted(year, numbers, record::history::onPaper, QString());
        Label4->setText(tr("Надруковано інструкцій: %1").arg(printed.size()));
    }
    // Common to both ways: each has just recorded the orders as printed.
    readStates();
}

// Opens the history of the current order beside the journal, without waiting for it to be closed.
// The window shows the events as read at this moment and does not follow later ones.
void TFormJournal::BitBtn8Click()
{
    const orders::JournalOrder *order = currentOrder();
    if (!order)
        return;
    auto *window = new journal::OrderHistoryWindow(order->year, order->number,
                                                   orders::readHistory(order->year, order->number), this);
    // The window frees itself when closed; if the journal goes first, it goes with it as its
    // child.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
