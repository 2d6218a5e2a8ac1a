#pragma once

#include <QString>

#include <optional>

// The programs shipped with the app: on a Mac inside its bundle, here beside its executable.
namespace Platform {

// The path of the auxiliary program `name`; nothing when it is not there.
[[nodiscard]] std::optional<QString> auxiliaryExecutable(const QString& name);

} // namespace Platform
