#pragma once

#include <QPointer>

#include <memory>

namespace app {

// Opens a window from the menu, the same way for every window:
//  1. a fresh instance (its creation handler runs in its constructor),
//     assigned to the window's global;
//  2. shown modally: the call returns when the user has closed it;
//  3. hidden;
//  4. freed, which empties the global.
// Nothing of a window survives its closing. The window is a top-level one of
// the application (no parent window). Form: a QDialog whose constructor takes
// an optional parent.
template <typename Form>
void openWindow(QPointer<Form> &global)
{
    const auto form = std::make_unique<Form>();
    global = form.get();
    form->exec(); // the modal result is not used
    form->hide();
}

} // namespace app
