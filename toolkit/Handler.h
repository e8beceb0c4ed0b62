#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace toolkit {

// Runs one event handler. An error it raises (any std::exception) abandons
// the rest of it and is shown in the default error box with the error's text;
// the window stays open and the program goes on. No exception ever travels
// through Qt's event loop.
void runHandler(QWidget *owner, const std::function<void()> &handler);

// Connects a signal without arguments to a form's handler, guarded as above.
template<typename Sender, typename Signal, typename Form>
QMetaObject::Connection bindHandler(Sender *sender, Signal signal, Form *form, void (Form::*handler)())
{
    return QObject::connect(sender, signal, form,
                            [form, handler]() { runHandler(form, [form, handler]() { (form->*handler)(); }); });
}

} // namespace toolkit
