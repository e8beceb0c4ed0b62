// platizhka-db: the office administrator's tool for the server side, the same
// server code the client runs.
#include "DbCommands.h"

#include <server/ServerSettings.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMap>
#include <QStringList>

#include <cstdio>
#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>

namespace {

const char usage[] =
    "Використання: platizhka-db [--server URL] [--namespace ПРОСТІР] КОМАНДА ...\n"
    "  init                                створити або оновити схему бази даних\n"
    "  exec [--p0] РЯДОК [P0 [P1 P2 P3]]   виконати рядок сервера, як його виконує клієнт\n"
    "  walk --variant a|b|c|d РЯДОК [ПОЧАТОК]  обійти список, як його обходить клієнт\n"
    "  dump [ФАЙЛ]                         усі записи простору даних як JSON, по рядку на запис\n"
    "  load [--replace] [ФАЙЛ]             завантажити такі записи (в порожню базу, або з --replace)\n"
    "  demo                                заповнити порожню базу демонстраційною установою\n"
    "  pdf --year РІК [--number НОМЕР] [--two-copies] --out ФАЙЛ\n"
    "                                      платіжні інструкції року (або одну) у PDF, по одній на сторінку,\n"
    "                                      у порядку номерів; --two-copies: два примірники на сторінці\n"
    "Без --server адреса береться з файла налаштувань, інакше вбудована база (sqlite:); без --namespace\n"
    "так само простір даних (VUZ). URL сервера PostgreSQL: postgresql://користувач@сервер:порт/база\n"
    "(пароль — у ~/.pgpass або файлі служб PostgreSQL, не в адресі).\n";

void printError(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

int wrongUse(const QString &why)
{
    printError(why);
    std::fputs(usage, stderr);
    return 2;
}

// Arguments after the command: options first, then the positional ones; "--"
// ends the options, so that a parameter may itself begin with '-'.
struct Arguments {
    QStringList options;
    QString variant;
    QMap<QString, QString> values; // options that take a value, but --variant
    QStringList positional;
};

// Options that take the next argument as their value.
const char *const valuedOptions[] = {"--year", "--number", "--out"};

std::optional<Arguments> split(const QStringList &args, QString &error)
{
    Arguments result;
    int i = 0;
    for (; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--")) {
            ++i;
            break;
        }
        if (!a.startsWith(QLatin1String("--")))
            break;
        if (a == QLatin1String("--variant")) {
            if (++i >= args.size()) {
                error = QStringLiteral("Після --variant потрібна буква a, b, c або d.");
                return std::nullopt;
            }
            result.variant = args.at(i);
        } else if (std::find_if(std::begin(valuedOptions), std::end(valuedOptions),
                                [&](const char *name) { return a == QLatin1String(name); }) != std::end(valuedOptions)) {
            if (++i >= args.size()) {
                error = QStringLiteral("Після %1 потрібне значення.").arg(a);
                return std::nullopt;
            }
            result.values.insert(a, args.at(i));
        } else {
            result.options << a;
        }
    }
    result.positional = args.mid(i);
    return result;
}

int run(const QStringList &all)
{
    QStringList args = all.mid(1);
    server::ServerSettings settings = server::ServerSettings::load();
    while (!args.isEmpty() && (args.first() == QLatin1String("--server") || args.first() == QLatin1String("--namespace"))) {
        if (args.size() < 2)
            return wrongUse(QStringLiteral("Після %1 потрібне значення.").arg(args.first()));
        (args.first() == QLatin1String("--server") ? settings.url : settings.nameSpace) = args.at(1);
        args = args.mid(2);
    }
    if (args.isEmpty())
        return wrongUse(QStringLiteral("Не вказано команду."));
    const QString command = args.takeFirst();
    QString error;
    const auto parsed = split(args, error);
    if (!parsed)
        return wrongUse(error);
    const auto allowOnly = [&](std::initializer_list<const char *> allowed) {
        for (const QString &option : parsed->options + parsed->values.keys()) {
            bool known = false;
            for (const char *name : allowed)
                known = known || option == QLatin1String(name);
            if (!known) {
                error = QStringLiteral("Невідомий параметр «%1» команди %2.").arg(option, command);
                return false;
            }
        }
        return true;
    };
    const QStringList &positional = parsed->positional;
    tools::DbCommands commands(settings);

    if (command == QLatin1String("init") || command == QLatin1String("demo")) {
        if (!allowOnly({}) || !positional.isEmpty() || !parsed->variant.isEmpty())
            return wrongUse(error.isEmpty() ? QStringLiteral("Команда %1 не має параметрів.").arg(command) : error);
        return command == QLatin1String("init") ? commands.init() : commands.demo();
    }
    if (command == QLatin1String("exec")) {
        if (!allowOnly({"--p0"}))
            return wrongUse(error);
        if (positional.isEmpty() || positional.size() > 5)
            return wrongUse(QStringLiteral("exec: потрібен рядок і щонайбільше чотири параметри P0–P3."));
        return commands.exec(positional.first(), positional.mid(1), parsed->options.contains(QLatin1String("--p0")));
    }
    if (command == QLatin1String("walk")) {
        if (!allowOnly({}))
            return wrongUse(error);
        if (parsed->variant.size() != 1 || !QStringLiteral("abcd").contains(parsed->variant))
            return wrongUse(QStringLiteral("walk: потрібен --variant a, b, c або d."));
        if (positional.isEmpty() || positional.size() > 2)
            return wrongUse(QStringLiteral("walk: потрібен рядок і, можливо, початок."));
        return commands.walk(parsed->variant.at(0), positional.at(0), positional.value(1, QStringLiteral("")));
    }
    if (command == QLatin1String("dump")) {
        if (!allowOnly({}) || positional.size() > 1)
            return wrongUse(error.isEmpty() ? QStringLiteral("dump: щонайбільше один файл.") : error);
        return commands.dump(positional.value(0));
    }
    if (command == QLatin1String("load")) {
        if (!allowOnly({"--replace"}) || positional.size() > 1)
            return wrongUse(error.isEmpty() ? QStringLiteral("load: щонайбільше один файл.") : error);
        return commands.load(positional.value(0), parsed->options.contains(QLatin1String("--replace")));
    }
    if (command == QLatin1String("pdf")) {
        if (!allowOnly({"--year", "--number", "--out", "--two-copies"}))
            return wrongUse(error);
        if (!positional.isEmpty())
            return wrongUse(QStringLiteral("pdf: зайві параметри «%1».").arg(positional.join(u' ')));
        const QString year = parsed->values.value(QStringLiteral("--year"));
        const QString out = parsed->values.value(QStringLiteral("--out"));
        const auto number = parsed->values.constFind(QStringLiteral("--number"));
        if (year.isEmpty() || out.isEmpty())
            return wrongUse(QStringLiteral("pdf: потрібні --year РІК і --out ФАЙЛ."));
        if (number != parsed->values.constEnd() && number->isEmpty())
            return wrongUse(QStringLiteral("pdf: після --number потрібен номер."));
        return commands.pdf(year, number != parsed->values.constEnd() ? *number : QString(), out,
                            parsed->options.contains(QLatin1String("--two-copies")));
    }
    return wrongUse(QStringLiteral("Невідома команда «%1».").arg(command));
}

// The command named on the command line, after the --server and --namespace options.
QString commandOf(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--server" || a == "--namespace")
            ++i;
        else
            return QString::fromLocal8Bit(a);
    }
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing pages needs the GUI's fonts and paint engines, but never a
    // display: those commands run on the offscreen platform.
    std::unique_ptr<QCoreApplication> application;
    if (commandOf(argc, argv) == QLatin1String("pdf")) {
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
