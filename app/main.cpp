#include <app/TFormMain.h>

#include <QApplication>

// No arguments, environment or configuration are read here; the server the
// connection reaches comes from the settings file (server::ServerSettings).
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Platizhka"));
    QApplication::setApplicationName(QStringLiteral("platizhka"));

    // The main window assigns FormMain; no other window exists yet, and no
    // connection until "Запуск" or the first server call.
    TFormMain mainWindow;
    mainWindow.show();
    return QApplication::exec();
}
