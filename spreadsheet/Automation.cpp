/*
 * Decides which Automation serves the program: current() prefers the installed object and
 * otherwise falls back to a platform object selected at build time.
 */
#include "Automation.h"

#include "Errors.h"

#ifdef PLATIZHKA_HAVE_LIBREOFFICE
#include "LibreOfficeAutomation.h"
#endif

namespace spreadsheet {

namespace {

#ifndef PLATIZHKA_HAVE_LIBREOFFICE
// The program was built without a spreadsheet driver: there is nothing to connect to.
class NoSpreadsheet : public Automation {
public:
    // No return is needed, since fail() is [[noreturn]].
    std::shared_ptr<Application> connectApplication() override { fail(); }
    std::shared_ptr<Workbook> connectWorkbook() override { fail(); }
    std::shared_ptr<Worksheet> connectWorksheet() override { fail(); }

private:
    [[noreturn]] static void fail()
    {
        throw ConnectError(QStringLiteral("Програму зібрано без LibreOffice: друк недоступний."));
    }
};
#endif

// Borrowed pointer: the installed object must stay alive until another one, or nullptr, is
// installed.
Automation *g_installed = nullptr;

Automation &platformAutomation()
{
#ifdef PLATIZHKA_HAVE_LIBREOFFICE
    // Built on the first fallback, so the settings are read once, at that moment.
    static LibreOfficeAutomation automation(LibreOfficeOptions::fromSettings());
#else
    static NoSpreadsheet automation;
#endif
    return automation;
}

} // namespace

Automation &Automation::current() { return g_installed ? *g_installed : platformAutomation(); }

void Automation::install(Automation *automation) { g_installed = automation; }

} // namespace spreadsheet
