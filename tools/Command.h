#pragma once

#include <storage/ServerSettings.h>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace tools {

// A command's arguments as given: its options, parsed, and the positional
// arguments after them; and the server the global options chose.
struct Invocation {
    const QCommandLineParser &options;
    QStringList positional;
    storage::ServerSettings settings;
};

// Wrong use of a command (a missing or extra argument, a value it does not
// take): platizhka-db prints the text and the command's usage and exits with 2.
class WrongUse : public std::runtime_error {
public:
    explicit WrongUse(const QString &text)
        : std::runtime_error(text.toStdString())
    {}
};

// One command of platizhka-db. Its options come first on the command line,
// then its positional arguments ("--" ends the options, so that a positional
// argument may itself begin with '-'); "--help" after the command prints its
// help. run returns the exit status (0 done, 1 failed), throws WrongUse for a
// wrong use, and any other std::exception for a failure (exit status 1).
struct Command {
    QString name;
    QString synopsis; // what follows the name in the usage: "[--p0] РЯДОК [P0 [P1 P2 P3]]"
    QString summary;  // one line in the list of commands
    QString details;  // the rest of the command's help; may be empty
    QList<QCommandLineOption> options;
    std::function<int(const Invocation &)> run;
    // It draws pages (fonts, a paint engine): the program then runs it on a
    // GUI application on the offscreen platform, never needing a display.
    bool drawsPages = false;
};

// Every command, in the order the usage lists them (Commands.cpp: the one
// place a command is registered).
const std::vector<Command> &commands();

} // namespace tools
