#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace toolkit {

bool installQtTranslations()
{
    // Owned by the application, so it lives exactly as long as the texts it translates.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // qtbase holds every text of the widgets the program uses; the Ukrainian
    // catalogue is loaded by name, not from the system's locale.
    if (!translator->load(QLocale(QLocale::Ukrainian, QLocale::Ukraine), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace toolkit
