#pragma once

#include <functional>

namespace dblink {

class VisMDispatch;

// Which control the server calls go through. Normally that is the connection
// window's VisM1; before the connection has been started, the connector (set by
// the program's entry) is asked to start it. Tests put a fake control in place.
class Channel {
public:
    // The control for the next call. Starts the connection when there is none
    // yet; throws std::runtime_error when it cannot.
    static VisMDispatch &control();

    // Whether a call goes through without starting the connection: a control
    // is connected, or one is put in place.
    static bool isOpen();

    // The control the connection window holds (nullptr: none yet).
    static void setConnectedControl(VisMDispatch *control);
    static VisMDispatch *connectedControl();

    // Runs when a call finds no connection; expected to create the connection
    // window (which sets the connected control) or throw.
    static void setConnector(std::function<void()> connector);

    // Test seam: every call goes through this control while it is set.
    static void setOverride(VisMDispatch *control);
};

} // namespace dblink
