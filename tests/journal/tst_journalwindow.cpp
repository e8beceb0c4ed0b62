// The orders journal window: the search and the sorting of its table, and,
// on both backends through the real control and server, opening and copying
// an order in the payment order window and exporting the orders shown.
#include "../app/ShellTestKit.h"
#include "../server/ServerFixture.h"

#include <support/ExchangeReaders.h>
#include <support/PdfText.h>
#include <support/RecordingMessageBoxes.h>
#include <support/Settled.h>

#include <exchange/JournalColumns.h>
#include <journal/JournalFilter.h>
#include <journal/JournalModel.h>
#include <journal/OrderHistoryWindow.h>
#include <journal/TFormJournal.h>
#include <orders/OrderHistory.h>
#include <payorder/PrintDialogs.h>
#include <payorder/TFormPayOrder.h>
#include <toolkit/TComboBox.h>
#include <toolkit/TEdit.h>
#include <toolkit/TMemo.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimeZone>

using exchange::Column;
using shelltest::withModal;

namespace {

// Fills the fields the caller doesn't choose with the same texts in each order. The search rows
// depend on that: the code 32855961 must find all five orders, while the bank's name and the
// second purpose line, though present in every record, must find none.
orders::JournalOrder journalOrder(const QString &number, const QString &date, const QString &sum,
                                  const QString &payeeName, const QString &payeeAccount, const QString &purpose)
{
    orders::JournalOrder o{QStringLiteral("2026"), number, {}};
    o.record.key = QStringLiteral("2026:") + number;
    o.record.payer = {date,
                      QStringLiteral("Ліцей"),
                      QStringLiteral("32855961"),
                      QStringLiteral("Банк платника"),
                      QStringLiteral("322313"),
                      QStringLiteral("UA21"),
                      sum};
    o.record.payee = {payeeName,
                      QStringLiteral("1759013776"),
                      QStringLiteral("32855961"),
                      QStringLiteral("Ощадбанк"),
                      QStringLiteral("300465"),
                      payeeAccount,
                      QStringLiteral("слова")};
    o.record.purpose = {purpose, QStringLiteral("другий рядок"), QString()};
    return o;
}

// The numbers of the rows shown, top to bottom.
QStringList shownNumbers(const journal::JournalFilter &filter, const journal::JournalModel &model)
{
    QStringList numbers;
    // A row of the filter is not the same row of the model once rows are hidden or sorted, so each
    // one goes through sourceRow before its order is read.
    for (int row = 0; row < filter.rowCount(); ++row)
        numbers << model.order(filter.sourceRow(row)).number;
    return numbers;
}

// Valid bank details, so that the orders can go to a bank.
const QString PayerPart =
    QStringLiteral("05.03.2026:Ліцей № 1:32855961:АТ «Банк»:322313:UA213223130000026007233566001:");
// Complete with its seven fields. PayerPart above has six and ends with the colon after the
// account, so a caller only appends the sum: PayerPart + "5.00" is a whole payer part.
const QString PayeePart = QStringLiteral("ТОВ «Ґрунт»:1759013776:32855961:АТ КБ «ПриватБанк»:305299:"
                                         "UA973052994369564079521919193:Сума словами");

// Answers the print and file dialogs: with the file given (the printer
// pointed at it), or by cancelling when it is empty.
class AnsweringPrintDialogs : public payorder::PrintDialogs {
public:
    // Installed for as long as the object lives. A local one in a test is therefore taken out
    // again even when a failed check leaves the test early.
    AnsweringPrintDialogs() { install(this); }
    ~AnsweringPrintDialogs() override { install(nullptr); }
    // Not copyable, because destroying a copy would uninstall the dialogs while the first object
    // is still in use.
    AnsweringPrintDialogs(const AnsweringPrintDialogs &) = delete;
    AnsweringPrintDialogs &operator=(const AnsweringPrintDialogs &) = delete;

    QString answer;
    QStringList proposed; // by either dialog, in order

    bool choosePrinter(QWidget *, QPrinter &printer, const QString &proposedFile) override
    {
        // Noted before the answer is looked at, so a cancelled dialog leaves its proposal behind
        // too. The printing test compares such a proposal with that of the other dialog.
        proposed << proposedFile;
        if (answer.isEmpty())
            return false;
        // Printing into a PDF needs no real printer and leaves a file whose pages and text the
        // test can read back.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(answer);
        return true;
    }
    QString choosePdfFile(QWidget *, const QString &offered) override
    {
        proposed << offered;
        return answer;
    }
};

// The state column's text of each row shown, as "number: state".
QStringList shownStates(const journal::JournalFilter &filter, const journal::JournalModel &model)
{
    QStringList states;
    for (int row = 0; row < filter.rowCount(); ++row) {
        // Both the number and the state are read from the model, at the row sourceRow gives for
        // the row shown.
        const int source = filter.sourceRow(row);
        states << model.order(source).number + QStringLiteral(": ")
                      + model.cellText(source, journal::JournalModel::StateColumn);
    }
    return states;
}

// Records an export on the server without writing a file. Several numbers are joined by colons:
// "3:4" marks orders 3 and 4 of 2026. The format and path sent here come back in the question
// asked before a second export.
void recordExport(const QString &numbers)
{
    dblink::ServerCall(record::lines::DOEXP, QStringLiteral("2026"), numbers, QStringLiteral("1c"),
                       QStringLiteral("/home/office/1c_to_kl.txt"));
}

} // namespace

