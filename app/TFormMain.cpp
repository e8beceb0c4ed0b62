#include "TFormMain.h"

#include "Pictures.h"
#include "TFormAbout.h"
#include "TFormView.h"

#include <dblink/Channel.h>
#include <dblink/TFormCacheSer.h>
#include <directories/TFormKodOd.h>
#include <directories/TFormKodPl.h>
#include <directories/TFormKodUst.h>
#include <directories/TFormReferenceLists.h>
#include <journal/TFormJournal.h>
#include <payorder/TFormPayOrder.h>
#include <reports/TFormPrnSum.h>
#include <toolkit/FormControls.h>
#include <toolkit/Handler.h>
#include <toolkit/OpenWindow.h>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>

#include <stdexcept>

using toolkit::openWindow;

QPointer<TFormMain> FormMain;

namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);
const QColor Blue(0x00, 0x00, 0xFF);

} // namespace

TFormMain::TFormMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Платіжне доручення"));
    // Fixed border: system menu (with its close box) and minimise only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto *client = new QWidget(this);
    client->setFixedSize(508, 228);
    client->setAutoFillBackground(true);
    QPalette silver = client->palette();
    silver.setColor(QPalette::Window, Silver);
    client->setPalette(silver);
    setCentralWidget(client);

    Image1 = toolkit::Placement(client).label(QStringLiteral("Image1"), QString(), 8, 8, 489, 177);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop); // drawn at its own size, not stretched

    // The server's name and version, in bold; each takes its text's size when it is set.
    QFont bold = client->font();
    bold.setBold(true);
    const toolkit::Placement captions = toolkit::Placement(client).withLabelFont(bold);
    Label1 = captions.label(QStringLiteral("Label1"), QString(), 8, 192, toolkit::TextSize, toolkit::TextSize);
    toolkit::setTextColour(Label1, Blue);
    Label2 = captions.label(QStringLiteral("Label2"), QString(), 8, 209, toolkit::TextSize, toolkit::TextSize);

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);

    N1 = MainMenu1->addMenu(QStringLiteral("Платіжне доручення"));
    N2 = N1->addAction(QStringLiteral("Друк/Редагування/Знищення"));
    N8 = N1->addAction(QStringLiteral("Друк перерахувань"));
    N13 = N1->addAction(QStringLiteral("Журнал доручень"));
    N5 = MainMenu1->addMenu(QStringLiteral("Довідники"));
    N9 = N5->addAction(QStringLiteral("Данні про установу"));
    N6 = N5->addAction(QStringLiteral("Коди платників"));
    N7 = N5->addAction(QStringLiteral("         одержувачів"));
    N14 = N5->addAction(QStringLiteral("Банки й бюджетні рахунки"));
    ache1 = MainMenu1->addMenu(QStringLiteral("Сache_сервер"));
    N11 = ache1->addAction(QStringLiteral("Запуск"));
    N3 = MainMenu1->addMenu(QStringLiteral("Допомога"));
    N10 = N3->addAction(QStringLiteral("Програма"));
    N4 = MainMenu1->addAction(QStringLiteral("Вихід"));
    const std::pair<QObject *, const char *> names[] = {
        {N1, "N1"}, {N2, "N2"},   {N8, "N8"},       {N13, "N13"}, {N5, "N5"}, {N9, "N9"},   {N6, "N6"},
        {N7, "N7"}, {N14, "N14"}, {ache1, "ache1"}, {N11, "N11"}, {N3, "N3"}, {N10, "N10"}, {N4, "N4"},
    };
    for (const auto &[item, name] : names)
        item->setObjectName(QLatin1String(name));

    // N2 always shows its check mark: choosing it must not clear the mark.
    N2->setCheckable(true);
    N2->setChecked(true);
    connect(N2, &QAction::toggled, N2, [this](bool checked) {
        if (!checked)
            N2->setChecked(true);
    });

    toolkit::bindHandler(N2, &QAction::triggered, this, &TFormMain::N2Click);
    toolkit::bindHandler(N8, &QAction::triggered, this, &TFormMain::N8Click);
    toolkit::bindHandler(N13, &QAction::triggered, this, &TFormMain::N13Click);
    toolkit::bindHandler(N9, &QAction::triggered, this, &TFormMain::N9Click);
    toolkit::bindHandler(N6, &QAction::triggered, this, &TFormMain::N6Click);
    toolkit::bindHandler(N7, &QAction::triggered, this, &TFormMain::N7Click);
    toolkit::bindHandler(N14, &QAction::triggered, this, &TFormMain::N14Click);
    toolkit::bindHandler(N11, &QAction::triggered, this, &TFormMain::N11Click);
    toolkit::bindHandler(N10, &QAction::triggered, this, &TFormMain::N10Click);
    toolkit::bindHandler(N4, &QAction::triggered, this, &TFormMain::N4Click);

    // The menu bar sits above the client area: the window is as large as both.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    // Calls made before "Запуск" start the connection on first use.
    dblink::Channel::setConnector([this]() { startConnection(); });

    FormMain = this;
}

TFormMain::~TFormMain() { dblink::Channel::setConnector(nullptr); }

void TFormMain::N2Click() { openWindow<TFormPayOrder>(FormPayOrder); }

void TFormMain::N8Click() { openWindow<TFormPrnSum>(FormPrnSum); }

void TFormMain::N13Click() { openWindow<TFormJournal>(FormJournal); }

void TFormMain::N9Click() { openWindow<TFormKodUst>(FormKodUst); }

void TFormMain::N6Click() { openWindow<TFormKodPl>(FormKodPl); }

void TFormMain::N7Click() { openWindow<TFormKodOd>(FormKodOd); }

void TFormMain::N14Click() { openWindow<TFormReferenceLists>(FormReferenceLists); }

void TFormMain::N10Click() { openWindow<TFormAbout>(FormAbout); }

void TFormMain::N12Click() { openWindow<TFormView>(FormView); }

void TFormMain::N11Click()
{
    // 1. The application's initialisation step prepares nothing in this
    //    toolkit: the control needs no component runtime.
    // 2. A control that cannot be created throws here: the error box, no
    //    connection window, FormCacheSer empty, no nested loop.
    startConnection();
    // 3. The event loop again, until the program ends: closing the main window
    //    calls QCoreApplication::exit, which ends every running loop.
    QEventLoop loop;
    loop.exec();
}

void TFormMain::N4Click() { close(); }

void TFormMain::startConnection() { dblink::TFormCacheSer::create(qApp, this); }

void TFormMain::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    QCoreApplication::exit(0);
}

void TFormMain::setCaption(const QString &caption) { setWindowTitle(caption); }

void TFormMain::setServerVersion(const QString &version)
{
    Label2->setText(version);
    Label2->adjustSize();
}

void TFormMain::setServerName(const QString &name)
{
    Label1->setText(name);
    Label1->adjustSize();
}

void TFormMain::loadServerPicture(const QString &fileName) { Image1->setPixmap(app::loadPicture(fileName)); }
