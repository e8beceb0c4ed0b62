#pragma once

#include <toolkit/TForm.h>

#include <QPointer>

class QLabel;
class QPushButton;

namespace toolkit {
class TEdit;
} // namespace toolkit

// The institution's own details: one record of seven fields (name, head, the
// head's identification code, chief accountant, the accountant's
// identification code, settlement account, institution code) joined by ':'.
// The window opens with empty boxes and loads nothing until asked.
class TFormKodUst : public toolkit::TForm {
    Q_OBJECT
public:
    explicit TFormKodUst(QWidget *parent = nullptr);
    ~TFormKodUst() override;

    // Captions of fields 1..7.
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;

    // Fields 1..7.
    toolkit::TEdit *Edit1 = nullptr;
    toolkit::TEdit *Edit2 = nullptr;
    toolkit::TEdit *Edit3 = nullptr;
    toolkit::TEdit *Edit4 = nullptr;
    toolkit::TEdit *Edit5 = nullptr;
    toolkit::TEdit *Edit6 = nullptr;
    toolkit::TEdit *Edit7 = nullptr;

    QPushButton *BitBtn1 = nullptr; // store
    QPushButton *BitBtn2 = nullptr; // load
    QPushButton *BitBtn3 = nullptr; // clear

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

private:
    QList<toolkit::TEdit *> boxes() const;
};

// The open institution window, if any.
extern QPointer<TFormKodUst> FormKodUst;