// Apart from filterAndSort, which needs only a model and a filter, each test opens an empty
// office, saves its orders through the server, records any earlier events, and only then creates
// the journal form. It drives the form through its public controls and checks what is shown, what
// the server stored and which message boxes came up. An empty box log at the end means that no
// error or question appeared unnoticed.
class TestJournalWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once before the tests, a slot ending in
    // _data supplies the rows of the test it is named after, and cleanup runs after every row,
    // failed ones included.
    void initTestCase();
    void filterAndSort_data();
    void filterAndSort();

    // On both backends from here on.
    void opensOnTheCurrentYearInNumberOrder_data() { ServerFixture::backendRows(); }
    void opensOnTheCurrentYearInNumberOrder();
    void enterAndDoubleClickOpenTheOrder_data() { ServerFixture::backendRows(); }
    void enterAndDoubleClickOpenTheOrder();
    void copyCarriesEveryField_data() { ServerFixture::backendRows(); }
    void copyCarriesEveryField();
    void exportListsRefusalsOrWritesTheFile_data() { ServerFixture::backendRows(); }
    void exportListsRefusalsOrWritesTheFile();
    void stateColumnItsFilterAndTheDays_data() { ServerFixture::backendRows(); }
    void stateColumnItsFilterAndTheDays();
    // Has rows of its own, because it needs the answers and the expected results beside the
    // backend.
    void bankFileAsksBeforeExportingAgain_data();
    void bankFileAsksBeforeExportingAgain();
    void printsSeveralOrdersAndShowsTheirHistory_data() { ServerFixture::backendRows(); }
    void printsSeveralOrdersAndShowsTheirHistory();
    void cleanup();

private:
    void openOffice(const QString &backend);
    // The key is year and number, as in "2026:10". The purpose is three lines joined by colons, so
    // "Перша::" has one line of text and two empty ones.
    void saveOrder(const QString &key, const QString &sum, const QString &purpose);
    // Makes the row of that number the table's current one; false when it is not shown.
    bool makeCurrent(const QString &number);

    // The order of these members matters: they are destroyed from the last to the first, so the
    // form goes before the message boxes and the server it works with.
    std::unique_ptr<ServerFixture> m_fixture;
    std::unique_ptr<RecordingMessageBoxes> m_boxes;
    std::unique_ptr<TFormJournal> m_form;
};

// Switches QStandardPaths to its test locations, so that whatever is kept through it stays apart
// from the user's own files.
void TestJournalWindow::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

void TestJournalWindow::filterAndSort_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("shown");
    // Lets a row be written with plain literals. They hold Cyrillic text, hence the conversion
    // from UTF-8, and the column travels as an int because that is the type filterAndSort fetches.
    const auto row = [](const char *name, const char *search, Column column, Qt::SortOrder order,
                        std::initializer_list<const char *> numbers) {
        QStringList shown;
        for (const char *n : numbers)
            shown << QString::fromUtf8(n);
        QTest::newRow(name) << QString::fromUtf8(search) << int(column) << order << shown;
    };
    const auto up = Qt::AscendingOrder;
    const auto down = Qt::DescendingOrder;
    // Numbers: whole numbers numerically, then the others.
    row("all, by number", "", Column::Number, up, {"1", "2", "3", "10", "1а"});
    // The exact reverse of the row above: "1а" ends with a Cyrillic letter and is no whole number,
    // so it comes last going up and first going down.
    row("all, by number down", "", Column::Number, down, {"1а", "10", "3", "2", "1"});
    // Dates as days: an unreadable date first.
    row("by date", "", Column::Date, up, {"1а", "3", "10", "2", "1"});
    // Sums as amounts: the ones that are not numbers first.
    row("by sum", "", Column::Sum, up, {"10", "3", "2", "1", "1а"});
    // The amounts are 100 000, 1 234,50, 99.9 and 10, and order 10 has an empty sum. Compared as
    // text, "99.9" would come before "100 000"; the empty sum, lowest going up, is last here.
    row("by sum down", "", Column::Sum, down, {"1а", "1", "2", "3", "10"});
    // Names in the Ukrainian alphabet: Г Ґ Д Є Ж І Ї.
    row("by payee", "", Column::PayeeName, up, {"3", "10", "1", "2", "1а"});
    // The only purpose that starts with a small letter, "аванс", still comes before "Бензин" and
    // "Борг". By character codes small letters follow the capitals, and order 2 would be last.
    row("by purpose, letter case ignored", "", Column::Purpose, up, {"2", "10", "3", "1", "1а"});
    // The search: any shown text, letter case ignored, inside words too.
    row("inside a word", "анок", Column::Number, up, {"10"});
    // Matches the payee "Єва", so case folding has to cover the Ukrainian letters as well.
    row("Cyrillic capitals", "ЄВА", Column::Number, up, {"1"});
    // Dates are searched as the text shown: only 31.12.2025 contains ".12.".
    row("a date's part", ".12.", Column::Number, up, {"3"});
    // A piece of the stored text "1 234,50", found as plain text without being read as an amount.
    row("a sum as typed", "234,5", Column::Number, up, {"1"});
    // A sum found however it is typed: a point or a comma, blanks or none.
    row("a sum with a point", "1234.5", Column::Number, up, {"1"});
    // The stored sum has a blank after the thousands and the typed one has none, yet both stand
    // for the same amount.
    row("a sum with kopecks", "1234,50", Column::Number, up, {"1"});
    row("a sum grouped, with a point", "1 234.50", Column::Number, up, {"1"});
    // Stored as "99.9": both the separator and the last zero differ from what is typed.
    row("a sum with a comma, stored with a point", "99,90", Column::Number, up, {"2"});
    // The stored sum is "100 000", with an ordinary blank and no kopecks.
    row("a sum grouped by a no-break space", "100\u00A0000,00", Column::Number, up, {"1а"});
    // Can't be read as an amount and is no part of any text shown, so nothing is found; the point
    // is not taken for a thousands separator.
    row("two decimal separators", "1.234,5", Column::Number, up, {});
    // Small Latin letters find "UA97 3052" of order 1а; the other accounts start with UA21 to
    // UA24.
    row("an account", "ua97", Column::Number, up, {"1а"});
    row("the payer code", "32855961", Column::Number, up, {"1", "2", "3", "10", "1а"});
    row("a number", "1а", Column::Number, up, {"1а"});
    // Order 2 has the word in small letters in the middle of its first purpose line.
    row("purpose line 1", "ПАЛИВО", Column::Number, up, {"2"});
    // Texts the table does not show are not searched.
    row("purpose line 2", "другий", Column::Number, up, {});
    // Every record holds this name, so if the bank were searched all five orders would appear.
    row("payee's bank", "Ощадбанк", Column::Number, up, {});
    // Both halves belong to order 1, but a match has to lie within one cell. A search over the
    // cells of a row joined together could find texts that nobody sees in the table.
    row("across two columns", "1759013776Єва", Column::Number, up, {});
    // Two orders have the letter: 1а in the payee "Їжак" and 2 in the purpose word "їжа". Their
    // sums, 100 000 and 99.9, then put 1а first.
    row("filtered and sorted", "ї", Column::Sum, down, {"1а", "2"});
}

