// bench-payorder: how long the payment order window takes to open on a busy
// year, as a user opening it sees it, and how much memory the process needs.
//
//   bench-payorder [PAYERS PAYEES ORDERS]
//
// Without sizes it measures the two offices the goals are set for, 10,000
// payers, 10,000 payees and 5,000 orders of the year, and 100,000 / 100,000 /
// 50,000. Each office is written by a process of its own, then opened by a
// fresh process (so the figures are those of a program that only opens the
// window, its first opening included): under the offscreen platform, and
// under the X display too when DISPLAY names one (Xvfb, say). That process
// shows the program's main window first, as the program has it up when the
// user opens this window from its menu.
//
// The headline is the first opening: from creating the window to the end of
// its first activation (creation walks the years, the year's numbers, the
// payer and payee codes and the first history page; activation loads the
// proposed order), in wall-clock time, with the processor time of the
// user-interface thread beside it (which a busy machine does not inflate),
// and the time until the window was first painted. Then the median of the
// openings after it, what the server calls alone and the three long lists
// alone take, and the process's peak memory after the first opening.
//
// Goals: first opening at most 60 ms offscreen at 10,000 / 10,000 / 5,000; at
// most 250 ms and 80 MB at 100,000 / 100,000 / 50,000.
#include "BenchKit.h"

#include <app/TFormMain.h>
#include <dblink/Channel.h>
#include <dblink/ServerCall.h>
#include <dblink/TVisM.h>
#include <payorder/TFormPayOrder.h>
#include <record/ServerLines.h>
#include <server/Server.h>
#include <storage/Storage.h>
#include <toolkit/Fonts.h>
#include <toolkit/TComboBox.h>

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QWindow>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Office {
    int payers;
    int payees;
    int orders;
};

// The goals of an office the goals are set for.
struct Goals {
    Office office;
    double firstOpeningMs;
    double peakMb; // 0: none
};
const Goals Standard[] = {{{10000, 10000, 5000}, 60, 0}, {{100000, 100000, 50000}, 250, 80}};

constexpr int Openings = 5;
const QDate Today(2026, 3, 5);

storage::ServerSettings settingsFor(const QString &folder)
{
    storage::ServerSettings settings;
    settings.url = QStringLiteral("sqlite:") + folder;
    return settings;
}

QString code(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }
QString payerCode(int i) { return code(10000000 + i); }
QString payeeCode(int i) { return code(40000000 + i); }

