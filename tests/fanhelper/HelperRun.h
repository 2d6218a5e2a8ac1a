#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/types.h>

// One run of the real halcyra-fanhelper against a fresh system root of its own and an emulated
// controller table, or the sysfs of a fixture machine, observed the way the app and an
// administrator would: through the status file, the log lines and the controller's record of
// writes (or the sysfs files).
class HelperRun {
public:
    static constexpr uid_t user = 65534; // the ordinary user logged in at the screen

    // `table` is a shipped table's file name; `change` edits it before it is written.
    explicit HelperRun(const QString& table, const std::function<void(QJsonObject&)>& change = {});
    // No table: the machine's own controller, from the sysfs of a fixture machine
    // (tests/smc/sysfs) laid out under the run's root.
    struct Machine {
        QString name;
    };
    explicit HelperRun(const Machine& machine);
    ~HelperRun();
    HelperRun(const HelperRun&) = delete;
    HelperRun& operator=(const HelperRun&) = delete;

    QString root;
    QString tablePath;
    QString requestDir() const { return root + QStringLiteral("/Users/Shared/Halcyra"); }
    QString requestPath() const { return requestDir() + QStringLiteral("/fan-request.json"); }
    QString statusPath() const { return root + QStringLiteral("/Library/Application Support/Halcyra/fan-status.json"); }

    // Who logind says is at the screen; nothing removes the seat file.
    void setConsole(std::optional<uid_t> uid);

    // A request as the app writes it: {"mode", "percent", "beat"}.
    static QByteArray request(const QString& mode, double percent, double beat);
    // Written by the console user as the app does: folder 0700, file replaced atomically.
    bool writeRequest(const QByteArray& content);

    // Starts the daemon with --root and --smc (only --root without a table; `arguments` when
    // given); waits for the status
    // it writes at start and returns its time, or nothing when none came.
    std::optional<double> start(const QStringList& arguments = {});
    // The status file now.
    std::optional<QJsonObject> status() const;
    // Waits for a status written later than `after`.
    std::optional<QJsonObject> statusAfter(double after, int timeoutMs = 6000) const;
    // The status of the first cycle after the start status.
    std::optional<QJsonObject> firstCycle() const { return statusAfter(startTime + 0.5); }
    // Waits until `done` holds for the status; returns the last status seen.
    std::optional<QJsonObject> waitForStatus(
        const std::function<bool(const QJsonObject&)>& done, int timeoutMs = 6000) const;

    // The messages of the log lines so far (the "[time] " prefix checked and taken off).
    QStringList log() const;
    QByteArray rawLog() const;
    // Accepted writes as "KEY=hex" in order, or all of them.
    QStringList writes(bool acceptedOnly = true) const;

    bool sendSignal(int number);
    // The exit status, or nothing when the daemon did not end in time or crashed.
    static constexpr int exitWaitMs = 8000;
    std::optional<int> waitForExit(int timeoutMs = exitWaitMs);

    // Runs a copy of the daemon that an ordinary user can reach.
    void useCopyForOtherUser();

    double startTime = 0;
    QString program;
    mutable QProcess process;

private:
    void prepareRoot();
};

// Seconds since 1970, as the daemon counts them.
double now();
