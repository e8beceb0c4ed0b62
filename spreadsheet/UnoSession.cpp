#include "UnoSession.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/exc_hlp.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/byteseq.hxx>
#include <rtl/uuid.h>
#include <uno/threadpool.h>

#include <QScopeGuard>

#include <condition_variable>
#include <csignal>
#include <deque>
#include <map>

namespace spreadsheet::lo {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

rtl::OUString toOU(const QString &text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(text.utf16()), sal_Int32(text.size()));
}

QString fromOU(const rtl::OUString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getStr()), text.getLength());
}

// ---------------------------------------------------------------- CallThread

struct CallThread::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    bool finished = false;

    void serve()
    {
        // The UNO runtime knows a thread by an id it makes from the thread's
        // handle once and keeps: a thread started after another one ended
        // usually gets that one's handle, so one connect's thread after
        // another is the same thread to the runtime. It queues the office's
        // replies by that id, for the whole program: two connects of the same
        // id could take each other's replies. An id of its own keeps every
        // connect's replies apart.
        rtl::ByteSequence id(16);
        rtl_createUuid(reinterpret_cast<sal_uInt8 *>(id.getArray()), nullptr, false);
        const bool bound = uno_bindIdToCurrentThread(id.getHandle());
        serveTasks();
        if (bound)
            uno_releaseIdFromCurrentThread();
    }

    void serveTasks()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !tasks.empty(); });
            if (tasks.empty())
                break;
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr; // release what it held on this thread, not under the lock
            lock.lock();
        }
        finished = true;
        done.notify_all();
    }
};

CallThread::CallThread()
    : m_queue(std::make_shared<Queue>())
{
    m_thread = std::thread([queue = m_queue] { queue->serve(); });
}

CallThread::~CallThread()
{
    std::unique_lock lock(m_queue->mutex);
    m_queue->stopping = true;
    m_queue->wake.notify_all();
    const auto wait = m_abandoned ? std::chrono::milliseconds(0) : std::chrono::milliseconds(2000);
    if (m_queue->done.wait_for(lock, wait, [this] { return m_queue->finished; })) {
        lock.unlock();
        m_thread.join();
    } else {
        m_thread.detach();
    }
}

bool CallThread::run(std::function<void()> task, int timeoutMs)
{
    struct Done {
        std::mutex mutex;
        std::condition_variable signal;
        bool finished = false;
    };
    auto done = std::make_shared<Done>();
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->tasks.emplace_back([task = std::move(task), done] {
            task();
            std::lock_guard doneLock(done->mutex);
            done->finished = true;
            done->signal.notify_all();
        });
    }
    m_queue->wake.notify_all();
    std::unique_lock lock(done->mutex);
    return done->signal.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                 [&done] { return done->finished; });
}

// ---------------------------------------------------------------- Link

void Link::close()
{
    Reference<css::bridge::XBridge> oldBridge;
    Reference<css::connection::XConnection> oldConnection;
    {
        std::lock_guard lock(mutex);
        oldBridge = bridge;
        oldConnection = connection;
        bridge.clear();
        connection.clear();
        closed = true;
    }
    try {
        const Reference<css::lang::XComponent> component(oldBridge, UNO_QUERY);
        if (component.is())
            component->dispose();
    } catch (const css::uno::Exception &) {
        // Already gone: nothing left to close.
    }
    try {
        if (oldConnection.is())
            oldConnection->close();
    } catch (const css::uno::Exception &) {}
}

bool Link::isClosed()
{
    std::lock_guard lock(mutex);
    return closed || !bridge.is();
}

// ---------------------------------------------------------------- local runtime

Reference<css::uno::XComponentContext> localContext()
{
    static std::mutex mutex;
    // Never destroyed: tearing the UNO runtime down at exit, after the bridges
    // are gone, gains nothing and has crashed programs.
    static Reference<css::uno::XComponentContext> *context = nullptr;
    std::lock_guard lock(mutex);
    if (!context) {
        // The pipe to the office is a socket: writing to an office that has
        // just closed it would raise SIGPIPE and end the whole program, where
        // the call should merely fail.
        ::signal(SIGPIPE, SIG_IGN);
        // The office's own API types (offapi) are not among the runtime's
        // defaults; without them the first call that carries one of its types
        // crashes the client.
        rtl::Bootstrap::set(rtl::OUString("URE_MORE_TYPES"),
                            toOU(QStringLiteral("file://" PLATIZHKA_OFFICE_PROGRAM_DIR "/types/offapi.rdb")));
        try {
            context = new Reference<css::uno::XComponentContext>(cppu::defaultBootstrap_InitialComponentContext());
        } catch (const css::uno::Exception &e) {
            throw ConnectError(QStringLiteral("Не вдалося запустити середовище UNO: ") + fromOU(e.Message));
        }
    }
    return *context;
}

// ---------------------------------------------------------------- Session

namespace {

// The program's connections, one to each office pipe (see Link). Never
// destroyed, as the local runtime is not: the program's end closes them.
std::mutex linksMutex;

std::map<QString, std::shared_ptr<Link>> &links()
{
    static auto *byPipe = new std::map<QString, std::shared_ptr<Link>>;
    return *byPipe;
}

struct Attached {
    bool listening = true;
    Reference<css::uno::XComponentContext> context;
    Reference<css::frame::XDesktop2> desktop;
};

// The office's context and desktop over the bridge.
void reachOffice(const Reference<css::bridge::XBridge> &bridge, Attached &attached)
{
    attached.context.set(bridge->getInstance(rtl::OUString("StarOffice.ComponentContext")), UNO_QUERY_THROW);
    attached.desktop = css::frame::Desktop::create(attached.context);
}

} // namespace