// Needs neither server nor window: five orders go straight into the model, and each row looks at
// them through one search and one sort order. The orders are saved in no column's sorted order
// except that of the numbers, so a column that was not sorted shows up.
void TestJournalWindow::filterAndSort()
{
    QFETCH(QString, search);
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, shown);
    // Declared before the filter, which keeps working on it, and so destroyed after it.
    journal::JournalModel model;
    journal::JournalFilter filter(&model);
    model.setOrders({
        journalOrder(QStringLiteral("1"), QStringLiteral("05.03.2026"), QStringLiteral("1 234,50"),
                     QStringLiteral("Єва"), QStringLiteral("UA21"), QStringLiteral("Оплата")),
        journalOrder(QStringLiteral("2"), QStringLiteral("1.2.2026"), QStringLiteral("99.9"), QStringLiteral("Жук"),
                     QStringLiteral("UA22"), QStringLiteral("аванс за паливо, їжа")),
        journalOrder(QStringLiteral("3"), QStringLiteral("31.12.2025"), QStringLiteral("10"), QStringLiteral("Гай"),
                     QStringLiteral("UA23"), QStringLiteral("Борг")),
        journalOrder(QStringLiteral("10"), QStringLiteral("15.01.2026"), QStringLiteral(""), QStringLiteral("Ґанок"),
                     QStringLiteral("UA24"), QStringLiteral("Бензин")),
        journalOrder(QStringLiteral("1а"), QStringLiteral("вчора"), QStringLiteral("100 000"), QStringLiteral("Їжак"),
                     QStringLiteral("UA97 3052"), QStringLiteral("Податок")),
    });
    filter.setSearch(search);
    filter.sort(column, order);
    QCOMPARE(shownNumbers(filter, model), shown);
}

// Clears away what an earlier test may have left before building anew. The old fixture is reset on
// a line of its own because an assignment alone would create the new one while the old one still
// existed. The form has to go first, since it works with that server.
void TestJournalWindow::openOffice(const QString &backend)
{
    m_form.reset();
    m_fixture.reset();
    m_fixture = std::make_unique<ServerFixture>(backend);
    // The server's day, not the computer's, decides the year the journal opens on, the date a
    // copied order gets and what "Сьогодні" means; the tests expect 17.03.2026 in all of them.
    m_fixture->server().clock().setToday([] { return QDate(2026, 3, 17); });
    // The time stands still, so every event of a test is recorded at 09:30 and the expected texts
    // can name it exactly.
    m_fixture->server().clock().setNow([] { return QDateTime(QDate(2026, 3, 17), QTime(9, 30), QTimeZone(7200)); });
    m_boxes = std::make_unique<RecordingMessageBoxes>();
}

// Runs after each row and takes things down in the reverse order of their making: the form, the
// boxes, then the server.
void TestJournalWindow::cleanup()
{
    m_form.reset();
    m_boxes.reset();
    m_fixture.reset();
}

// The orders saved this way differ only in key, sum and purpose; payer, payee and the date
// 05.03.2026 are the same for all.
void TestJournalWindow::saveOrder(const QString &key, const QString &sum, const QString &purpose)
{
    ServerFixture::saveOrder(key, PayerPart + sum, PayeePart, purpose);
}

// Looks through the rows shown, not through all orders, so an order hidden by the search or by the
// state and day filters is not found. The index set is the filter's, the model the table displays.
// The form has to exist already.
bool TestJournalWindow::makeCurrent(const QString &number)
{
    const journal::JournalFilter &filter = m_form->shown();
    for (int row = 0; row < filter.rowCount(); ++row) {
        if (m_form->orders().order(filter.sourceRow(row)).number == number) {
            m_form->Table1->setCurrentIndex(filter.index(row, 0));
            return true;
        }
    }
    return false;
}

// A fresh office on the row's backend, or a skip (a failure under CI) without it.
#define OPEN_OFFICE()                                                                                                  \
    do {                                                                                                               \
        QFETCH(QString, backend);                                                                                      \
        const QString unavailable_ = ServerFixture::unavailable(backend);                                              \
        if (!unavailable_.isEmpty()) {                                                                                 \
            if (ServerFixture::mustNotSkip())                                                                          \
                QFAIL(qPrintable(unavailable_));                                                                       \
            QSKIP(qPrintable(unavailable_));                                                                           \
        }                                                                                                              \
        openOffice(backend);                                                                                           \
    } while (false)

