#pragma once

#include <orders/JournalOrders.h>

#include <exchange/Export.h>
#include <toolkit/TForm.h>

#include <QPointer>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

namespace toolkit {
class TComboBox;
class TEdit;
} // namespace toolkit

namespace journal {
class JournalFilter;
class JournalModel;
} // namespace journal

// The orders journal ("Журнал доручень"): a year's orders in a table, to find
// an order by any of its texts, open it or copy it in the payment order
// window, and hand orders on to the bank's client program or a spreadsheet.
// It keeps nothing of its own: the orders come from the server through the
// journal line and are read again after the payment order window closes.
class TFormJournal : public toolkit::TForm {
    Q_OBJECT
public:
    explicit TFormJournal(QWidget *parent = nullptr);
    ~TFormJournal() override;

    QLabel *Label1;                // "Рік"
    toolkit::TComboBox *ComboBox1; // the year; list: the years known to the server
    QLabel *Label2;                // "Пошук"
    toolkit::TEdit *Edit1;         // the search text
    QTableView *Table1;            // the orders shown
    QLabel *Label3;                // how many orders are shown, and their total
    QLabel *Label4;                // what the last export did
    QPushButton *BitBtn1;          // open the order
    QPushButton *BitBtn2;          // copy it as a new order
    QPushButton *BitBtn3;          // the file for the bank
    QPushButton *BitBtn4;          // the CSV table
    QLabel *Label5;                // "з"
    QDateEdit *DateEdit1;          // the first day shown
    QLabel *Label6;                // "по"
    QDateEdit *DateEdit2;          // the last day shown
    QPushButton *BitBtn5;          // "Сьогодні": today's orders
    QLabel *Label7;                // "Стан"
    QComboBox *ComboBox2;          // the states shown
    QPushButton *BitBtn6;          // print the orders (print dialog)
    QPushButton *BitBtn7;          // the orders as one PDF file
    QPushButton *BitBtn8;          // the current order's history

    // Handlers, bound through the toolkit's guard.
    void FormCreate();
    void ComboBox1Change(); // reads the journal of the year in the box
    void Edit1Change();     // shows the orders that hold the search text
    void BitBtn1Click();    // the current order, in the payment order window
    void BitBtn2Click();    // a copy of it there, under the year's next number
    void BitBtn3Click();
    void BitBtn4Click();
    void DateEdit1Change(); // shows the orders of the days chosen
    void BitBtn5Click();    // today's orders (of the current year)
    void ComboBox2Change(); // shows the orders in the states chosen
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();

    journal::JournalModel &orders() const { return *m_model; }
    journal::JournalFilter &shown() const { return *m_filter; }
    // What an export or a print takes: the selected orders, or, when none is
    // selected, every one shown; in the table's order, or in number order
    // (the bank file lists documents so whatever the table is sorted by).
    enum class RowOrder { Shown, Number };
    QList<orders::JournalOrder> ordersToExport(RowOrder order = RowOrder::Shown) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void bindHandlers();
    void arrange();
    void readYear();
    void showNumber(const QString &number);
    void showTotal();
    void enableOrderButtons();
    // The order of the table's current row; nullptr when there is none.
    const orders::JournalOrder *currentOrder() const;
    void exportOrders(exchange::Format format);
    // Of the orders about to go into the bank file, those exported before are
    // named and asked about: false when the export stops; `orders` loses them
    // when the user leaves them out.
    bool askAboutEarlierExports(QList<orders::JournalOrder> &orders);
    void readStates();
    // The days of the year in the box, shown whole.
    void showWholeYear();
    void printOrders(bool toPdf);

    journal::JournalModel *m_model;
    journal::JournalFilter *m_filter;
    QString m_exportFolder; // where the last export went
    bool m_settingDays = false;
};

extern QPointer<TFormJournal> FormJournal;
