#pragma once

#include "PrintCellMap.h"
#include "PrintOpen.h"
#include "PurposeHistory.h"
#include "ReplaceGuard.h"
#include <record/PaymentOrderRecord.h>

#include <printform/OrderDocument.h>
#include <spreadsheet/TExcelApplication.h>
#include <spreadsheet/TExcelWorkbook.h>
#include <spreadsheet/TExcelWorksheet.h>
#include <toolkit/TForm.h>

#include <QPointer>

#include <memory>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace hints {
class BoxHints;
class CheckMark;
} // namespace hints

namespace nbuqr {
struct Payment;
struct Reading;
} // namespace nbuqr

namespace toolkit {
class TComboBox;
class TEdit;
class TMemo;
} // namespace toolkit

// The payment order window: one order of a year at a time, laid out like the
// paper form. It keeps nothing of its own beyond the texts and lists of its
// controls; every value comes from the server, and every handler makes its
// calls itself, in the order the form's behaviour depends on.
//
// Created for one showing: creation fills the lists and proposes a number,
// activation loads the order under the number in hand.
class TFormPayOrder : public toolkit::TForm {
    Q_OBJECT
public:
    explicit TFormPayOrder(QWidget *parent = nullptr);
    ~TFormPayOrder() override;

    // Order number and year; the lists hold the year's numbers and the known years.
    toolkit::TComboBox *ComboBox1;
    toolkit::TComboBox *ComboBox7;
    // Payer: date, name, code, bank, bank code, debit account, sum.
    toolkit::TEdit *Edit1;
    toolkit::TEdit *Edit2;
    toolkit::TComboBox *ComboBox2;
    toolkit::TEdit *Edit3;
    toolkit::TEdit *Edit4;
    toolkit::TComboBox *ComboBox3;
    toolkit::TEdit *Edit6;
    // Payee: name, code, bank, bank code, credit account; the sum in words.
    toolkit::TEdit *Edit7;
    toolkit::TComboBox *ComboBox4;
    toolkit::TEdit *Edit10;
    toolkit::TEdit *Edit8;
    toolkit::TComboBox *ComboBox5;
    toolkit::TEdit *Edit11;
    // The purpose of payment (three lines) and its history.
    toolkit::TMemo *Memo1;
    toolkit::TComboBox *ComboBox6;

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    QLabel *Label10;
    QLabel *Label11;
    QLabel *Label12;
    QLabel *Label13;
    QLabel *Label14;
    QLabel *Label15;
    QLabel *Label16;
    QLabel *Label17;
    QLabel *Label18;
    QLabel *Label21; // the status line
    // The mark beside the purpose: its verdict as the purpose of a payment to
    // the budget (the payee account box's mark gives the account's).
    hints::CheckMark *Label22;

    QPushButton *BitBtn1; // save
    QPushButton *BitBtn2; // delete
    QPushButton *BitBtn3; // clear the fields
    QPushButton *BitBtn4; // open print
    QPushButton *BitBtn5; // close print

    // The order printed as a payment instruction, without an office: on a
    // printer (Ctrl+P), into a PDF file (Ctrl+Shift+S), two copies a page
    // when CheckBox1 is checked.
    QPushButton *BitBtn6;
    QPushButton *BitBtn7;
    QCheckBox *CheckBox1;

    // "З QR-коду…": the payee, the sum and the purpose from an invoice's
    // payment QR code in a picture or a PDF; Ctrl+Shift+V from the clipboard.
    QPushButton *BitBtn9;

    // "Бюджетний платіж…": the purpose of a payment to the budget from its
    // payment-type code and additional information (BudgetPaymentDialog).
    QPushButton *BitBtn8;

    // The spreadsheet application, the template's workbook and its sheet
    // "Tivan", as the print attached them. Creating the window connects
    // nothing; freeing it releases them without ending the application.
    spreadsheet::TExcelApplication ExcelApplication1;
    spreadsheet::TExcelWorkbook ExcelWorkbook1;
    spreadsheet::TExcelWorksheet ExcelWorksheet1;

    // Handlers. Each is bound to its events through the toolkit's guard, so a
    // failing server call abandons the rest of it and shows the error box.
    void FormCreate();
    void ComboBox1Click(); // load the order in hand (also on activation)
    void ComboBox7Change();
    void ComboBox2Click();
    void ComboBox4Click();
    void Edit6Change();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn9Click();
    void BitBtn8Click();
    void pasteQrCode();
    void ComboBox6Click();
    void ComboBox6Enter();
    void ComboBox6KeyDown(QKeyEvent *event);

    // The order as the controls hold it now.
    QString orderKey() const;
    record::PaymentOrderRecord currentRecord() const;
    // The order as the printed form shows it: the controls' texts, the whole
    // purpose, the signers from the server (the payer's own where the payer
    // directory names them, the institution's otherwise).
    printform::PrintedOrder printedOrder() const;
    // Where "Зберегти PDF…" proposes to write: Платіжна-<year>-<number>.pdf in the documents folder.
    QString proposedPdfFile() const;

    // Opening on an order that another window chose (the orders journal),
    // before the window is shown: what the user's choosing it here runs. The
    // year, when it is not the one in hand, as if chosen in ComboBox7
    // (ComboBox7Change), then the number as if chosen in ComboBox1
    // (ComboBox1Click); the activation that follows loads it again, as it does
    // for every opening. Each step runs under the handlers' guard.
    void chooseOrder(const QString &year, const QString &number);
    // Opening on a copy of an order, not yet saved: when the first activation
    // has loaded the number in hand (the year's proposal), every field of the
    // record goes into its box as loading puts it there, and the date is
    // today's. The key of the record is not used. Call before the window is shown.
    void copyOnOpening(const record::PaymentOrderRecord &record);

private:
    void createControls();
    void createPaperControls();
    void createQrControls();
    void createBudgetControls();
    void offerQrCodes(const QList<nbuqr::Reading> &readings);
    void fillFromQrCode(const nbuqr::Payment &payment);
    QStringList purposeLines(const QString &purpose) const;
    QString printedTitle() const;
    printform::Copies printedCopies() const;
    void bindHandlers();
    void fillNumberList();
    void showPurpose(const record::PurposePart &purpose);
    // Whether `order` may be stored: another order of its year that is the
    // same payment (payee code and account, sum, purpose) is named and the
    // user asked (no unless they say yes).
    bool confirmNotPaidAlready(const record::PaymentOrderRecord &order);
    void showCopy(const record::PaymentOrderRecord &record);
    // True when a bank would take the order on screen, or the user agrees to
    // print it all the same (asked naming why; "no" by default).
    bool acceptRefusedOrder(const QString &action);
    bool connectPrint();
    void setUpPrint();
    void attachToOpenTemplate();
    void writePrintCells();
    QString printText(const payorder::PrintSource &source) const;

    hints::BoxHints *m_marks = nullptr;
    std::unique_ptr<payorder::PurposeHistory> m_history;
    payorder::ReplaceGuard m_replaceGuard;
};

extern QPointer<TFormPayOrder> FormPayOrder;
