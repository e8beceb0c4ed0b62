#pragma once

#include <dblink/StartupDisplay.h>

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;

// The program's main window: the menu from which every other window is
// opened, and, once the connection has started, the server's picture, name
// and version. Closing it ends the program, every event loop included.
class TFormMain : public QMainWindow, public dblink::StartupDisplay {
    Q_OBJECT
public:
    // Assigns FormMain. Until the connection is started from the menu, the
    // first server call that any window makes starts it (without the nested
    // event loop of "Запуск").
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    QLabel *Image1;
    QLabel *Label1; // the server's name
    QLabel *Label2; // the server's version

    QMenuBar *MainMenu1;
    QMenu *N1;
    QAction *N2;
    QAction *N8;
    QAction *N13;
    QMenu *N5;
    QAction *N9;
    QAction *N6;
    QAction *N7;
    QAction *N14;
    QMenu *ache1;
    QAction *N11;
    QMenu *N3;
    QAction *N10;
    QAction *N4;

    void N2Click();  // the payment order window
    void N8Click();  // the sums report window
    void N13Click(); // the orders journal
    void N9Click();  // the institution details
    void N6Click();  // the payer directory
    void N7Click();  // the payee directory
    void N14Click(); // the reference lists: banks, budget accounts
    void N10Click(); // About
    // Starts the connection, then runs the event loop again until the program
    // ends: it returns only when the program is ending (or at once, after the
    // error box, when the connection cannot be made).
    void N11Click();
    void N4Click(); // Exit
    // Opens the viewer window. No menu item is bound to it.
    void N12Click();

    // dblink::StartupDisplay
    void setCaption(const QString &caption) override;
    void setServerVersion(const QString &version) override;
    void setServerName(const QString &name) override;
    void loadServerPicture(const QString &fileName) override;

protected:
    // Ends the program: QCoreApplication::exit ends every running event loop,
    // the nested ones of "Запуск" and of modal windows included.
    void closeEvent(QCloseEvent *event) override;

private:
    void startConnection();
};

extern QPointer<TFormMain> FormMain;
