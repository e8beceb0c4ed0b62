#include <app/TFormMain.h>
#include <dblink/TFormCacheSer.h>
#include <toolkit/Fonts.h>
#include <toolkit/QtTranslations.h>

#include <QApplication>
#include <QIcon>

// No arguments, environment or configuration are read here; the server the
// connection reaches comes from the settings file (storage::ServerSettings).
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Platizhka"));
    QApplication::setApplicationName(QStringLiteral("platizhka"));
    // The desktop entry and the icon the package installs, so that the desktop
    // shows the program's windows under its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(PLATIZHKA_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(PLATIZHKA_APP_ID)));
    // Qt's own texts (context menus, dialog buttons) in Ukrainian like the rest;
    // without the catalogue they stay English, which is no reason not to start.
    toolkit::installQtTranslations();
    // Before any window: a font matched without the stand-ins keeps the face it got.
    toolkit::installFontSubstitutions();

    int code = 0;
    {
        // The main window assigns FormMain; no other window exists yet, and no
        // connection until "Запуск" or the first server call.
        TFormMain mainWindow;
        mainWindow.show();
        code = QApplication::exec();
    }
    // The connection windows live until the program ends; freeing them here,
    // while the application object still exists, closes their databases.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<dblink::TFormCacheSer *>(window))
            delete window;
    return code;
}