void TestJournalWindow::opensOnTheCurrentYearInNumberOrder()
{
    // A macro and not a method, because QSKIP and QFAIL return from the function they stand in:
    // from a method they would end only that method, and the test would go on without an office.
    OPEN_OFFICE();
    // Saved out of order, with numbers that sort differently as text (10, 2, 9) and as numbers (2,
    // 9, 10). Two of the sums are amounts and "два" is not, which gives the total 1 234,06 with
    // one sum left out.
    saveOrder(QStringLiteral("2026:10"), QStringLiteral("0.06"), QStringLiteral("Десята::"));
    saveOrder(QStringLiteral("2026:2"), QStringLiteral("1 234,00"), QStringLiteral("Друга::"));
    saveOrder(QStringLiteral("2026:9"), QStringLiteral("два"), QStringLiteral("Дев'ята::"));
    saveOrder(QStringLiteral("2025:1"), QStringLiteral("1.00"), QStringLiteral("Торішня::"));
    m_form = std::make_unique<TFormJournal>();
    m_form->show();

    // Nothing chose a year: 2026 comes from the day set on the server. The list below offers the
    // years that have orders.
    QCOMPARE(m_form->ComboBox1->text(), QStringLiteral("2026"));
    QCOMPARE(m_form->ComboBox1->items(), (QStringList{QStringLiteral("2025"), QStringLiteral("2026")}));
    QCOMPARE(shownNumbers(m_form->shown(), m_form->orders()),
             (QStringList{QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("10")}));
    QCOMPARE(m_form->Table1->model()->data(m_form->Table1->model()->index(0, int(Column::PayeeName))).toString(),
             QStringLiteral("ТОВ «Ґрунт»"));
    QCOMPARE(
        m_form->Label3->text(),
        QStringLiteral("Показано доручень: 3 з 3, на суму 1\u00A0234,06 грн (не враховано сум, що не є числом: 1)"));

    // A keystroke in the search box narrows the rows and the total at once.
    m_form->Edit1->setFocus();
    // The letter goes as the event's text with no key of its own, since QTest's typing by
    // character is meant for Latin letters. A real key event also shows that the table follows
    // each keystroke.
    QTest::sendKeyEvent(QTest::KeyAction::Click, m_form->Edit1, Qt::Key_unknown, QStringLiteral("Д"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::KeyAction::Click, m_form->Edit1, Qt::Key_unknown, QStringLiteral("е"), Qt::NoModifier);
    // "Де" begins the purposes of orders 9 and 10 but not "Друга" of order 2. Of the two left only
    // 0,06 is an amount, hence the total below.
    QCOMPARE(shownNumbers(m_form->shown(), m_form->orders()), (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
    QCOMPARE(m_form->Label3->text(),
             QStringLiteral("Показано доручень: 2 з 3, на суму 0,06 грн (не враховано сум, що не є числом: 1)"));

    // Another year: its own orders; the search stays.
    m_form->ComboBox1->setFocus();
    // The year already there is selected so that typing replaces it. Here the handler is not
    // called by the test: the typed text alone has to load the other year.
    m_form->ComboBox1->lineEdit()->selectAll();
    QTest::keyClicks(m_form->ComboBox1, QStringLiteral("2025"));
    QCOMPARE(m_form->orders().rowCount(), 1);
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("Де"));
    // The only order of 2025 is loaded but has no "Де" in it, so the search that stayed in the box
    // hides it.
    QCOMPARE(m_form->shown().rowCount(), 0);
    QCOMPARE(m_boxes->log(), QStringList());
}

// Enter on a row, or a double click, opens that order in the payment order
// window as if chosen there: the window's year and number, the fields loaded.
void TestJournalWindow::enterAndDoubleClickOpenTheOrder()
{
    OPEN_OFFICE();
    saveOrder(QStringLiteral("2026:1"), QStringLiteral("5.00"), QStringLiteral("Перша::"));
    saveOrder(QStringLiteral("2026:2"), QStringLiteral("7.00"), QStringLiteral("Друга:рядок 2:рядок 3"));
    saveOrder(QStringLiteral("2025:4"), QStringLiteral("9.00"), QStringLiteral("Торішня::"));
    m_form = std::make_unique<TFormJournal>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

    // What the payment order window held while it was open. It is copied out because the window is
    // freed on closing, before the test compares the values.
    struct Seen {
        QString year, number, date, sum, payee, purpose, status;
        QStringList numbers;
    };
    // Runs while the window is open, inside the key press or click that opened it. A failed check
    // here leaves only the lambda; seen then stays empty, and the comparisons after it fail too.
    const auto look = [](QWidget *modal, Seen &seen) {
        auto *window = qobject_cast<TFormPayOrder *>(modal);
        QVERIFY(window);
        QCOMPARE(window, FormPayOrder.data());
        // The activation loads the order once more; wait for it to be there.
        QTRY_VERIFY(!window->Edit6->text().isEmpty());
        seen = Seen{window->ComboBox7->text(), window->ComboBox1->text(), window->Edit1->text(),
                    window->Edit6->text(),     window->Edit7->text(),     window->Memo1->toPlainText(),
                    window->Label21->text(),   window->ComboBox1->items()};
    };

    QVERIFY(makeCurrent(QStringLiteral("2")));
    Seen entered;
    // The key press does not return until the modal window has closed, so the look at that window
    // has to be handed over beforehand.
    const auto modal =
        withModal([this] { QTest::keyClick(m_form->Table1, Qt::Key_Return); }, [&](QWidget *w) { look(w, entered); });
    QVERIFY(modal.appeared);
    QCOMPARE(entered.year, QStringLiteral("2026"));
    QCOMPARE(entered.number, QStringLiteral("2"));
    QCOMPARE(entered.date, QStringLiteral("05.03.2026"));
    QCOMPARE(entered.sum, QStringLiteral("7.00"));
    QCOMPARE(entered.payee, QStringLiteral("ТОВ «Ґрунт»"));
    QCOMPARE(entered.purpose, QStringLiteral("Друга\nрядок 2\nрядок 3"));
    // The numbers of 2026 only; number 4 belongs to 2025 and must not be offered.
    QCOMPARE(entered.numbers, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QVERIFY(!modal.window); // freed on closing

    // An order of another year: the window's year is chosen first, with its numbers.
    m_form->ComboBox1->setText(QStringLiteral("2025"));
    // Called by the test because the year was set from code and not typed.
    m_form->ComboBox1Change();
    QVERIFY(makeCurrent(QStringLiteral("4")));
    // The click goes to the middle of the current cell, so makeCurrent has to come first: the
    // rectangle is that of order 4.
    const QRect cell = m_form->Table1->visualRect(m_form->Table1->currentIndex());
    Seen clicked;
    QVERIFY(withModal(
                [&] {
                    // The table takes a double click on the row the button went down on.
                    QTest::mousePress(m_form->Table1->viewport(), Qt::LeftButton, {}, cell.center());
                    QTest::mouseDClick(m_form->Table1->viewport(), Qt::LeftButton, {}, cell.center());
                },
                [&](QWidget *w) { look(w, clicked); })
                .appeared);
    QCOMPARE(clicked.year, QStringLiteral("2025"));
    QCOMPARE(clicked.number, QStringLiteral("4"));
    QCOMPARE(clicked.sum, QStringLiteral("9.00"));
    QCOMPARE(clicked.purpose, QStringLiteral("Торішня"));
    QCOMPARE(clicked.numbers, QStringList{QStringLiteral("4")});
    QCOMPARE(m_boxes->log(), QStringList());
}

// "Копіювати": every field of the chosen order in the payment order window,
// under the current year's proposed number and today's date, not saved until
// the user saves it; then the journal shows it.
void TestJournalWindow::copyCarriesEveryField()
{
    OPEN_OFFICE();
    // Takes number 1 of the current year, so that the number proposed for the copy has to be 2.
    saveOrder(QStringLiteral("2026:1"), QStringLiteral("5.00"), QStringLiteral("Перша::"));
    // Last year's order, with an empty inner field and a purpose on three lines.
    const QString payer =
        QStringLiteral("10.12.2025:Ліцей № 1:32855961::322313:UA213223130000026007233566001:1 234,56");
    // The sum in words is a text that no conversion of 1 234,56 would give. Finding it in the copy
    // shows that the field was carried over and not worked out again.
    const QString payee = QStringLiteral("ТОВ «Ґрунт»:1759013776:32855961:АТ КБ «ПриватБанк»:305299:"
                                         "UA973052994369564079521919193:Одна тисяча ... (як записано)");
    ServerFixture::saveOrder(QStringLiteral("2025:7"), payer, payee,
                             QStringLiteral("Оплата:згідно з рахунком № 5:ПДВ"));
    m_form = std::make_unique<TFormJournal>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->ComboBox1->setText(QStringLiteral("2025"));
    m_form->ComboBox1Change();
    QVERIFY(makeCurrent(QStringLiteral("7")));

    record::PaymentOrderRecord copied;
    QString year;
    // The fields are read and the order is saved while the window is still open; year and copied
    // carry the result out for the checks below.
    const auto modal = withModal([this] { m_form->BitBtn2->click(); },
                                 [&](QWidget *w) {
                                     auto *window = qobject_cast<TFormPayOrder *>(w);
                                     QVERIFY(window);
                                     // Waits for the payer's name, and then for the window to come
                                     // to rest, before anything is read: values taken too early
                                     // could be those of the proposal.
                                     QTRY_COMPARE(window->Edit2->text(), QStringLiteral("Ліцей № 1"));
                                     // a later activation would load the proposal over the copy
                                     QVERIFY(testsupport::settled(window));
                                     year = window->ComboBox7->text();
                                     copied = window->currentRecord();
                                     // Saved only when the user saves it.
                                     QCOMPARE(m_fixture->storage().allOrders().size(), std::size_t(2));
                                     // The two orders counted above are 2026:1 and 2025:7. Only
                                     // this click stores the copy, which is then read back from
                                     // the storage as 2026:2.
                                     window->BitBtn1->click();
                                 });
    QVERIFY(modal.appeared);
    QCOMPARE(year, QStringLiteral("2026"));
    QCOMPARE(copied.key, QStringLiteral("2026:2"));
    // Only the date, the text before the first colon, is new. The rest has to match the source to
    // the letter, with the empty bank name between two colons and the blank in the sum.
    QCOMPARE(copied.payer.text(), QStringLiteral("17.03.2026") + payer.mid(payer.indexOf(u':')));
    QCOMPARE(copied.payee.text(), payee);
    QCOMPARE(copied.purpose.text(), QStringLiteral("Оплата:згідно з рахунком № 5:ПДВ"));
    QCOMPARE(m_boxes->log(), QStringList());

    // Saved there, it is in this year's journal once the window is back.
    const auto stored = m_fixture->storage().order(QStringLiteral("2026"), QStringLiteral("2"));
    QVERIFY(stored);
    QCOMPARE(stored->payeePart, payee);
    // The journal still shows 2025, where the copy was made from, so the year has to be changed
    // before the new order can be seen.
    m_form->ComboBox1->setText(QStringLiteral("2026"));
    m_form->ComboBox1Change();
    QCOMPARE(shownNumbers(m_form->shown(), m_form->orders()), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// Refused orders are listed with why, and no file is asked for or written;
// the selected orders, else every one shown, go into the file the dialog names.
void TestJournalWindow::exportListsRefusalsOrWritesTheFile()
{
    OPEN_OFFICE();
    // The purposes carry characters that a file format may treat as its own: a semicolon and
    // quotes here, an equals sign and Ukrainian letters in order 3. They have to come back
    // unchanged when the files are read.
    saveOrder(QStringLiteral("2026:1"), QStringLiteral("5.00"), QStringLiteral("Перша; \"лапки\"::"));
    // No sum and no purpose: both reasons have to be named in one refusal.
    saveOrder(QStringLiteral("2026:2"), QStringLiteral(""), QStringLiteral("::"));
    saveOrder(QStringLiteral("2026:3"), QStringLiteral("7.50"), QStringLiteral("Третя = ґ є і ї::"));
    m_form = std::make_unique<TFormJournal>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    // With nothing selected all three orders are meant, and the one refusal holds back the good
    // ones as well. No dialog is expected, so the wait for one is kept to 500.
    QVERIFY(!withModal([this] { m_form->BitBtn3->click(); }, [](QWidget *) {}, 500).appeared);
    QCOMPARE(m_boxes->texts(RecordingMessageBoxes::Kind::ErrorBox),
             QStringList{QStringLiteral("Файл не записано: банк не прийме доручень (1):\n"
                                        "№ 2: порожня сума; порожнє призначення платежу")});
    QVERIFY(QDir(folder.path()).isEmpty());

    // Orders 1 and 3 selected in a table sorted by number downwards: the
    // bank file lists them in number order all the same.
    m_boxes->clear();
    // Sorted downwards, the rows are orders 3, 2 and 1, so row 2 is order 1 and row 0 is order 3.
    m_form->Table1->sortByColumn(int(Column::Number), Qt::DescendingOrder);
    QCOMPARE(m_form->shown().index(0, 0).data().toString(), QStringLiteral("3"));
    m_form->Table1->selectRow(2);
    // Adds to the selection without clearing it, which a second selectRow could do. Order 2, the
    // refused one, stays out, and the export can go through.
    m_form->Table1->selectionModel()->select(m_form->shown().index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QString bankFile = folder.filePath(QStringLiteral("to-bank.txt"));
    QString proposed;
    QVERIFY(withModal([this] { m_form->BitBtn3->click(); },
                      [&](QWidget *w) {
                          auto *dialog = qobject_cast<QFileDialog *>(w);
                          QVERIFY(dialog);
                          // The name proposed has to be read before the test chooses its own file.
                          proposed = dialog->selectedFiles().value(0);
                          dialog->selectFile(bankFile);
                          static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, which is protected
                      })
                .appeared);
    QVERIFY2(proposed.endsWith(QStringLiteral("/1c_to_kl.txt")), qPrintable(proposed));
    QFile written(bankFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file is parsed again and its fields compared, so the checks hold for what a reader of
    // the file gets, whatever its layout.
    const BankFile read = readBankFile(written.readAll());
    QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
    QCOMPARE(read.documents.size(), 2);
    // Order 1 comes first although order 3 stands above it in the table and was selected last.
    QCOMPARE(read.documents.at(0).value(QStringLiteral("Номер")), QStringLiteral("1"));
    QCOMPARE(read.documents.at(0).value(QStringLiteral("НазначениеПлатежа")), QStringLiteral("Перша; \"лапки\""));
    QCOMPARE(read.documents.at(1).value(QStringLiteral("Номер")), QStringLiteral("3"));
    QCOMPARE(read.documents.at(1).value(QStringLiteral("Сумма")), QStringLiteral("7.50"));
    QCOMPARE(read.documents.at(1).value(QStringLiteral("НазначениеПлатежа")), QStringLiteral("Третя = ґ є і ї"));
    QVERIFY(m_form->Label4->text().contains(QStringLiteral("Записано доручень: 2")));

    // No selection: every order shown, here the ones the search leaves.
    m_form->Table1->clearSelection();
    // Only order 1 has this word, so the file should hold a single order although three are
    // loaded.
    m_form->Edit1->setText(QStringLiteral("лапки"));
    const QString table = folder.filePath(QStringLiteral("journal.csv"));
    QVERIFY(withModal([this] { m_form->BitBtn4->click(); },
                      [&](QWidget *w) {
                          auto *dialog = qobject_cast<QFileDialog *>(w);
                          QVERIFY(dialog);
                          dialog->selectFile(table);
                          static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, which is protected
                      })
                .appeared);
    QFile csv(table);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QList<QStringList> rows;
    const QString error = readCsv(csv.readAll(), rows);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The heading and order 1. The number is the first column and the purpose the last, with its
    // semicolon and quotes intact.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).first(), QStringLiteral("1"));
    QCOMPARE(rows.at(1).at(exchange::columnCount - 1), QStringLiteral("Перша; \"лапки\""));
    // The log was cleared after the refusal, so this covers both files written since then.
    QCOMPARE(m_boxes->log(), QStringList());
}

// Each order's state in its column, the states and the days the filters
// keep, and "Сьогодні": the server's today, of its year.
void TestJournalWindow::stateColumnItsFilterAndTheDays()
{
    OPEN_OFFICE();
    // Puts another date in place of the ten characters of 05.03.2026 at the start of PayerPart.
    // The new text may have any length, which lets order 5 have a word for its date.
    const auto saveOn = [](const QString &key, const QString &date) {
        ServerFixture::saveOrder(key, date + PayerPart.mid(10) + QStringLiteral("1.00"), PayeePart,
                                 QStringLiteral("Оплата::"));
    };
    saveOn(QStringLiteral("2026:1"), QStringLiteral("17.03.2026"));
    saveOn(QStringLiteral("2026:2"), QStringLiteral("16.03.2026"));
    saveOn(QStringLiteral("2026:3"), QStringLiteral("01.02.2026"));
    saveOn(QStringLiteral("2026:4"), QStringLiteral("17.03.2026"));
    saveOn(QStringLiteral("2026:5"), QStringLiteral("колись"));
    saveOn(QStringLiteral("2025:1"), QStringLiteral("17.03.2025"));
    dblink::ServerCall(record::lines::DOPRN, QStringLiteral("2026"), QStringLiteral("2"), QStringLiteral("paper"),
                       QString());
    // Orders 3 and 4 are exported together, and the next line saves 4 again. That order of calls
    // makes the difference: saved after its export, 4 counts as changed, while 3 stays exported.
    recordExport(QStringLiteral("3:4"));
    saveOn(QStringLiteral("2026:4"), QStringLiteral("17.03.2026"));
    m_form = std::make_unique<TFormJournal>();
    m_form->show();

    // References into the form, which follow every change of year and filter below; they are good
    // only as long as the form lives.
    const journal::JournalFilter &shown = m_form->shown();
    const journal::JournalModel &model = m_form->orders();
    QCOMPARE(shownStates(shown, model),
             (QStringList{QStringLiteral("1: нове"), QStringLiteral("2: надруковане"),
                          QStringLiteral("3: вивантажене 17.03.2026"), QStringLiteral("4: змінене після вивантаження"),
                          QStringLiteral("5: нове")}));
    QCOMPARE(m_form->Table1->model()->headerData(journal::JournalModel::StateColumn, Qt::Horizontal).toString(),
             QStringLiteral("Стан"));
    // The whole year by default.
    QCOMPARE(m_form->DateEdit1->date(), QDate(2026, 1, 1));
    QCOMPARE(m_form->DateEdit2->date(), QDate(2026, 12, 31));

    // "Not yet exported" takes in both the new and the printed orders: 1, 2 and 5. Order 4 is not
    // among them, since a later change does not undo its export; it has a state of its own.
    const QList<std::pair<QString, QStringList>> byState{
        {QStringLiteral("ще не вивантажені"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}},
        {QStringLiteral("нові"), {QStringLiteral("1"), QStringLiteral("5")}},
        {QStringLiteral("надруковані"), {QStringLiteral("2")}},
        {QStringLiteral("вивантажені"), {QStringLiteral("3")}},
        {QStringLiteral("змінені після вивантаження"), {QStringLiteral("4")}},
        {QStringLiteral("усі"),
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}},
    };
    for (const auto &[state, numbers] : byState) {
        m_form->ComboBox2->setCurrentText(state);
        // Setting a text that is not in a fixed list leaves the choice as it was, so a label that
        // does not exist is caught here and not mistaken for a wrong filter.
        QCOMPARE(m_form->ComboBox2->currentText(), state);
        QCOMPARE(shownNumbers(shown, model), numbers);
    }

    // A range of days: an order whose date cannot be read is outside it.
    m_form->DateEdit1->setDate(QDate(2026, 3, 1));
    // Order 3, of 1 February, drops out, and so does order 5, whose date is a word.
    QCOMPARE(shownNumbers(shown, model), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
    m_form->DateEdit2->setDate(QDate(2026, 3, 16));
    // The last day belongs to the range: order 2 is dated 16 March itself, while 1 and 4 are of
    // the 17th.
    QCOMPARE(shownNumbers(shown, model), QStringList{QStringLiteral("2")});
    QCOMPARE(m_form->Label3->text(), QStringLiteral("Показано доручень: 1 з 5, на суму 1,00 грн"));

    // Today, from another year: the current year, today's orders only.
    m_form->ComboBox1->setText(QStringLiteral("2025"));
    m_form->ComboBox1Change();
    // The order is dated 17.03.2025 and is shown although the range was in March 2026 a moment
    // ago: changing the year moves the days with it.
    QCOMPARE(shownNumbers(shown, model), QStringList{QStringLiteral("1")});
    m_form->ComboBox2->setCurrentText(QStringLiteral("ще не вивантажені"));
    m_form->BitBtn5->click();
    QCOMPARE(m_form->ComboBox1->text(), QStringLiteral("2026"));
    QCOMPARE(m_form->DateEdit1->date(), QDate(2026, 3, 17));
    QCOMPARE(m_form->DateEdit2->date(), QDate(2026, 3, 17));
    // Orders 1 and 4 are both of today, but 4 has been exported. Its absence shows that the state
    // chosen before the button was pressed is still in force.
    QCOMPARE(shownNumbers(shown, model), QStringList{QStringLiteral("1")});
    QCOMPARE(m_boxes->log(), QStringList());
}

// Order 1 has been exported and order 2 has not. The first answer is to exporting again, the
// second to going on without order 1. A yes to the first takes both orders and needs no second
// question; no and yes leave order 2; two refusals leave no file.
void TestJournalWindow::bankFileAsksBeforeExportingAgain_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("written"); // empty: no file asked for
    QTest::addColumn<int>("questions");
    for (const QString &backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
        const QByteArray b = backend.toUtf8();
        QTest::newRow((b + ": no, then stop").constData())
            << backend << QList<bool>{false, false} << QStringList() << 2;
        QTest::newRow((b + ": no, leave them out").constData())
            << backend << QList<bool>{false, true} << QStringList{QStringLiteral("2")} << 2;
        QTest::newRow((b + ": yes, again").constData())
            << backend << QList<bool>{true} << QStringList{QStringLiteral("1"), QStringLiteral("2")} << 1;
    }
}

// Orders already in a bank file are named with when and where they went, and
// asked about (no unless the user says yes); only what was written is
// recorded, once the file is in place.
void TestJournalWindow::bankFileAsksBeforeExportingAgain()
{
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, written);
    QFETCH(int, questions);
    // Fetches the backend column itself, which is why it is not among the ones fetched above.
    OPEN_OFFICE();
    saveOrder(QStringLiteral("2026:1"), QStringLiteral("5.00"), QStringLiteral("Перша::"));
    saveOrder(QStringLiteral("2026:2"), QStringLiteral("6.00"), QStringLiteral("Друга::"));
    // The earlier export, recorded before the form is created, so that the journal already knows
    // of it when it loads.
    recordExport(QStringLiteral("1"));
    m_form = std::make_unique<TFormJournal>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Queued before the click because the questions are asked, and have to be answered, while the
    // click is still running.
    for (const bool answer : answers)
        m_boxes->answerNext(answer);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString bankFile = folder.filePath(QStringLiteral("to-bank.txt"));

    // Nothing is selected, so both orders are meant. The wait for a file dialog is short where
    // none should come and longer where a slow backend may delay it.
    const bool asked = withModal([this] { m_form->BitBtn3->click(); },
                                 [&](QWidget *w) {
                                     auto *dialog = qobject_cast<QFileDialog *>(w);
                                     QVERIFY(dialog);
                                     dialog->selectFile(bankFile);
                                     static_cast<QDialog *>(dialog)->accept();
                                 },
                                 written.isEmpty() ? 500 : 5000)
                           .appeared;
    QCOMPARE(asked, !written.isEmpty());
    const QStringList asks = m_boxes->texts(RecordingMessageBoxes::Kind::Question);
    QCOMPARE(asks.size(), questions);
    // Time, format and path are those recordExport sent or the fixed clock gave, so the question
    // quotes the recorded event. The number in brackets counts the orders it concerns.
    QCOMPARE(asks.first(), QStringLiteral("Ці доручення вже вивантажено у файл для банку (1):\n"
                                          "№ 1 — 17.03.2026 09:30, 1c, /home/office/1c_to_kl.txt\n\n"
                                          "Вивантажити ще раз?"));
    // Asked only after a no to the first. The one order it counts is order 2, the rest without the
    // exported one.
    if (questions > 1)
        QCOMPARE(asks.at(1), QStringLiteral("Вивантажити без них решту доручень (1)?"));

    QStringList inFile;
    QFile file(bankFile);
    // A file that does not exist leaves the list empty, which is just what the rows that stop
    // expect.
    if (file.open(QIODevice::ReadOnly)) {
        const BankFile read = readBankFile(file.readAll());
        for (const auto &document : read.documents)
            inFile << document.value(QStringLiteral("Номер"));
    }
    QCOMPARE(inFile, written);
    // Order 2 is exported only when written; order 1 keeps its earlier export.
    const auto history = orders::readHistory(QStringLiteral("2026"), QStringLiteral("2"));
    // Saving is the first event of order 2; an export adds the second only if the order went into
    // the file.
    QCOMPARE(history.events.size(), written.contains(QStringLiteral("2")) ? 2 : 1);
    const auto one = orders::readHistory(QStringLiteral("2026"), QStringLiteral("1"));
    // Order 1 starts with two events, its saving and the earlier export. Leaving it out must not
    // add a third.
    QCOMPARE(one.events.size(), written.contains(QStringLiteral("1")) ? 3 : 2);
    if (!written.isEmpty()) {
        QCOMPARE(history.events.last().file, QFileInfo(bankFile).absoluteFilePath());
        // Both read as exported even where only order 2 was written, because order 1 still has its
        // earlier export.
        QCOMPARE(
            shownStates(m_form->shown(), m_form->orders()),
            (QStringList{QStringLiteral("1: вивантажене 17.03.2026"), QStringLiteral("2: вивантажене 17.03.2026")}));
    }
}

// The selected orders, one a page, into one PDF or onto a printer; each
// recorded as printed, which its history window shows.
void TestJournalWindow::printsSeveralOrdersAndShowsTheirHistory()
{
    OPEN_OFFICE();
    saveOrder(QStringLiteral("2026:1"), QStringLiteral("5.00"), QStringLiteral("Перша::"));
    saveOrder(QStringLiteral("2026:2"), QStringLiteral("6.00"), QStringLiteral("Друга::"));
    saveOrder(QStringLiteral("2026:3"), QStringLiteral("7.00"), QStringLiteral("Третя::"));
    // The payer signs with its own head; the institution names none.
    QCOMPARE(ServerFixture::call(record::lines::PLR, QStringLiteral("32855961:Ліцей № 1:::")), QStringLiteral("1"));
    // Set under the payer code 32855961, the one in PayerPart, so that the name belongs to all
    // three orders. It is looked for on every printed page below.
    QCOMPARE(ServerFixture::call(record::lines::PLRPS, QStringLiteral("32855961:Іваненко Іван:")), QStringLiteral("1"));
    m_form = std::make_unique<TFormJournal>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Stands in for the dialogs from here to the end of the test. The answer is still empty, so
    // the first attempt is a cancelled one.
    AnsweringPrintDialogs dialogs;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    // Cancelled: nothing written, nothing recorded.
    m_form->Table1->selectRow(0);
    // Adds the third row to the first: orders 1 and 3, with order 2 left between them unselected.
    m_form->Table1->selectionModel()->select(m_form->shown().index(2, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_form->BitBtn7->click();
    QCOMPARE(shownStates(m_form->shown(), m_form->orders()).first(), QStringLiteral("1: нове"));

    // The selection is still that of the cancelled attempt, so only the answer differs between the
    // two clicks.
    dialogs.answer = folder.filePath(QStringLiteral("orders.pdf"));
    m_form->BitBtn7->click();
    QCOMPARE(pdftest::pages(dialogs.answer), 2);
    QVERIFY2(pdftest::text(dialogs.answer, 1).contains(QStringLiteral("Перша")),
             qPrintable(pdftest::text(dialogs.answer, 1)));
    // Page 2 holds order 3, not 2: the pages follow the selection and skip what lies between.
    QVERIFY(pdftest::text(dialogs.answer, 2).contains(QStringLiteral("Третя")));
    // Compared without blanks, since text taken out of a PDF need not keep the spacing it was
    // printed with.
    for (int page = 1; page <= 2; ++page)
        QVERIFY(pdftest::squeezed(pdftest::text(dialogs.answer, page)).contains(QStringLiteral("ІваненкоІван")));
    QCOMPARE(
        shownStates(m_form->shown(), m_form->orders()),
        (QStringList{QStringLiteral("1: надруковане"), QStringLiteral("2: нове"), QStringLiteral("3: надруковане")}));

    // The same order proposes the same file for printing into one as for its PDF.
    m_form->Table1->clearSelection();
    m_form->Table1->selectRow(1);
    // Emptied so that the next click is cancelled: its proposal is noted, but order 2 is not
    // recorded as printed, and the state checked at the end comes from the printer alone.
    dialogs.answer.clear();
    dialogs.proposed.clear();
    m_form->BitBtn7->click();
    dialogs.answer = folder.filePath(QStringLiteral("printer.pdf"));
    // The printer's turn, with the fake pointing it at printer.pdf. Its proposal becomes the
    // second in the list.
    m_form->BitBtn6->click();
    QCOMPARE(dialogs.proposed.size(), 2);
    QCOMPARE(dialogs.proposed.at(1), dialogs.proposed.at(0));
    QCOMPARE(QFileInfo(dialogs.proposed.at(0)).fileName(), QStringLiteral("Платіжна-2026-2.pdf"));
    // The folder is the one orders.pdf was written to, which only the dialog's answer could have
    // told the form: the last folder used is proposed again.
    QCOMPARE(QFileInfo(dialogs.proposed.at(0)).absolutePath(), folder.path());
    QCOMPARE(pdftest::pages(dialogs.answer), 1);
    QCOMPARE(shownStates(m_form->shown(), m_form->orders()).at(1), QStringLiteral("2: надруковане"));

    // The first order's history, in a window of its own.
    QVERIFY(makeCurrent(QStringLiteral("1")));
    m_form->BitBtn8->click();
    // Found as a child of the form; unlike the payment order window it is not modal, so the click
    // returns and the test can look at it directly.
    auto *window = m_form->findChild<journal::OrderHistoryWindow *>();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Історія доручення № 1 за 2026 рік"));
    QTableWidget *table = window->table();
    // Saving and the PDF, in that order. The cancelled attempt has left no row.
    QCOMPARE(table->rowCount(), 2);
    const QString user = m_fixture->storage().workstationUser();
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("17.03.2026 09:30:00"));
    // Only the beginning is compared, as the cell may say more than the user's name.
    QVERIFY(table->item(0, 1)->text().startsWith(user));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("записано"));
    QCOMPARE(table->item(1, 2)->text(),
             QStringLiteral("збережено у PDF: ")
                 + QFileInfo(folder.filePath(QStringLiteral("orders.pdf"))).absoluteFilePath());
    QCOMPARE(m_boxes->log(), QStringList());
}

// Makes a main with a QApplication, which the windows need. The class is defined in a source file
// and not in a header, so the code moc generates for it has to be included after it.
QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
