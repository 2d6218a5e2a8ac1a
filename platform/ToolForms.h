#pragma once

#include <QString>

// Commands name their tools as a Mac has them (path and options). Where this host's form
// of a tool differs, one table gives it; a tool that the table does not name runs as
// written (on Linux a Mac-only tool is then simply missing, and the caller's failure path
// runs).
namespace Platform {

enum class Host { MacOS, Linux };

// The host this build runs on.
Host currentHost();

// The form of `macForm` (for example "/usr/sbin/chown -R -h") on `host`.
[[nodiscard]] QString toolForm(const QString& macForm, Host host = currentHost());

// The internet speed test: its command line (error output discarded) and the keys of its JSON
// result that hold the download and upload rates in bits per second. A Mac's networkQuality;
// here speedtest-cli over HTTPS, which the system may not have: its output is then no JSON,
// and the test reads as failed.
struct SpeedTestForm {
    QString command;
    QString downKey;
    QString upKey;
    friend bool operator==(const SpeedTestForm&, const SpeedTestForm&) = default;
};
[[nodiscard]] SpeedTestForm speedTestForm(Host host = currentHost());

} // namespace Platform
