/*
 * Drives the fan daemon from the app. It keeps the chosen mode and custom fraction, writes a
 * request file the daemon reads, repeats that request on a heartbeat while a manual mode is
 * active, and reads the daemon's status file back. Mode changes take effect only when apply()
 * follows setMode(). Install and uninstall run administrator command lines as waiting work, then
 * finishRun() refreshes the installed, outdated and status state. Sleep and quit return the fans
 * to automatic.
 */
#include "telemetry/FanControl.h"

#include "core/L.h"
#include "core/Shell.h"
#include "core/WaitingWork.h"
#include "platform/Bundle.h"
#include "platform/SleepWatcher.h"
#include "platform/SystemPaths.h"
#include "telemetry/FanCommands.h"
#include "telemetry/FanRequestFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSaveFile>

namespace {

// Read whole, or nothing.
std::optional<QByteArray> contents(const QString& path)
{
    // An empty file gives an empty array, not nothing. Only an open or read error gives nothing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

QString FanControl::rawValue(Mode mode)
{
    // Custom leaves the switch, so custom, and any value outside the enumerators, falls through to
    // "custom".
    switch (mode) {
    case Mode::automatic:
        return QStringLiteral("auto");
    case Mode::light:
        return QStringLiteral("light");
    case Mode::strong:
        return QStringLiteral("strong");
    case Mode::max:
        return QStringLiteral("max");
    case Mode::custom:
        break;
    }
    return QStringLiteral("custom");
}

std::optional<FanControl::Mode> FanControl::modeFromRaw(const QString& raw)
{
    // A linear search over allModes inverts rawValue, and any unknown text gives no mode.
    for (const Mode mode : allModes) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString FanControl::title(Mode mode)
{
    switch (mode) {
    case Mode::automatic:
        return L("Automático");
    case Mode::light:
        return L("Leve");
    case Mode::strong:
        return L("Forte");
    case Mode::max:
        return L("Máximo");
    case Mode::custom:
        break;
    }
    return L("Personalizado");
}

FanControl& FanControl::shared()
{
    // The instance is created on first use and never deleted.
    static FanControl* instance = new FanControl(); // lives for the whole run, like the app
    return *instance;
}

FanControl::FanControl(QObject* parent)
    : FanControl(Options(), parent)
{ }

FanControl::FanControl(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    m_beat.setInterval(heartbeatMs);
    connect(&m_beat, &QTimer::timeout, this, &FanControl::writeRequest);
    // The constructor refreshes once at the start, so the installed, outdated and helper-state
    // values are set before any caller reads them.
    refresh();
    if (!m_options.watchSleepAndQuit)
        return;
    m_sleep = new Platform::SleepWatcher(this);
    // The system goes to sleep right after: the request is written in the next turn of the loop.
    connect(m_sleep, &Platform::SleepWatcher::willSleep, this,
        [this] { QTimer::singleShot(0, this, &FanControl::backToAuto); });
    // Without an application instance there is no quit hook, and only the sleep watcher is
    // connected.
    if (QCoreApplication::instance()) {
        // At once, before the app ends.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &FanControl::backToAuto);
    }
}

FanControl::~FanControl() = default;

// setMode only records the mode. Nothing reaches the daemon until apply() writes the request.
void FanControl::setMode(Mode mode)
{
    publish(m_mode, mode, &FanControl::modeChanged);
}

void FanControl::setCustom(double fraction)
{
    publish(m_custom, fraction, &FanControl::customChanged);
}

// Each preset maps to a fixed fraction, and automatic gives 0. Custom returns m_custom exactly as
// it was stored.
double FanControl::percent() const
{
    switch (m_mode) {
    case Mode::automatic:
        return 0;
    case Mode::light:
        return 0.35;
    case Mode::strong:
        return 0.7;
    case Mode::max:
        return 1.0;
    case Mode::custom:
        break;
    }
    return m_custom;
}

double FanControl::now() const
{
    // An injected clock replaces the system time in seconds since the epoch. The same time source
    // stamps the requests and judges the status file's age.
    return m_options.clock ? m_options.clock() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

std::optional<QString> FanControl::bundledHelper() const
{
    return m_options.bundledHelper ? m_options.bundledHelper()
                                   : Platform::auxiliaryExecutable(QStringLiteral("halcyra-fanhelper"));
}

void FanControl::apply()
{
    // The old error is cleared and the request is written at once. The heartbeat is then restarted
    // only for a manual mode, so switching to automatic writes once and stops repeating.
    publish(m_error, OptionalText(), &FanControl::errorChanged);
    writeRequest();
    m_beat.stop();
    if (m_mode != Mode::automatic)
        m_beat.start();
}

void FanControl::backToAuto()
{
    // When the mode is already automatic, sleep and quit write nothing.
    if (m_mode == Mode::automatic)
        return;
    setMode(Mode::automatic);
    apply();
}

void FanControl::writeRequest()
{
    // Failures are left to the daemon, which returns the fans to automatic once the last good
    // request is 30 s old.
    (void)FanRequestFile::write(Platform::systemPath(FanRequestFile::folder), FanRequestFile::name,
        FanRequestFile::content(m_mode != Mode::automatic, percent(), now()));
}

void FanControl::refresh()
{
    // The daemon counts as installed only when both its job file and its program exist. Outdated
    // is computed only after installed is known, and readStatus depends on m_installed, so this
    // order matters.
    const FanCommands::Installation installed = FanCommands::installation(m_options.host);
    publish(m_installed,
        QFileInfo::exists(Platform::systemPath(installed.job))
            && QFileInfo::exists(Platform::systemPath(installed.program)),
        &FanControl::installedChanged);
    publish(m_outdated, m_installed && computeOutdated(), &FanControl::outdatedChanged);
    readStatus();
}

bool FanControl::computeOutdated() const
{
    // A missing bundled helper, or either file being unreadable, counts as not outdated. Only two
    // files that are both read and differ byte for byte count as outdated.
    const auto bundled = bundledHelper();
    if (!bundled)
        return false;
    const auto installed = contents(Platform::systemPath(FanCommands::installation(m_options.host).program));
    const auto shipped = contents(*bundled);
    return installed && shipped && *installed != *shipped;
}

void FanControl::readStatus()
{
    OptionalText state;
    // When the daemon is not installed, or the status file is not a JSON object, the state is
    // absent. A missing or non-numeric time counts as 0, so such a file reads as offline.
    const auto bytes = m_installed ? contents(Platform::systemPath(statusPath)) : std::nullopt;
    const QJsonDocument document = bytes ? QJsonDocument::fromJson(*bytes) : QJsonDocument();
    if (document.isObject()) {
        const QJsonObject status = document.object();
        const QJsonValue time = status.value(QLatin1String("time"));
        const double written = time.isDouble() ? time.toDouble() : 0;
        const QJsonValue value = status.value(QLatin1String("state"));
        if (now() - written >= staleSeconds)
            state = QStringLiteral("offline");
        else if (value.isString())
            state = value.toString();
    }
    publish(m_helperState, state, &FanControl::helperStateChanged);
}

QString FanControl::stateText() const
{
    // Any state not listed here, including an absent one, shows the last text.
    const QString state = m_helperState.value_or(QString());
    if (state == QLatin1String("manual"))
        return L("Velocidade definida pelo Halcyra");
    if (state == QLatin1String("thermal"))
        return L("Proteção térmica: ventoinhas no máximo");
    if (state == QLatin1String("error"))
        return L("O Mac recusou a mudança de velocidade");
    if (state == QLatin1String("offline"))
        return L("Componente parado");
    return L("Controlado pelo macOS");
}

void FanControl::install()
{
    // When the bundled helper is missing, an error is shown and nothing is written or run.
    const auto bundled = bundledHelper();
    if (!bundled) {
        publish(m_error, OptionalText(L("Componente não encontrado dentro do app. Reinstale o Halcyra.")),
            &FanControl::errorChanged);
        return;
    }
    const bool onLinux = m_options.host == Platform::Host::Linux;
    const FanCommands::Installation installed = FanCommands::installation(m_options.host);
    // The job or unit text is committed through QSaveFile into the temporary folder under the
    // job's own name. Any open, write or commit failure is shown with the file's error text, and
    // no command runs.
    const QString jobFile = Platform::temporaryPath() + u'/' + installed.jobName;
    const QString text = onLinux ? FanCommands::unitFile() : FanCommands::jobFile();
    QSaveFile file(jobFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        publish(m_error, OptionalText(file.errorString()), &FanControl::errorChanged);
        return;
    }
    const QString program = Platform::systemPath(installed.program);
    const QString job = Platform::systemPath(installed.job);
    run(onLinux ? FanCommands::linuxInstallLine(*bundled, jobFile, program, job,
            Platform::systemPath(FanCommands::statusFolder), Platform::systemPath(FanCommands::sharedFolder))
                : FanCommands::installLine(*bundled, jobFile, program, job));
}

void FanControl::uninstall()
{
    // The fans are returned to automatic and that request is written before the daemon is removed.
    setMode(Mode::automatic);
    apply();
    const FanCommands::Installation installed = FanCommands::installation(m_options.host);
    const QString program = Platform::systemPath(installed.program);
    const QString job = Platform::systemPath(installed.job);
    const QString status = Platform::systemPath(statusPath);
    run(m_options.host == Platform::Host::Linux ? FanCommands::linuxUninstallLine(job, program, status)
                                                : FanCommands::uninstallLine(job, program, status));
}

void FanControl::run(const QString& command)
{
    // Working is set and the old error cleared before the prompt appears. The command runs as
    // waiting work, its result is posted back to this object through the QPointer, and finishRun
    // waits a further settleMs on this object.
    publish(m_working, true, &FanControl::workingChanged);
    publish(m_error, OptionalText(), &FanControl::errorChanged);
    const QPointer<FanControl> self(this);
    // The prompt waits on the user: waiting work, apart from the readings.
    WaitingWork::start([self, command] {
        const Shell::Result result = Shell::runAdmin(command);
        WaitingWork::post(self, [result](FanControl& fans) {
            // launchd needs a moment before the installed state and the status mean anything.
            QTimer::singleShot(settleMs, &fans, [&fans, result] { fans.finishRun(result.ok, result.out); });
        });
    });
}

void FanControl::finishRun(bool ok, const QString& text)
{
    // A failure with empty output is replaced by a message naming the helper. On success the error
    // stays as run() cleared it, and refresh() rereads every state.
    publish(m_working, false, &FanControl::workingChanged);
    if (!ok) {
        // A command that failed without a word is still a failure the user must see.
        const QString shown
            = text.isEmpty() ? LF("Não foi possível alterar: %@", QStringLiteral("halcyra-fanhelper")) : text;
        publish(m_error, OptionalText(shown), &FanControl::errorChanged);
    }
    refresh();
}
