#pragma once

#include "platform/ToolForms.h"

#include <QString>

#include <functional>
#include <optional>

// The maintenance routines of the tools page as a host runs them. A Mac runs each as the
// page's table writes it. Linux has its own table: a routine with no counterpart here (no
// system search index, no one desktop shell to restart), or whose tool is missing, has no
// form and is not offered.
namespace Platform {

struct MaintenanceForm {
    QString command; // the command line, or its words before `folder`
    QString folder; // when not empty, the command's last argument, to be quoted for the shell
    bool admin = false; // runs with administrator rights
    friend bool operator==(const MaintenanceForm&, const MaintenanceForm&) = default;
};

// Whether a path exists on this machine; the table asks it for the tools and the kernel's and
// services' files a routine needs.
using PathProbe = std::function<bool(const QString& path)>;

// How `host` runs the routine `id`, given as a Mac runs it: on a Mac `onMac` itself; on
// Linux its row of the host table, or nothing. An empty `exists` looks at this machine.
[[nodiscard]] std::optional<MaintenanceForm> maintenanceForm(
    const QString& id, const MaintenanceForm& onMac, Host host = currentHost(), const PathProbe& exists = {});

} // namespace Platform
