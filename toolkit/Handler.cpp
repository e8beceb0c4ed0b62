#include "Handler.h"

#include "MessageBoxes.h"

#include <QString>

#include <exception>

namespace toolkit {

namespace {

void showError(QWidget *owner, const QString &text) noexcept
{
    try {
        MessageBoxes::current().errorBox(owner, text);
    } catch (...) {
        // The error box itself failed (out of memory, say): nothing is left to
        // tell the user with, and the event loop must not see the exception.
    }
}

} // namespace

void runHandler(QWidget *owner, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showError(owner, QString::fromUtf8(error.what()));
    } catch (...) {
        showError(owner, QStringLiteral("Невідома помилка"));
    }
}

} // namespace toolkit
