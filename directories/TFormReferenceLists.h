#pragma once

#include <toolkit/TForm.h>

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The file dialog of the reference-lists window. It goes through here, so that
// tests can answer it without a person.
class ReferenceFileDialog {
public:
    virtual ~ReferenceFileDialog() = default;
    // The file chosen; the empty text when cancelled.
    virtual QString chooseFile(QWidget *parent, const QString &title, const QString &filter) = 0;

    static ReferenceFileDialog &current();
    // Installs an implementation (not owned); nullptr restores the real one.
    static void install(ReferenceFileDialog *dialog);
};

// The reference lists the server keeps for the checks: the NBU's bank list and
// each year's budget accounts, with how many entries each holds and when it
// was imported (read through the lines BNKL, BUDY and BUDN). Its buttons import
// a file chosen in a file dialog with the checks and messages of platizhka-db's
// "banks import" and "budget-accounts import" (admin/ReferenceImport.h), on
// the server the program is connected to: a faulty file changes nothing and
// its reason is shown.
class TFormReferenceLists : public toolkit::TForm {
    Q_OBJECT
public:
    explicit TFormReferenceLists(QWidget *parent = nullptr);
    ~TFormReferenceLists() override;

    // One row a list: "Довідник", "Записів", "Імпортовано"; the banks first,
    // then the years in their order.
    QTableWidget *Lists;
    QPushButton *BanksButton;
    QLineEdit *YearEdit; // the year whose budget accounts the next import replaces
    QPushButton *BudgetButton;
    QPushButton *CloseButton;

    void readLists();
    void importBanks();
    void importBudgetAccounts();
};

extern QPointer<TFormReferenceLists> FormReferenceLists;
