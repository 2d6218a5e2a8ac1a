// What an open window costs while nobody touches it: the real program on a private Xvfb
// with a tray, a fresh home, the emulated SMC table, and its latency and public-address
// probes pointed at this machine, left alone on each sidebar page, on each monitor tab, with
// its window minimised, unmapped and closed to the tray, and with the menu-bar panel shown.
// For each, the CPU time the process used over the span as a share of one core, beside a
// bare QWidget window of the same size running alongside (this executable in the mode
// "--bare W H"), and the resident memory of both after every page was visited once (and the
// most either held by then).
//
// The places come from the program's own lists (the sidebar's sections, the monitor's tabs)
// and where to click them from the same widgets laid out here, so a page or tab that lands
// is measured with no change to this file. A page holding a visual that animates may cost up
// to 5 % of a core; one without may cost 2 %.
//
//   bench_idle [--seconds N] [--settle N] [--only TEXT] [--program PATH]
// --seconds: the span of each measurement (20); --settle: the wait after reaching a place
// before it (3); --only: measures only the places whose name holds TEXT (the others are
// visited, not measured), and prints the program's process id first, for a profiler;
// --program: another build of the program (an earlier one, for figures before a change).

#include "bench/idle/Places.h"
#include "bench/idle/ProcStat.h"
#include "bench/support/BenchApp.h"
#include "bench/support/Goal.h"
#include "tests/screens/XSession.h"

#include "core/AppSection.h"
#include "monitor/MonTab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

const QSize windowSize(1600, 1000);
// Below the tray's bar, which takes the screen's top right corner.
const QPoint windowCorner(0, 40);

struct Options {
    int seconds = 20;
    int settle = 3;
    QString only;
    QString program = QStringLiteral(HALCYRA_PROGRAM);
};

std::optional<Options> parse(const QStringList& arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& flag = arguments[i];
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const QString value = arguments[++i];
        if (flag == QLatin1String("--seconds"))
            options.seconds = std::max(1, value.toInt());
        else if (flag == QLatin1String("--settle"))
            options.settle = std::max(0, value.toInt());
        else if (flag == QLatin1String("--only"))
            options.only = value;
        else if (flag == QLatin1String("--program"))
            options.program = value;
        else
            return std::nullopt;
    }
    return options;
}

// The reference: one empty window of the given size, shown and left alone.
int bare(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt());
    window.show();
    return QApplication::exec();
}

bool waitFor(const std::function<bool()>& ready, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > limitMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}

std::optional<XSession::Window> windowOf(const XSession& x, const QString& windowClass, int minWidth, int maxWidth)
{
    for (const XSession::Window& w : x.windows(windowClass)) {
        if (w.frame.width() >= minWidth && w.frame.width() <= maxWidth)
            return w;
    }
    return std::nullopt;
}

struct Measured {
    QByteArray name;
    double app = 0; // % of one core
    double bare = 0;
    double children = 0; // the program's finished child processes (the probes' tools)
    double limit = 0;
};

class Run {
public:
    Run(const Options& options, qint64 app, qint64 bare)
        : m_options(options)
        , m_app(app)
        , m_bare(bare)
    { }

    // Waits for the place to settle, then measures it, unless left out by --only.
    void measure(const QByteArray& name, double limit)
    {
        if (!m_options.only.isEmpty() && !QString::fromLatin1(name).contains(m_options.only)) {
            QThread::msleep(500);
            return;
        }
        QThread::sleep(unsigned(m_options.settle));
        const ProcStat::Usage app0 = ProcStat::usage(m_app), bare0 = ProcStat::usage(m_bare);
        QElapsedTimer clock;
        clock.start();
        QThread::msleep(ulong(m_options.seconds) * 1000);
        const ProcStat::Usage app1 = ProcStat::usage(m_app), bare1 = ProcStat::usage(m_bare);
        const double span = double(clock.nsecsElapsed()) / 1e9;
        Measured m { name, 100 * (app1.own - app0.own) / span, 100 * (bare1.own - bare0.own) / span,
            100 * (app1.children - app0.children) / span, limit };
        std::printf(
            "  %-34s %7.2f %%   bare %5.2f %%   children %5.2f %%\n", m.name.constData(), m.app, m.bare, m.children);
        std::fflush(stdout);
        m_rows.push_back(m);
    }

