#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The health and model name of the machine's internal disk. Asked without blocking the caller.
namespace Platform {

struct DiskHealth {
    // "Verified", "Failing", or "Not Supported" when the disk, or the system, does not tell.
    QString status = QStringLiteral("Not Supported");
    std::optional<QString> model;

    friend bool operator==(const DiskHealth&, const DiskHealth&) = default;
};

// Calls `answer` once, later, on `context`'s thread. No answer comes once `context` is gone.
void askDiskHealth(QObject* context, std::function<void(DiskHealth)> answer);

} // namespace Platform
