#pragma once

#include <toolkit/TForm.h>

#include <QPointer>

class QLabel;
class QPushButton;

namespace toolkit {
class TEdit;
}

// "Друк сум": writes the number and the sum of every order of a year into
// FILE.TXT in the current directory (in the user's documents folder when the
// current directory is the root or takes no new files, and then says so).
class TFormPrnSum : public toolkit::TForm {
    Q_OBJECT
public:
    explicit TFormPrnSum(QWidget *parent = nullptr);

    QLabel *Label2;
    toolkit::TEdit *Edit1;
    QPushButton *Button1;

    void FormCreate();
    // Walks the year's orders on the server into the report file. The file is
    // made before the first server call, so a report that cannot be written
    // costs no call; it replaces FILE.TXT only once the walk has ended.
    void Button1Click();
};

// The open sums window; empty while none is open.
extern QPointer<TFormPrnSum> FormPrnSum;