void generateOffice(const QString &folder, const Office &office)
{
    const auto server = server::Server::open(settingsFor(folder));
    storage::Storage &storage = server->storage();
    storage.transaction([&]() {
        using storage::CounterpartyKind;
        for (int i = 0; i < office.payers; ++i) {
            storage.storeCounterparty({CounterpartyKind::Payer, payerCode(i), QStringLiteral("Платник %1").arg(i),
                                       QStringLiteral("АТ Ощадбанк"), QStringLiteral("300465"),
                                       QStringLiteral("UA%1").arg(i, 27, 10, QLatin1Char('0'))});
        }
        for (int i = 0; i < office.payees; ++i) {
            storage.storeCounterparty({CounterpartyKind::Payee, payeeCode(i), QStringLiteral("Одержувач %1").arg(i),
                                       QStringLiteral("АТ «Універсал Банк»"), QStringLiteral("322001"),
                                       QStringLiteral("UA%1").arg(i, 27, 10, QLatin1Char('1'))});
        }
        for (int n = 1; n <= office.orders; ++n) {
            const QString payer = payerCode(n % office.payers);
            const QString payee = payeeCode(n % office.payees);
            storage.storeOrder(storage::PaymentOrder{
                QString::number(Today.year()), QString::number(n),
                QStringLiteral("05.03.2026:Платник:%1:АТ Ощадбанк:300465:UA01:%2.00").arg(payer).arg(n),
                QStringLiteral("Одержувач:%1:%2:АТ «Універсал Банк»:322001:UA02:сума").arg(payee, payer),
                QStringLiteral("Оплата за рахунком № %1:згідно з договором:").arg(n)});
        }
        // A few earlier years, as an office has them.
        for (int year = 2020; year < Today.year(); ++year) {
            storage.storeOrder(storage::PaymentOrder{QString::number(year), QStringLiteral("1"),
                                                     QStringLiteral("::::::"), QStringLiteral("::::::"),
                                                     QStringLiteral("::")});
        }
    });
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

struct Opening {
    bench::Timing activated; // from creating the window to the end of its first activation
    double paintedMs = -1;   // from creating it to its first paint; -1: not painted
};

// Creates the window, shows it, and returns once its first activation has
// been handled (and it has been painted, or a second has passed).
Opening openOnce(const Office &office)
{
    Opening opening;
    const double wallStart = bench::wallMs();
    const double cpuStart = bench::threadCpuMs();
    auto form = std::make_unique<TFormPayOrder>();
    bool activated = false;
    // Connected after the window's own handler, so this runs once the load is done.
    QObject::connect(form.get(), &toolkit::TForm::activate, form.get(), [&]() {
        if (activated)
            return;
        activated = true;
        opening.activated = bench::Timing{bench::wallMs() - wallStart, bench::threadCpuMs() - cpuStart};
    });
    struct PaintWatch : QObject {
        double start;
        double *painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && *painted < 0)
                *painted = bench::wallMs() - start;
            return false;
        }
    } watch;
    watch.start = wallStart;
    watch.painted = &opening.paintedMs;
    form->installEventFilter(&watch);
    form->show();
    while (!activated || (opening.paintedMs < 0 && bench::wallMs() - wallStart < 1000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    form->removeEventFilter(&watch);
    if (form->ComboBox2->count() != office.payers || form->ComboBox4->count() != office.payees
        || form->ComboBox1->count() != office.orders) {
        std::fprintf(stderr, "the window did not list the whole office\n");
        std::exit(2);
    }
    return opening;
}

// The same server calls as one opening (the walks of creation and the load of
// activation), with no window: what the server side alone takes of an opening.
double serverCallsAlone(const Office &office)
{
    namespace lines = record::lines;
    const QString year = QString::number(Today.year());
    const double start = bench::threadCpuMs();
    int items = 0;
    const auto count = [&items](const QString &) { ++items; };
    dblink::ServerCall(lines::DR, QString());
    dblink::ServerCall(lines::DDMR, QString());
    dblink::KeyWalkA(lines::DOWR, count);
    dblink::KeyWalkB(lines::DOWN, year + u':', count);
    dblink::KeyWalkA(lines::PLRSP, count);
    dblink::KeyWalkA(lines::ODRSP, count);
    dblink::KeyWalkC(lines::DOWSZPR, year + u':', count);
    const QString key = year + u':' + QString::number(office.orders + 1);
    dblink::ServerCall(lines::DOWSPPL, key);
    dblink::ServerCall(lines::DOWSPOD, key);
    dblink::ServerCall(lines::DOWSPPR, key);
    dblink::ServerCall(lines::DDMR, QString());
    return bench::threadCpuMs() - start;
}

// Filling the window's three long lists as the window fills them (each in one
// insertion), with no server calls: what the combo boxes alone take.
double listsAlone(const Office &office)
{
    QStringList numbers;
    QStringList payers;
    QStringList payees;
    for (int n = 1; n <= office.orders; ++n)
        numbers << QString::number(n);
    for (int i = 0; i < office.payers; ++i)
        payers << payerCode(i);
    for (int i = 0; i < office.payees; ++i)
        payees << payeeCode(i);
    QWidget window;
    toolkit::TComboBox numberBox(&window);
    toolkit::TComboBox payerBox(&window);
    toolkit::TComboBox payeeBox(&window);
    const double start = bench::threadCpuMs();
    numberBox.addItemsSilently(numbers);
    payerBox.addItemsSilently(payers);
    payeeBox.addItemsSilently(payees);
    return bench::threadCpuMs() - start;
}

const Goals *goalsFor(const Office &office)
{
    for (const Goals &goals : Standard) {
        if (goals.office.payers == office.payers && goals.office.payees == office.payees
            && goals.office.orders == office.orders)
            return &goals;
    }
    return nullptr;
}

// What a measuring process reports back: how many goals it met and missed.
struct Outcome {
    int within = 0;
    int over = 0;
};

// In a fresh process: opens the office's window on the platform and prints
// the figures; the goals only offscreen, where they are set.
Outcome measureOpenings(const QString &folder, const Office &office, const char *platform)
{
    qputenv("QT_QPA_PLATFORM", platform);
    int argc = 1;
    char name[] = "bench-payorder";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    toolkit::installFontSubstitutions(); // as the program does before its first window
    // The program's main window is up before the user can open this one from its menu.
    TFormMain mainWindow;
    mainWindow.show();
    const double shown = bench::wallMs();
    while (!(mainWindow.windowHandle() && mainWindow.windowHandle()->isExposed()) && bench::wallMs() - shown < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    QCoreApplication::processEvents();

    auto server = server::Server::open(settingsFor(folder));
    server->clock().setToday([]() { return Today; });
    dblink::TVisM control(std::move(server));
    dblink::Channel::setOverride(&control);

    std::vector<Opening> openings;
    openings.push_back(openOnce(office));
    const double peakAfterFirst = peakMb();
    for (int i = 1; i < Openings; ++i)
        openings.push_back(openOnce(office));
    std::vector<double> laterWall;
    std::vector<double> laterCpu;
    for (std::size_t i = 1; i < openings.size(); ++i) {
        laterWall.push_back(openings[i].activated.wallMs);
        laterCpu.push_back(openings[i].activated.cpuMs);
    }
    std::vector<double> serverTimes;
    std::vector<double> listTimes;
    for (int i = 0; i < Openings; ++i) {
        serverTimes.push_back(serverCallsAlone(office));
        listTimes.push_back(listsAlone(office));
    }
    dblink::Channel::setOverride(nullptr);

    const Opening &first = openings.front();
    std::printf("payment order window, %d payers, %d payees, %d orders in the year, embedded database, %s platform\n",
                office.payers, office.payees, office.orders, platform);
    std::printf("  first opening: %.1f ms wall-clock, %.1f ms processor time; first painted after %.1f ms\n",
                first.activated.wallMs, first.activated.cpuMs, first.paintedMs);
    std::printf("  the %d openings after it: median %.1f ms wall-clock, %.1f ms processor time\n", Openings - 1,
                bench::median(laterWall), bench::median(laterCpu));
    std::printf("  of which the server calls alone (same calls, no window): median %.1f ms processor time\n",
                bench::median(serverTimes));
    std::printf("  of which filling the three long lists (same items, no server): median %.1f ms processor time\n",
                bench::median(listTimes));
    std::printf("  peak memory (ru_maxrss) after the first opening: %.1f MB\n", peakAfterFirst);

    Outcome outcome;
    const Goals *goals = goalsFor(office);
    if (!goals || QByteArray(platform) != "offscreen")
        return outcome;
    bench::Goals counted;
    const QByteArray size =
        QStringLiteral("%1/%2/%3").arg(office.payers).arg(office.payees).arg(office.orders).toUtf8();
    counted.atMost(("first opening, offscreen, " + size + " (wall-clock)").constData(), first.activated.wallMs,
                   goals->firstOpeningMs, " ms");
    ++(first.activated.wallMs <= goals->firstOpeningMs ? outcome.within : outcome.over);
    if (goals->peakMb > 0) {
        counted.atMost(("peak memory after the first opening, " + size).constData(), peakAfterFirst, goals->peakMb,
                       " MB");
        ++(peakAfterFirst <= goals->peakMb ? outcome.within : outcome.over);
    }
    return outcome;
}

// The exit code of a child whose work threw.
constexpr int ChildFailed = 255;

// How many goals an opening on the platform is measured against.
int goalCount(const Office &office, const char *platform)
{
    const Goals *goals = goalsFor(office);
    if (!goals || QByteArray(platform) != "offscreen")
        return 0;
    return goals->peakMb > 0 ? 2 : 1;
}

// Runs the work in a child process; its exit code, or -1 when it did not end normally.
int inChild(const std::function<int()> &work)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int code = ChildFailed;
        try {
            code = work();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "bench-payorder: %s\n", e.what());
        }
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<Office> offices;
    if (argc == 4) {
        offices.push_back(Office{std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])});
    } else if (argc == 1) {
        for (const Goals &goals : Standard)
            offices.push_back(goals.office);
    }
    if (offices.empty() || offices.front().payers <= 0 || offices.front().payees <= 0 || offices.front().orders <= 0) {
        std::fputs("usage: bench-payorder [PAYERS PAYEES ORDERS]\n", stderr);
        return 2;
    }
    std::vector<const char *> platforms{"offscreen"};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms.push_back("xcb");
    else
        std::printf("No DISPLAY: the window is timed offscreen only (start Xvfb and set DISPLAY to time it there).\n");

    int within = 0;
    int over = 0;
    for (const Office &office : offices) {
        QTemporaryDir folder;
        if (!folder.isValid())
            return 1;
        const QString path = folder.path();
        if (inChild([&] {
                generateOffice(path, office);
                return 0;
            })
            != 0) {
            std::fprintf(stderr, "could not generate the office\n");
            return 1;
        }
        for (const char *platform : platforms) {
            // The goals met and missed come back as the exit code: within * 16 + over.
            const int code = inChild([&] {
                const Outcome outcome = measureOpenings(path, office, platform);
                return outcome.within * 16 + outcome.over;
            });
            if (code < 0 || code == ChildFailed) {
                // An opening that fails misses every goal it was to meet,
                // and fails the run even where it had none.
                const int missed = std::max(goalCount(office, platform), 1);
                std::printf("the %s opening failed: counted as %d over goal\n", platform, missed);
                over += missed;
                continue;
            }
            within += code / 16;
            over += code % 16;
        }
    }
    std::printf("%d within goal, %d over goal, 0 not measured\n", within, over);
    return over == 0 ? 0 : 3;
}
