#pragma once

#include <QString>

namespace dblink {

// What the connection's start-up fills in: the main window's caption, the two
// lines under its picture and the picture itself. The main window implements it.
class StartupDisplay {
public:
    virtual ~StartupDisplay() = default;
    virtual void setCaption(const QString &caption) = 0;
    virtual void setServerVersion(const QString &version) = 0; // Label2
    virtual void setServerName(const QString &name) = 0;       // Label1
    // Loads the picture file into Image1; throws std::runtime_error when it cannot.
    virtual void loadServerPicture(const QString &fileName) = 0;
};

} // namespace dblink
