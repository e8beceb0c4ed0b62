#pragma once

#include <QPointer>

#include <memory>

namespace toolkit {

// Opens a window from the menu, or from another window, the same way for
// every window:
//  1. a fresh instance (its creation handler runs in its constructor),
//     assigned to the window's global;
//  2. prepared by the caller, when it gives a preparation (a window opened on
//     a chosen order, say), before it is shown;
//  3. shown modally: the call returns when the user has closed it;
//  4. hidden;
//  5. freed, which empties the global.
// Nothing of a window survives its closing. The window is a top-level one of
// the application (no parent window). Form: a QDialog whose constructor takes
// an optional parent.
template<typename Form, typename Prepare>
void openWindow(QPointer<Form> &global, Prepare &&prepare)
{
    const auto form = std::make_unique<Form>();
    global = form.get();
    prepare(*form);
    form->exec(); // the modal result is not used
    form->hide();
}

template<typename Form>
void openWindow(QPointer<Form> &global)
{
    openWindow(global, [](Form &) {});
}

} // namespace toolkit
