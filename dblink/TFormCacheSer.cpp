/*
 * Starts the connection: create builds the control, wraps it in a window, registers it with
 * Channel, then FormCreate runs the version line and fills the display. The window owns the
 * control while Channel keeps a bare pointer to it, so the destructor has to take that pointer
 * back.
 */
#include "TFormCacheSer.h"

#include "Channel.h"
#include "StartupDisplay.h"
#include <record/ServerLines.h>

#include <storage/ServerSettings.h>
#include <toolkit/Handler.h>

namespace dblink {

QPointer<TFormCacheSer> FormCacheSer;

TFormCacheSer *TFormCacheSer::create(QObject *owner, StartupDisplay *display)
{
    // A control that cannot be created leaves no connection at all, even when
    // an earlier start had made one: the next call then tries to connect anew.
    FormCacheSer.clear();
    Channel::setConnectedControl(nullptr);
    auto control = std::make_unique<TVisM>(storage::ServerSettings::load());
    auto *window = new TFormCacheSer(std::move(control), display);
    // The window gets no Qt parent, so the owner's destruction is what schedules its deletion.
    if (owner)
        QObject::connect(owner, &QObject::destroyed, window, &QObject::deleteLater);
    FormCacheSer = window;
    Channel::setConnectedControl(window->VisM1.get());
    window->FormCreate();
    return window;
}

TFormCacheSer::TFormCacheSer(std::unique_ptr<TVisM> control, StartupDisplay *display)
    : VisM1(std::move(control))
    , m_display(display)
{
    setObjectName(QStringLiteral("FormCacheSer"));
    setWindowTitle(QStringLiteral("Запуск Сасhе сервера"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(218, 45);
}

TFormCacheSer::~TFormCacheSer()
{
    // A newer window may have registered its own control by now; that one must stay connected.
    if (Channel::connectedControl() == VisM1.get())
        Channel::setConnectedControl(nullptr);
}

void TFormCacheSer::FormCreate()
{
    toolkit::runHandler(nullptr, [this]() {
        if (!m_display)
            return;
        m_display->setCaption(QStringLiteral("Платіжне доручення"));
        VisM1->RunCode(record::lines::VersionIntoP0);
        // P0 is read straight after the line, before another call can overwrite the version.
        m_display->setServerVersion(VisM1->P0().toString());
        m_display->setServerName(VisM1->MServer());
        m_display->loadServerPicture(QStringLiteral("Cacheg.bmp"));
    });
}

} // namespace dblink