    [[nodiscard]] const std::vector<Measured>& rows() const { return m_rows; }

private:
    Options m_options;
    qint64 m_app;
    qint64 m_bare;
    std::vector<Measured> m_rows;
};

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--bare") == 0)
        return bare(argc, argv);

    const BenchApp application(argc, argv);
    const auto options = parse(QCoreApplication::arguments());
    if (!options) {
        std::fprintf(stderr, "usage: bench_idle [--seconds N] [--settle N] [--only TEXT] [--program PATH]\n");
        return 2;
    }
    const Places places = Places::of(windowSize);

    XSession x(QSize(1920, 1200));
    if (!x.valid() || !x.startTray()) {
        std::fprintf(stderr, "bench_idle: no X display with a tray: %s\n", qPrintable(x.error()));
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HALCYRA_SMC_TABLE"), QStringLiteral(SMC_TABLE));
    const auto start = [&](QProcess& process, const QString& program, const QStringList& arguments) {
        XSession::tieToTest(process);
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(program, arguments);
        return process.waitForStarted(10000);
    };
    QProcess bareWindow, app;
    if (!start(bareWindow, QCoreApplication::applicationFilePath(),
            { QStringLiteral("--bare"), QString::number(windowSize.width()), QString::number(windowSize.height()) })
        || !start(app, options->program, {})) {
        std::fprintf(stderr, "bench_idle: the programs did not start\n");
        return 1;
    }
    const QString appClass = QStringLiteral("Halcyra"), bareClass = QCoreApplication::applicationName();
    std::optional<XSession::Window> main, bareMain, icon;
    if (!waitFor(
            [&] {
                return (main = windowOf(x, appClass, 1000, 4000)) && (bareMain = windowOf(x, bareClass, 100, 4000));
            },
            30000)
        || !waitFor([&] { return bool(icon = windowOf(x, appClass, 4, 64)); }, 10000)) {
        std::fprintf(stderr, "bench_idle: no main window, reference window or tray icon\n");
        stop(app);
        stop(bareWindow);
        return 1;
    }
    const QRect frame(windowCorner, windowSize);
    x.place(main->id, frame);
    x.place(bareMain->id, frame);
    if (!waitFor([&] { return (main = windowOf(x, appClass, 1000, 4000)) && main->frame == frame; }, 10000)) {
        std::fprintf(stderr, "bench_idle: the window did not take its size\n");
        stop(app);
        stop(bareWindow);
        return 1;
    }
    if (!options->only.isEmpty())
        std::fprintf(stderr, "bench_idle: program pid %lld\n", static_cast<long long>(app.processId()));

    std::printf("Idle CPU time as a share of one core over %d s each (window %dx%d on Xvfb %s)\n", options->seconds,
        windowSize.width(), windowSize.height(), qPrintable(x.name()));
    Run run(*options, app.processId(), bareWindow.processId());
    const auto click = [&](QPoint inWindow) { x.click(main->frame.topLeft() + inWindow); };
    for (size_t s = 0; s < AppSections::allCases.size(); ++s) {
        const AppSection section = AppSections::allCases[s];
        click(places.rows[s]);
        const QByteArray raw = AppSections::rawValue(section).toLatin1();
        if (section != AppSection::monitor) {
            run.measure("page " + raw, places.animated[s] ? 5 : 2);
            continue;
        }
        for (size_t t = 0; t < MonTabs::allCases.size(); ++t) {
            click(places.tabs[t]);
            run.measure("monitor tab " + MonTabs::rawValue(MonTabs::allCases[t]).toLatin1(), 5);
        }
        // Where a user finds it next time.
        click(places.tabs[0]);
    }
    const double appKiB = double(ProcStat::residentKiB(app.processId()));
    const double bareKiB = double(ProcStat::residentKiB(bareWindow.processId()));
    const double appPeakKiB = double(ProcStat::peakResidentKiB(app.processId()));
    const double barePeakKiB = double(ProcStat::peakResidentKiB(bareWindow.processId()));

    click(places.rows[0]);
    x.minimise(main->id);
    run.measure("window minimised", 0.3);
    x.restore(main->id);
    QThread::sleep(1);
    x.unmap(main->id);
    run.measure("window unmapped", 0.3);
    x.map(main->id);
    QThread::sleep(1);
    x.requestClose(main->id);
    if (!waitFor([&] { return !windowOf(x, appClass, 1000, 4000); }, 10000))
        std::fprintf(stderr, "bench_idle: the window did not close to the tray\n");
    run.measure("window closed to the tray", 0.3);
    x.click(icon->frame.center());
    run.measure("menu-bar panel shown", 5);
    x.click(icon->frame.center());

    stop(app);
    stop(bareWindow);

    std::printf(
        "Resident memory after every page: program %.1f MiB, bare window %.1f MiB\n", appKiB / 1024, bareKiB / 1024);
    std::printf("Peak resident memory by then: program %.1f MiB, bare window %.1f MiB\n", appPeakKiB / 1024,
        barePeakKiB / 1024);
    for (const Measured& m : run.rows()) {
        const QByteArray what = "goal idle CPU, " + m.name;
        Bench::goal(what.constData(), m.app, "<=", m.limit, " %", 2);
    }
    Bench::goal("goal resident memory after every page against a bare window", appKiB / bareKiB, "<=", 2, "x", 2);
    return 0;
}
