#pragma once

// Helpers for the shell's tests: drive modal windows and nested event loops so
// that a failing check never hangs, and give each test its own server data.

#include <dblink/TFormCacheSer.h>
#include <storage/ServerSettings.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace shelltest {

// Runs `open`, which shows a modal window and returns when it is closed.
// `whileShown` runs once on the modal window while it is up; the window is
// closed right after. A guard closes any modal window still up after
// `timeoutMs`. Returns the window that came up (empty once it is freed) and
// whether one came up at all.
struct ModalResult {
    bool appeared = false;
    QPointer<QWidget> window;
    QString className;
};

inline ModalResult withModal(const std::function<void()> &open, const std::function<void(QWidget *)> &whileShown,
                             int timeoutMs = 20000)
{
    ModalResult result;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll.stop();
        result.appeared = true;
        result.window = modal;
        result.className = QString::fromLatin1(modal->metaObject()->className());
        whileShown(modal);
        modal->close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, []() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                w->close();
    });
    poll.start();
    guard.start(timeoutMs);
    open();
    return result;
}

// What runApplication returns when its guard had to end the application.
constexpr int GuardCode = 99;

// Runs `body` from the application's own event loop, as the program runs its
// handlers, and returns the code the loop ended with: the program's end
// (QCoreApplication::exit) ends it, and so does a guard after `timeoutMs`,
// with GuardCode. Tests turn quitOnLastWindowClosed off, so that only the
// program's own exit ends it.
inline int runApplication(const std::function<void()> &body, int timeoutMs = 20000)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, []() { QCoreApplication::exit(GuardCode); });
    guard.start(timeoutMs);
    QTimer::singleShot(0, body);
    return QApplication::exec();
}

// Every connection window alive, oldest first.
inline QList<dblink::TFormCacheSer *> connectionWindows()
{
    QList<dblink::TFormCacheSer *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<dblink::TFormCacheSer *>(w))
            found.append(window);
    return found;
}

inline void freeConnectionWindows() { qDeleteAll(connectionWindows()); }

// The server's data in a folder of its own (the settings file is the test
// one: QStandardPaths' test mode must be on).
inline void useServerFolder(const QString &folder)
{
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + folder;
    settings.save();
}

// A server address that no control can open.
inline void useBrokenServer()
{
    storage::ServerSettings settings;
    settings.url = QStringLiteral("nosuch:server");
    settings.save();
}

// The program's own pictures, from the sources.
inline QString shippedPicture(const QString &fileName)
{
    return QDir(QString::fromLocal8Bit(qgetenv("PLATIZHKA_TEST_DATA")))
        .filePath(QStringLiteral("../../data/pictures/") + fileName);
}

inline bool copyShippedPicture(const QString &fileName, const QString &folder)
{
    return QFile::copy(shippedPicture(fileName), QDir(folder).filePath(fileName));
}

} // namespace shelltest
