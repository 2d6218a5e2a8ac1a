#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The Wi-Fi network the machine is joined to. Asked without blocking the caller.
namespace Platform {

// Calls `answer` later, on `context`'s thread and never from within this call, with the
// network's name; nothing without Wi-Fi, with it off or not joined, or when the system cannot
// tell. No answer comes once `context` is gone.
void askWiFiNetworkName(QObject* context, std::function<void(std::optional<QString>)> answer);

} // namespace Platform
