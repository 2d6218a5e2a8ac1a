#pragma once

#include "platform/ToolForms.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

namespace Platform {
class SleepWatcher;
}

// What a FanControl takes from outside; tests give their own.
struct FanControlOptions {
    // Seconds since 1970; the system clock when empty.
    std::function<double()> clock;
    // The daemon's program shipped with the app; the one beside the app when empty.
    std::function<std::optional<QString>()> bundledHelper;
    // Follow the system's sleep signal and the app's quit.
    bool watchSleepAndQuit = true;
    // Whose way of installing the daemon: launchd's on a Mac, systemd's on Linux.
    Platform::Host host = Platform::currentHost();
};

// The app's side of fan control. Installs, updates and removes the root fan daemon with one
// administrator prompt each; turns the chosen fan mode into the request file the daemon
// reads, kept alive by an 8 s heartbeat while a mode other than automatic is chosen; asks for
// automatic control on sleep and on quit; and reads the daemon's status file. It has no other
// channel to the daemon than those two files. One instance for the app (shared()), created
// by the start-up block; tests make their own. GUI thread only; the administrator command
// runs in the background as waiting work (WaitingWork). Every published property announces
// each write.
class FanControl : public QObject {
    Q_OBJECT

public:
    enum class Mode { automatic, light, strong, max, custom };
    static constexpr std::array<Mode, 5> allModes { Mode::automatic, Mode::light, Mode::strong, Mode::max,
        Mode::custom };
    // "auto", "light", "strong", "max", "custom": the mode's raw value and identity.
    [[nodiscard]] static QString rawValue(Mode mode);
    [[nodiscard]] static std::optional<Mode> modeFromRaw(const QString& raw);
    // The mode's name for the picker, translated.
    [[nodiscard]] static QString title(Mode mode);

    using OptionalText = std::optional<QString>;

    using Options = FanControlOptions;

    static constexpr int heartbeatMs = 8000;
    // How long after its administrator command ends the daemon's state is read again.
    static constexpr int settleMs = 1500;
    static constexpr double staleSeconds = 20;
    static inline const QString statusPath = QStringLiteral("/Library/Application Support/Halcyra/fan-status.json");

private:
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(double custom READ custom WRITE setCustom NOTIFY customChanged)
    Q_PROPERTY(bool installed READ installed NOTIFY installedChanged)
    Q_PROPERTY(bool outdated READ outdated NOTIFY outdatedChanged)
    Q_PROPERTY(OptionalText helperState READ helperState NOTIFY helperStateChanged)
    Q_PROPERTY(QString stateText READ stateText NOTIFY helperStateChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    Q_PROPERTY(OptionalText error READ error NOTIFY errorChanged)

public:
    static FanControl& shared();

    // Sets everything to its initial value and refresh()es; watches sleep and quit unless told.
    explicit FanControl(QObject* parent = nullptr);
    explicit FanControl(Options options, QObject* parent = nullptr);
    ~FanControl() override;

    [[nodiscard]] Mode mode() const { return m_mode; }
    // Writing the mode or the custom speed sends nothing by itself: apply() does.
    void setMode(Mode mode);
    [[nodiscard]] double custom() const { return m_custom; }
    void setCustom(double fraction);
    [[nodiscard]] bool installed() const { return m_installed; }
    [[nodiscard]] bool outdated() const { return m_outdated; }
    [[nodiscard]] OptionalText helperState() const { return m_helperState; }
    [[nodiscard]] bool working() const { return m_working; }
    [[nodiscard]] OptionalText error() const { return m_error; }
    // The fraction of each fan's range the current mode asks for.
    [[nodiscard]] double percent() const;
    // One line for the user about who controls the fans.
    [[nodiscard]] QString stateText() const;
    [[nodiscard]] bool heartbeatRunning() const { return m_beat.isActive(); }
    [[nodiscard]] std::optional<QString> bundledHelper() const;

    // Sends the current mode now, and starts or stops the heartbeat.
    void apply();
    // Switches to automatic and applies it, unless automatic already.
    void backToAuto();
    // Recomputes installed and outdated, then reads the status.
    void refresh();
    void readStatus();
    // Installs or updates the daemon (one administrator prompt).
    void install();
    // Returns the fans to automatic and removes the daemon (one administrator prompt).
    void uninstall();

signals:
    void modeChanged();
    void customChanged();
    void installedChanged();
    void outdatedChanged();
    void helperStateChanged();
    void workingChanged();
    void errorChanged();

private:
    template <typename T> void publish(T& field, T value, void (FanControl::*signal)())
    {
        field = std::move(value);
        emit(this->*signal)();
    }
    void writeRequest();
    void run(const QString& command);
    void finishRun(bool ok, const QString& text);
    [[nodiscard]] bool computeOutdated() const;
    [[nodiscard]] double now() const;

    Options m_options;
    Mode m_mode = Mode::automatic;
    double m_custom = 0.5;
    bool m_installed = false;
    bool m_outdated = false;
    OptionalText m_helperState;
    bool m_working = false;
    OptionalText m_error;
    QTimer m_beat;
    Platform::SleepWatcher* m_sleep = nullptr;
};
