// How long the payment order window takes to open on a busy year, and how much
// memory the process needs for it: from creating the window to the end of its
// first activation (creation fills the year, number, payer, payee and history
// lists; activation loads the proposed order), on the embedded database under
// the offscreen platform.
//
// The office is generated in a child process, so that the figures are those of
// a process that only opens the window, as the program does.

#include <dblink/Channel.h>
#include <dblink/Fields.h>
#include <dblink/ServerCall.h>
#include <dblink/ServerLines.h>
#include <dblink/TVisM.h>
#include <payorder/TFormPayOrder.h>
#include <server/Server.h>
#include <server/Storage.h>
#include <toolkit/TComboBox.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int Payers = 10000;
constexpr int Payees = 10000;
constexpr int Orders = 5000;
constexpr int Openings = 5;
constexpr double GoalMs = 150;
constexpr double GoalMb = 120;

const QDate Today(2026, 3, 5);

server::ServerSettings settingsFor(const QString &folder)
{
    server::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + folder;
    return settings;
}

QString code(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

void generateOffice(const QString &folder)
{
    const auto office = server::Server::open(settingsFor(folder));
    server::Storage &storage = office->storage();
    storage.transaction([&]() {
        using server::CounterpartyKind;
        for (int i = 0; i < Payers; ++i) {
            storage.storeCounterparty({CounterpartyKind::Payer, code(10000000 + i), QStringLiteral("Платник %1").arg(i),
                                       QStringLiteral("АТ Ощадбанк"), QStringLiteral("300465"),
                                       QStringLiteral("UA%1").arg(i, 27, 10, QLatin1Char('0'))});
        }
        for (int i = 0; i < Payees; ++i) {
            storage.storeCounterparty({CounterpartyKind::Payee, code(40000000 + i),
                                       QStringLiteral("Одержувач %1").arg(i), QStringLiteral("АТ «Універсал Банк»"),
                                       QStringLiteral("322001"), QStringLiteral("UA%1").arg(i, 27, 10, QLatin1Char('1'))});
        }
        for (int n = 1; n <= Orders; ++n) {
            const QString payer = code(10000000 + n % Payers);
            const QString payee = code(40000000 + n % Payees);
            storage.storeOrder(server::PaymentOrder{
                QString::number(Today.year()), QString::number(n),
                QStringLiteral("05.03.2026:Платник:%1:АТ Ощадбанк:300465:UA01:%2.00").arg(payer).arg(n),
                QStringLiteral("Одержувач:%1:%2:АТ «Універсал Банк»:322001:UA02:сума").arg(payee, payer),
                QStringLiteral("Оплата за рахунком № %1:згідно з договором:").arg(n)});
        }
        // A few earlier years, as an office has them.
        for (int year = 2020; year < Today.year(); ++year) {
            storage.storeOrder(server::PaymentOrder{QString::number(year), QStringLiteral("1"),
                                                    QStringLiteral("::::::"), QStringLiteral("::::::"),
                                                    QStringLiteral("::")});
        }
    });
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Opening {
    double wallMs;
    double cpuMs; // processor time of the user-interface thread: what a busy machine does not inflate
};

// Creates the window, shows it and returns the time until its first
// activation has been handled.
Opening openOnce()
{
    QElapsedTimer timer;
    const double cpuStart = threadCpuMs();
    timer.start();
    auto form = std::make_unique<TFormPayOrder>();
    bool activated = false;
    // Connected after the window's own handler, so this runs once the load is done.
    QObject::connect(form.get(), &toolkit::TForm::activate, form.get(), [&activated]() { activated = true; });
    form->show();
    while (!activated)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    const Opening opening{double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpuStart};
    if (form->ComboBox2->count() != Payers || form->ComboBox4->count() != Payees || form->ComboBox1->count() != Orders) {
        std::fprintf(stderr, "the window did not list the whole office\n");
        std::exit(2);
    }
    return opening;
}

// The same server calls as one opening (the walks of creation and the load of
// activation), with no window: what the server side alone takes of an opening.
double serverCallsAlone()
{
    namespace lines = dblink::lines;
    const QString year = QString::number(Today.year());
    const double start = threadCpuMs();
    int items = 0;
    const auto count = [&items](const QString &) { ++items; };
    dblink::ServerCall(lines::DR, QString());
    dblink::ServerCall(lines::DDMR, QString());
    dblink::KeyWalkA(lines::DOWR, count);
    dblink::KeyWalkB(lines::DOWN, year + u':', count);
    dblink::KeyWalkA(lines::PLRSP, count);
    dblink::KeyWalkA(lines::ODRSP, count);
    dblink::KeyWalkC(lines::DOWSZPR, year + u':', count);
    const QString key = year + u':' + QString::number(Orders + 1);
    dblink::ServerCall(lines::DOWSPPL, key);
    dblink::ServerCall(lines::DOWSPOD, key);
    dblink::ServerCall(lines::DOWSPPR, key);
    dblink::ServerCall(lines::DDMR, QString());
    return threadCpuMs() - start;
}

// Filling the window's three long lists item by item, with no server calls:
// what the combo boxes alone take of an opening.
double listsAlone()
{
    QWidget window;
    toolkit::TComboBox numbers(&window);
    toolkit::TComboBox payers(&window);
    toolkit::TComboBox payees(&window);
    const double start = threadCpuMs();
    for (int n = 1; n <= Orders; ++n)
        numbers.addItemSilently(QString::number(n));
    for (int i = 0; i < Payers; ++i)
        payers.addItemSilently(code(10000000 + i));
    for (int i = 0; i < Payees; ++i)
        payees.addItemSilently(code(40000000 + i));
    return threadCpuMs() - start;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const QString path = folder.path();

    // The office is written by a child process: its memory is not this one's.
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        try {
            generateOffice(path);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "could not generate the office\n");
        return 1;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    auto office = server::Server::open(settingsFor(path));
    office->setClock([]() { return Today; });
    dblink::TVisM control(std::move(office));
    dblink::Channel::setOverride(&control);

    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int i = 0; i < Openings; ++i) {
        const Opening opening = openOnce();
        times.push_back(opening.wallMs);
        cpuTimes.push_back(opening.cpuMs);
    }
    const double first = times.front();
    const double firstCpu = cpuTimes.front();
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    const double median = times[times.size() / 2];
    const double medianCpu = cpuTimes[cpuTimes.size() / 2];
    std::vector<double> serverTimes;
    for (int i = 0; i < Openings; ++i)
        serverTimes.push_back(serverCallsAlone());
    std::sort(serverTimes.begin(), serverTimes.end());
    std::vector<double> listTimes;
    for (int i = 0; i < Openings; ++i)
        listTimes.push_back(listsAlone());
    std::sort(listTimes.begin(), listTimes.end());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peakMb = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in kilobytes on Linux

    std::printf("payment order window, %d payers, %d payees, %d orders in the year (embedded database, offscreen)\n",
                Payers, Payees, Orders);
    std::printf("  create to end of first activation: first %.1f ms, median of %d openings %.1f ms (goal %.0f ms)\n",
                first, Openings, median, GoalMs);
    std::printf("  the same in processor time of the user-interface thread: first %.1f ms, median %.1f ms\n", firstCpu,
                medianCpu);
    std::printf("  of which the server calls alone (same calls, no window): median %.1f ms processor time\n",
                serverTimes[serverTimes.size() / 2]);
    std::printf("  of which filling the three long lists (same items, no server): median %.1f ms processor time\n",
                listTimes[listTimes.size() / 2]);
    std::printf("  peak memory (ru_maxrss): %.1f MB (goal %.0f MB)\n", peakMb, GoalMb);
    dblink::Channel::setOverride(nullptr);
    return 0;
}
