#pragma once

#include "TVisM.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace dblink {

class StartupDisplay;

// The hidden connection window: it holds the control VisM1 and, when created,
// runs the start-up that shows the server's name, version and picture in the
// main window. It is never shown.
class TFormCacheSer : public QWidget {
    Q_OBJECT
public:
    // Creates the control (throws std::runtime_error when the server cannot be
    // opened: then no window exists), assigns FormCacheSer and makes VisM1 the
    // channel's control, then runs FormCreate.
    static TFormCacheSer *create(QObject *owner, StartupDisplay *display);

    ~TFormCacheSer() override;

    std::unique_ptr<TVisM> VisM1;

    // The start-up. A failing step shows the error box and skips the rest.
    void FormCreate();

private:
    TFormCacheSer(std::unique_ptr<TVisM> control, StartupDisplay *display);

    StartupDisplay *m_display;
};

// The newest connection window; empty until the connection is started.
extern QPointer<TFormCacheSer> FormCacheSer;

} // namespace dblink