Session::Session(std::shared_ptr<Link> link, int callTimeoutMs)
    : m_link(std::move(link))
    , m_callTimeoutMs(callTimeoutMs)
{}

Session::~Session()
{
    // The connection stays (see Link); the office itself keeps running. A
    // call that timed out may still hold this connect's thread: closing the
    // bridge does not always free it (an office that stopped answering never
    // replies), so that thread is not waited for.
    if (dropped())
        m_thread.abandon();
}

std::shared_ptr<Session> Session::attach(const QString &pipeName, int timeoutMs, int callTimeoutMs)
{
    const Reference<css::uno::XComponentContext> local = localContext();
    const auto opened = [](const std::shared_ptr<Session> &session, const Attached &attached) {
        session->context = attached.context;
        session->desktop = attached.desktop;
        return session;
    };

    std::shared_ptr<Link> shared;
    {
        std::lock_guard lock(linksMutex);
        const auto found = links().find(pipeName);
        if (found != links().end() && !found->second->isClosed())
            shared = found->second;
    }
    if (shared) {
        std::shared_ptr<Session> session(new Session(shared, callTimeoutMs));
        auto attached = std::make_shared<Attached>();
        const Outcome outcome = session->run(
            [shared, attached] {
                Reference<css::bridge::XBridge> bridge;
                {
                    std::lock_guard lock(shared->mutex);
                    bridge = shared->bridge;
                }
                if (!bridge.is())
                    throw css::lang::DisposedException();
                reachOffice(bridge, *attached);
            },
            timeoutMs);
        try {
            session->finish(outcome);
            return opened(session, *attached);
        } catch (const ConnectionClosed &) {
            // The office closed it (it ended, or is ending): a new one.
            shared->close();
        }
    }

    const auto link = std::make_shared<Link>();
    // A new connection that is not handed out is closed again.
    bool handedOut = false;
    const auto closeUnlessHandedOut = qScopeGuard([&] {
        if (!handedOut)
            link->close();
    });
    std::shared_ptr<Session> session(new Session(link, callTimeoutMs));
    auto attached = std::make_shared<Attached>();
    const rtl::OUString description = toOU(QStringLiteral("pipe,name=") + pipeName);
    const Outcome outcome = session->run(
        [local, link, description, attached] {
            Reference<css::connection::XConnection> connection;
            try {
                connection = css::connection::Connector::create(local)->connect(description);
            } catch (const css::connection::NoConnectException &) {
                attached->listening = false;
                return;
            }
            {
                std::lock_guard lock(link->mutex);
                link->connection = connection;
            }
            const Reference<css::bridge::XBridge> bridge = css::bridge::BridgeFactory::create(local)->createBridge(
                rtl::OUString(), rtl::OUString("urp"), connection, nullptr);
            {
                std::lock_guard lock(link->mutex);
                link->bridge = bridge;
            }
            reachOffice(bridge, *attached);
        },
        timeoutMs);
    session->finish(outcome);
    if (!attached->listening)
        return nullptr;
    {
        std::lock_guard lock(linksMutex);
        links()[pipeName] = link;
    }
    handedOut = true;
    return opened(session, *attached);
}

Session::Outcome Session::run(std::function<void()> task, int timeoutMs, OnTimeout onTimeout)
{
    Outcome outcome;
    auto error = std::make_shared<std::exception_ptr>();
    outcome.finished = m_thread.run(
        [task = std::move(task), error] {
            try {
                task();
            } catch (...) {
                *error = std::current_exception();
            }
        },
        timeoutMs);
    if (!outcome.finished && onTimeout == DropOnTimeout) {
        m_dropped = true;
        {
            std::lock_guard lock(m_link->mutex);
            m_link->timedOut = true;
        }
        m_link->close();
    } else if (outcome.finished) {
        outcome.error = *error;
    }
    return outcome;
}

bool Session::dropped() const { return m_dropped; }

void Session::finish(const Outcome &outcome)
{
    if (!outcome.finished) {
        throw Error(QStringLiteral("LibreOffice не відповідає понад %1 с; зв'язок із ним розірвано.")
                        .arg((m_callTimeoutMs + 999) / 1000));
    }
    if (outcome.error)
        rethrowAsError(outcome.error);
}

void Session::rethrowAsError(const std::exception_ptr &error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &) {
        throw;
    } catch (const css::lang::DisposedException &e) {
        bool timedOut = dropped();
        {
            std::lock_guard lock(m_link->mutex);
            timedOut = timedOut || m_link->timedOut;
        }
        if (timedOut) {
            throw Error(QStringLiteral("Зв'язок із LibreOffice розірвано: він не відповідав."));
        }
        // The runtime's own words say where it was closed, for the log.
        const QString detail = fromOU(e.Message).trimmed();
        throw ConnectionClosed(QStringLiteral("Зв'язок із LibreOffice втрачено: його закрито.")
                               + (detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(detail)));
    } catch (const css::uno::Exception &e) {
        // Many of the office's exceptions carry no message: name the kind then.
        QString message = fromOU(e.Message).trimmed();
        if (message.isEmpty())
            message = fromOU(cppu::getCaughtException().getValueTypeName());
        throw Error(QStringLiteral("LibreOffice: ") + message);
    } catch (const std::exception &e) {
        throw Error(QString::fromUtf8(e.what()));
    } catch (...) {
        throw Error(QStringLiteral("LibreOffice: невідома помилка."));
    }
}

} // namespace spreadsheet::lo
