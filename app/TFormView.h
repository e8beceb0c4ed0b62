#pragma once

#include <toolkit/TForm.h>

#include <QPointer>

class QTabBar;
class QTableWidget;

// A viewer of payment orders that was never finished: a tab control over a
// 5 x 5 grid whose top row gets its column titles when the tab changes.
class TFormView : public toolkit::TForm {
    Q_OBJECT
public:
    explicit TFormView(QWidget *parent = nullptr);
    ~TFormView() override;

    // The tabs, with StringGrid1 inside the area under them (the same grid for
    // both tabs).
    QTabBar *TabControl1;
    // Row 0 and column 0 are fixed: grey, never selected; the grid is read-only.
    QTableWidget *StringGrid1;

    // Fills the top row: column c gets field c + 1 of the title list.
    void TabControl1Change();
};

extern QPointer<TFormView> FormView;
