#pragma once

// UNO side of the LibreOffice driver; included only by the driver's own sources.

#include "Errors.h"

#include <QString>

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

namespace spreadsheet::lo {

namespace css = com::sun::star;

rtl::OUString toOU(const QString &text);
QString fromOU(const rtl::OUString &text);

// A thread that runs one connection's calls in order, so that the window's
// thread can wait for each with a deadline.
class CallThread {
public:
    CallThread();
    // Lets the thread finish. A call still stuck in an office that no longer
    // answers (its connection already dropped) is left to end on its own
    // rather than hold the caller.
    ~CallThread();
    CallThread(const CallThread &) = delete;
    CallThread &operator=(const CallThread &) = delete;

    // Runs the task on the thread; true when it finished within the time-out.
    // The task must keep alive whatever it uses: it may outlive the wait.
    bool run(std::function<void()> task, int timeoutMs);

    // The thread may be stuck for good: the destructor does not wait for it.
    void abandon() { m_abandoned = true; }

private:
    struct Queue;
    std::shared_ptr<Queue> m_queue;
    std::thread m_thread;
    bool m_abandoned = false;
};

// The office closed the connection (it is ending, or restarting): unlike an
// office that does not answer, one that may be worth trying again. Every
// object of the connection is gone with it.
class ConnectionClosed : public Disconnected {
public:
    using Disconnected::Disconnected;
};

// The pipe connection to an office and the URP bridge over it. The program
// keeps one to each office (each pipe) and every connect shares it, because
// the UNO runtime knows an office's objects by the office's names for them,
// in the whole program: an object that one connection reaches and that is
// already held through another connection is handed out as the object of that
// other connection. A connection closed while the office runs on leaves such
// objects dead, and so long as any of them is held, every new connection to
// that office is handed the dead ones again and fails as closed. So a
// connection is closed only when the office does not answer; otherwise it
// ends with the office or with the program.
struct Link {
    std::mutex mutex;
    css::uno::Reference<css::connection::XConnection> connection;
    css::uno::Reference<css::bridge::XBridge> bridge;
    bool closed = false;   // by us or by the office: a new connect opens a new one
    bool timedOut = false; // closed by us, after a call timed out

    // Disposes the bridge and closes the pipe; calls waiting in it fail.
    void close();
    bool isClosed();
};

// One connect to the office and what the objects handed out through it
// share: the connection (shared with the program's other connects to the
// same office), the caption, the workbook the application opened last, and
// the sheet last activated in each workbook.
class Session {
public:
    // Attaches to the office listening on the pipe, through the program's
    // connection to it when there is one that is still open, else a new one.
    // Null when none listens; throws ConnectionClosed when the office closes
    // the new connection, and Error when it does not answer within the
    // time-out.
    static std::shared_ptr<Session> attach(const QString &pipeName, int timeoutMs, int callTimeoutMs);
    ~Session();

    struct Outcome {
        bool finished = false;
        std::exception_ptr error;
    };
    enum OnTimeout { DropOnTimeout, KeepOnTimeout };
    // Runs a task on the connection's thread and waits at most timeoutMs. A
    // task that does not finish in time drops the connection (so it fails
    // rather than hangs) unless told to keep it.
    Outcome run(std::function<void()> task, int timeoutMs, OnTimeout onTimeout = DropOnTimeout);

    // Runs f (which talks to the office) and returns its result. A call that
    // does not finish within the call time-out drops the connection; every
    // failure comes out as Error with a text for the user.
    template<typename F>
    auto call(F f) -> decltype(f())
    {
        using R = decltype(f());
        // A dropped connection fails at once: its thread may still be stuck
        // in the call that timed out.
        if (dropped())
            finish(Outcome{true, std::make_exception_ptr(css::lang::DisposedException())});
        if constexpr (std::is_void_v<R>) {
            finish(run(std::move(f), m_callTimeoutMs));
        } else {
            auto result = std::make_shared<std::optional<R>>();
            finish(run([f = std::move(f), result]() { result->emplace(f()); }, m_callTimeoutMs));
            return std::move(**result);
        }
    }

    // Whether a call of this connect timed out (and so closed the connection).
    bool dropped() const;
    // Throws the Error a failed outcome stands for (nothing when it succeeded).
    void finish(const Outcome &outcome);
    [[noreturn]] void rethrowAsError(const std::exception_ptr &error) const;

    int callTimeoutMs() const { return m_callTimeoutMs; }

    css::uno::Reference<css::uno::XComponentContext> context;
    css::uno::Reference<css::frame::XDesktop2> desktop;

    QString caption;
    css::uno::Reference<css::frame::XModel> activeWorkbook;
    std::vector<std::pair<css::uno::Reference<css::frame::XModel>, css::uno::Reference<css::sheet::XSpreadsheet>>>
        activeSheets;

private:
    Session(std::shared_ptr<Link> link, int callTimeoutMs);

    std::shared_ptr<Link> m_link;
    std::atomic<bool> m_dropped{false};
    int m_callTimeoutMs;
    CallThread m_thread;
};

// The local UNO runtime, bootstrapped once per process. Throws ConnectError.
css::uno::Reference<css::uno::XComponentContext> localContext();

} // namespace spreadsheet::lo
