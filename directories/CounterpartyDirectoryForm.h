#pragma once

#include "CounterpartyDirectoryTraits.h"

#include <toolkit/TForm.h>

class QLabel;
class QPushButton;

namespace toolkit {
class Placement;
class TComboBox;
class TEdit;
} // namespace toolkit

// The payer and payee directory windows: pick or type a code to see its
// record and accounts, fill the five boxes and store them, clear the boxes, or
// remove a code (asking first when stored orders name it) or one of its
// accounts. The record is Edit1..Edit5 joined by ':' (code, name, bank,
// bank code, account). The payer window also keeps the payer's own signers
// of its orders (Edit6, Edit7), a record of their own by the payer's code,
// looked up with the record and stored after it. Everything in which the two
// windows differ comes from the traits; TFormKodPl and TFormKodOd only choose
// them.
//
// The code list is read when the window is created. The window keeps nothing
// but the texts and lists of its controls.
class CounterpartyDirectoryForm : public toolkit::TForm {
    Q_OBJECT
public:
    CounterpartyDirectoryForm(const CounterpartyDirectoryTraits &traits, QWidget *parent);
    ~CounterpartyDirectoryForm() override;

    // Captions.
    QLabel *Kod = nullptr;
    QLabel *Oder = nullptr;
    QLabel *Bank = nullptr;
    QLabel *KodBanku = nullptr;
    QLabel *Kred = nullptr;

    // The record's fields 1..5: code, name, bank, bank code, account.
    toolkit::TEdit *Edit1 = nullptr;
    toolkit::TEdit *Edit2 = nullptr;
    toolkit::TEdit *Edit3 = nullptr;
    toolkit::TEdit *Edit4 = nullptr;
    toolkit::TEdit *Edit5 = nullptr;

    // The payer's own signers, printed on its orders in place of the
    // institution's (payer window only; nullptr in the payee window).
    QLabel *Kerivnyk = nullptr;
    QLabel *HolBukh = nullptr;
    toolkit::TEdit *Edit6 = nullptr; // the head
    toolkit::TEdit *Edit7 = nullptr; // the chief accountant

    // The code list (its text is the code to look up or delete) and the
    // accounts of the code last looked up.
    toolkit::TComboBox *ComboBox1 = nullptr;
    toolkit::TComboBox *ComboBox2 = nullptr;

    QPushButton *BitBtn1 = nullptr; // save
    QPushButton *BitBtn2 = nullptr; // delete
    QPushButton *BitBtn3 = nullptr; // clear
    QPushButton *BitBtn4 = nullptr; // remove the chosen account of the code

    // Handlers, bound to the events in the constructor.
    void FormCreate();
    void ComboBox1Click();
    void ComboBox2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

private:
    QWidget *control(CounterpartyDirectoryTraits::Control control) const;
    void buildControls();
    void buildSignerControls(const toolkit::Placement &place);
    void bindHandlers();
    void applyFrame();
    void emptyRecordBoxes();
    QString recordFromBoxes() const;
    void showSigners();
    void storeSigners();

    const CounterpartyDirectoryTraits &m_traits;
};
