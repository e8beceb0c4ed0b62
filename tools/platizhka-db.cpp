// platizhka-db: the office administrator's tool for the server side, the same
// server code the client runs.
#include "Command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <memory>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("tools", text); }

void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

void printError(const QString &text) { write(stderr, text + u'\n'); }

const QString program = QStringLiteral("platizhka-db");

QString commandLineStart() { return program + tr(" [--server URL] [--namespace ПРОСТІР] "); }

// Two columns: what to type, and what it does.
QString row(const QString &what, const QString &does)
{
    constexpr int column = 36;
    return QStringLiteral("  ") + what.leftJustified(column - 2) + QStringLiteral("  ") + does + u'\n';
}

QString usage()
{
    QString text = tr("Використання: ") + commandLineStart() + tr("КОМАНДА ...\n");
    for (const tools::Command &command : tools::commands())
        text += row((command.name + u' ' + command.synopsis).trimmed(), command.summary);
    text += tr("Без --server адреса береться з файла налаштувань, інакше вбудована база (sqlite:); без --namespace\n"
               "так само простір даних (VUZ). URL сервера PostgreSQL: postgresql://користувач@сервер:порт/база\n"
               "(пароль — у ~/.pgpass або файлі служб PostgreSQL, не в адресі).\n"
               "Довідка про команду: platizhka-db КОМАНДА --help; версія: platizhka-db --version.\n");
    return text;
}

QString commandUsage(const tools::Command &command)
{
    return tr("Використання: ") + commandLineStart() + (command.name + u' ' + command.synopsis).trimmed() + u'\n';
}

QString commandHelp(const tools::Command &command)
{
    QString text =
        commandUsage(command) + command.summary.left(1).toUpper() + command.summary.mid(1) + QStringLiteral(".\n");
    if (!command.details.isEmpty())
        text += command.details + u'\n';
    if (!command.options.isEmpty()) {
        text += tr("Параметри:\n");
        for (const QCommandLineOption &option : command.options) {
            const QString value = option.valueName().isEmpty() ? QString() : u' ' + option.valueName();
            text += row(QStringLiteral("--") + option.names().first() + value, option.description());
        }
    }
    return text;
}

int wrongUse(const QString &why, const QString &usageText)
{
    printError(why);
    write(stderr, usageText);
    return 2;
}

const QCommandLineOption *findOption(const QList<QCommandLineOption> &options, const QString &name)
{
    for (const QCommandLineOption &option : options) {
        if (option.names().contains(name))
            return &option;
    }
    return nullptr;
}

// Only leading "--NAME", "--NAME=VALUE" and "--NAME VALUE" arguments are
// options; the first other argument begins the positional ones, even when it
// begins with '-' ("-5" is a value, not an option). Marks that place with
// "--" for QCommandLineParser, and checks the options' values, which its own
// messages would report in English. Returns the error, if any.
QString markEndOfOptions(QStringList &arguments, const QList<QCommandLineOption> &options)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            return QString();
        if (!argument.startsWith(QLatin1String("--"))) {
            arguments.insert(i, QStringLiteral("--"));
            return QString();
        }
        const QString name = argument.mid(2).section(u'=', 0, 0);
        const QCommandLineOption *option = findOption(options, name);
        if (!option)
            continue; // QCommandLineParser names it as unknown
        const bool takesValue = !option->valueName().isEmpty();
        const bool hasValue = argument.contains(u'=');
        if (!takesValue && hasValue)
            return tr("Параметр --%1 не має значення.").arg(name);
        if (takesValue && !hasValue && ++i >= arguments.size())
            return tr("Після --%1 потрібне значення (%2).").arg(name, option->valueName());
    }
    return QString();
}

// Parses options, then positional arguments, for the program (command
// empty) or one command. Returns the error, if any.
QString parse(QCommandLineParser &parser, QStringList arguments, const QList<QCommandLineOption> &options,
              const QString &command = QString())
{
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOptions(options);
    const QString error = markEndOfOptions(arguments, options);
    if (!error.isEmpty())
        return error;
    if (parser.parse(QStringList{program} + arguments))
        return QString();
    const QString unknown = parser.unknownOptionNames().value(0);
    if (unknown.isEmpty())
        return parser.errorText();
    return command.isEmpty() ? tr("Невідомий параметр «--%1».").arg(unknown)
                             : tr("Невідомий параметр «--%1» команди %2.").arg(unknown, command);
}

QCommandLineOption helpOption() { return QCommandLineOption(QStringLiteral("help"), tr("ця довідка")); }

int runCommand(const tools::Command &command, const QStringList &arguments, const storage::ServerSettings &settings)
{
    QCommandLineParser parser;
    const QString error =
        parse(parser, arguments, command.options + QList<QCommandLineOption>{helpOption()}, command.name);
    if (!error.isEmpty())
        return wrongUse(error, commandUsage(command));
    if (parser.isSet(QStringLiteral("help"))) {
        write(stdout, commandHelp(command));
        return 0;
    }
    try {
        return command.run({parser, parser.positionalArguments(), settings});
    } catch (const tools::WrongUse &wrong) {
        return wrongUse(QString::fromUtf8(wrong.what()), commandUsage(command));
    }
}

int run(const QStringList &all)
{
    const QCommandLineOption serverOption(QStringLiteral("server"), tr("де сервер тримає дані"), QStringLiteral("URL"));
    const QCommandLineOption nameSpaceOption(QStringLiteral("namespace"), tr("простір даних"), tr("ПРОСТІР"));
    const QCommandLineOption versionOption(QStringLiteral("version"), tr("версія програми"));
    QCommandLineParser parser;
    const QString error = parse(parser, all.mid(1), {serverOption, nameSpaceOption, helpOption(), versionOption});
    if (!error.isEmpty())
        return wrongUse(error, usage());
    if (parser.isSet(QStringLiteral("help"))) {
        write(stdout, usage());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        write(stdout, program + u' ' + QStringLiteral(PLATIZHKA_VERSION) + u'\n');
        return 0;
    }

    storage::ServerSettings settings = storage::ServerSettings::load();
    if (parser.isSet(serverOption))
        settings.url = parser.value(serverOption);
    if (parser.isSet(nameSpaceOption))
        settings.nameSpace = parser.value(nameSpaceOption);

    QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return wrongUse(tr("Не вказано команду."), usage());
    const QString name = arguments.takeFirst();
    for (const tools::Command &command : tools::commands()) {
        if (command.name == name)
            return runCommand(command, arguments, settings);
    }
    return wrongUse(tr("Невідома команда «%1».").arg(name), usage());
}

// Whether the command on the command line draws pages: the first argument
// that is neither a global option nor its value names it.
bool drawsPages(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--server" || argument == "--namespace") {
            ++i;
            continue;
        }
        if (argument.startsWith("--"))
            continue;
        for (const tools::Command &command : tools::commands()) {
            if (command.name == QString::fromLocal8Bit(argument))
                return command.drawsPages;
        }
        return false;
    }
    return false;
}

// Qt's own messages (English, about its platform: "XDG_RUNTIME_DIR not set",
// a font it lacks) are not the command's: every message the command means
// for its user is written by it, in Ukrainian. Only what stops the program
// is still said.
void keepQtMessagesOut(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(keepQtMessagesOut);
    // Drawing pages needs the GUI's fonts and paint engines, but never a
    // display: such a command runs on the offscreen platform.
    std::unique_ptr<QCoreApplication> application;
    if (drawsPages(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Platizhka"));
    QCoreApplication::setApplicationName(QStringLiteral("platizhka"));
    try {
        return run(QCoreApplication::arguments());
    } catch (const std::exception &e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
}
