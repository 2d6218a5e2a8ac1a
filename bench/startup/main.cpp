// Start-up time: from starting the program to its first painted frame on an X display (a
// private Xvfb), the median of 20 starts, beside a bare Qt program that shows one empty
// 1080 × 700 QWidget, started as often in the same run, alternately. Both are this
// executable, started again in a child mode: "--child app" starts the way the app does
// (log, crash handler, look, App, main window); "--child bare" only shows the widget. The
// child prints the monotonic clock at its first frame; the parent took it before the start.

#include "bench/support/Goal.h"
#include "screens/App.h"
#include "screens/AppLook.h"
#include "screens/CrashHandler.h"
#include "screens/RuntimeLog.h"
#include "tests/support/LocalProbes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int runs = 20;

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Prints the time of the first frame painted in `window`, then ends the program. A window
// covered by its children gets no paint event itself, so every widget inside it is watched.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* window)
        : m_window(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_seen || !watched->isWidgetType()
            || static_cast<QWidget*>(watched)->window() != m_window)
            return false;
        m_seen = true;
        // After this paint and the flush that follows it.
        QTimer::singleShot(0, [] {
            std::printf("%lld\n", static_cast<long long>(monotonicNs()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

int child(int argc, char** argv, bool app)
{
    if (app) {
        RuntimeLog::start();
        CrashHandler::install();
    }
    QApplication application(argc, argv);
    if (!app) {
        QWidget window;
        window.resize(App::minimumWidth, App::minimumHeight);
        FirstFrame frame(&window);
        window.show();
        return QApplication::exec();
    }
    QCoreApplication::setApplicationName(QStringLiteral("Halcyra"));
    AppLook::apply(application);
    App halcyra;
    halcyra.openMain();
    FirstFrame frame(halcyra.mainWindow());
    return QApplication::exec();
}

// An Xvfb on a free display; stopped with the object.
class Xvfb {
public:
    Xvfb()
    {
        m_xvfb.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1440x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        m_xvfb.waitForStarted(5000);
        QElapsedTimer clock;
        clock.start();
        while (!m_xvfb.canReadLine() && clock.elapsed() < 10000 && m_xvfb.state() == QProcess::Running)
            m_xvfb.waitForReadyRead(100);
        const QByteArray number = m_xvfb.readLine().trimmed();
        if (!number.isEmpty())
            m_name = u':' + QString::fromLatin1(number);
    }
    ~Xvfb()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(3000);
    }
    [[nodiscard]] QString name() const { return m_name; }

private:
    QProcess m_xvfb;
    QString m_name;
};

// Milliseconds from the start of the child to its first frame; negative when it failed.
double startOnce(const QString& mode, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 before = monotonicNs();
    process.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--child"), mode });
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    bool ok = false;
    const qint64 frame = process.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok && process.exitCode() == 0 ? double(frame - before) / 1e6 : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, qstrcmp(argv[2], "app") == 0);

    QCoreApplication application(argc, argv);
    const Xvfb display;
    if (display.name().isEmpty()) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    // A home of its own, so that the app reads and writes nothing of the user's, and its
    // network probes kept on this machine; the children take this process's environment.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
        qunsetenv(variable);
    LocalProbes::keep();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    std::vector<double> app, bare;
    // Once each first, so that both find the libraries in the page cache.
    startOnce(QStringLiteral("bare"), environment);
    startOnce(QStringLiteral("app"), environment);
    for (int i = 0; i < runs; ++i) {
        const double b = startOnce(QStringLiteral("bare"), environment);
        const double a = startOnce(QStringLiteral("app"), environment);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "bench_startup: the %s program did not show a frame\n", a < 0 ? "app" : "bare");
            return 1;
        }
        bare.push_back(b);
        app.push_back(a);
    }
    const double appMs = Bench::median(app), bareMs = Bench::median(bare);
    std::printf(
        "Start to first painted frame on Xvfb %s, median of %d starts each\n", qPrintable(display.name()), runs);
    std::printf("  app %8.1f ms\n  bare QWidget program %8.1f ms\n", appMs, bareMs);
    Bench::goal("goal start to first frame", appMs, "<=", 400, " ms", 1);
    Bench::goal("goal start against a bare QWidget program", appMs / bareMs, "<=", 3, "x", 1);
    return 0;
}
