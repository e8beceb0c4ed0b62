/*
 * Chooses the control for a server call: the override first, then the connected control, asking
 * the connector for one when there is none. The whole program shares this one choice.
 */
#include "Channel.h"

#include <QCoreApplication>

#include <stdexcept>

namespace dblink {

namespace {
VisMDispatch *g_connected = nullptr;
VisMDispatch *g_override = nullptr;
std::function<void()> g_connector;
} // namespace

VisMDispatch &Channel::control()
{
    if (g_override)
        return *g_override;
    if (!g_connected && g_connector)
        g_connector();
    // The connector returns nothing; it has to register a control through setConnectedControl, so
    // the pointer is tested again.
    if (!g_connected)
        throw std::runtime_error(
            QCoreApplication::translate("dblink", "Немає з'єднання з сервером бази даних.").toStdString());
    return *g_connected;
}

bool Channel::isOpen() { return g_override || g_connected; }

void Channel::setConnectedControl(VisMDispatch *control) { g_connected = control; }
VisMDispatch *Channel::connectedControl() { return g_connected; }
void Channel::setConnector(std::function<void()> connector) { g_connector = std::move(connector); }
void Channel::setOverride(VisMDispatch *control) { g_override = control; }

} // namespace dblink
