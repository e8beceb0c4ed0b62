#pragma once

#include <memory>

namespace spreadsheet {

// What the three spreadsheet components share: at most one connection to an
// automation object of the spreadsheet application.
//
// The settings are those the print window uses, fixed here:
// - AutoConnect off: constructing a component connects nothing;
// - ConnectKind running-or-new: Connect(), and any use of an unconnected
//   component, attaches it through Automation::current() to an object of the
//   running application, starting the application when none runs.
// Releasing the connection (Disconnect, or destroying the component) drops the
// reference only: it never ends the application.
template<typename Object>
class TOleServer {
public:
    TOleServer() = default;
    TOleServer(const TOleServer &) = delete;
    TOleServer &operator=(const TOleServer &) = delete;
    virtual ~TOleServer() = default;

    // Connects by the running-or-new rule; does nothing when connected.
    // Throws ConnectError and stays unconnected when that fails.
    void Connect()
    {
        if (!m_object)
            m_object = connectRunningOrNew();
    }

    // Attaches to the given object, releasing the previous connection first.
    // A null object leaves the component unconnected.
    void ConnectTo(std::shared_ptr<Object> object)
    {
        Disconnect();
        m_object = std::move(object);
    }

    // Releases the connection; does nothing when there is none.
    void Disconnect() { m_object.reset(); }

    bool Connected() const { return m_object != nullptr; }

    // The object this component is connected to (null when unconnected).
    const std::shared_ptr<Object> &DefaultInterface() const { return m_object; }

protected:
    // The connected object, connecting first when there is none.
    Object &server()
    {
        Connect();
        return *m_object;
    }

    virtual std::shared_ptr<Object> connectRunningOrNew() = 0;

private:
    std::shared_ptr<Object> m_object;
};

} // namespace spreadsheet
