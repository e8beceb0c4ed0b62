#pragma once

#include <QString>

#include <stdexcept>

namespace spreadsheet {

// A failing operation on the spreadsheet application: its own error text, or
// the reason the call could not reach it. what() is UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

// The object no longer exists in the application: its workbook was closed,
// or the whole application ended (the user closed them, say). Every later
// call on the object fails the same way; a new connection reaches the
// application as it is now.
class Disconnected : public Error {
public:
    using Error::Error;
};

// Connecting to the application failed: it is not installed,
// could not be started, or did not answer in time. The print window answers
// any such failure with "No Microsoft Excel", whatever the text says.
class ConnectError : public Error {
public:
    using Error::Error;
};

} // namespace spreadsheet
