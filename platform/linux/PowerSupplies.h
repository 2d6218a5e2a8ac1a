#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <optional>

// The kernel's power supplies (/sys/class/power_supply under the system root), each as the
// fields of its uevent file, shared by every power reading of the Linux host layer. Any thread.
namespace Platform::PowerSupplies {

using Fields = QHash<QByteArray, QByteArray>;

// Every supply, in name order.
[[nodiscard]] QList<Fields> all();

// POWER_SUPPLY_<key> as a whole number; nothing when absent or not a number.
[[nodiscard]] std::optional<qint64> number(const Fields& supply, const char* key);
// POWER_SUPPLY_<key> as the kernel wrote it; empty when absent.
[[nodiscard]] QByteArray text(const Fields& supply, const char* key);

// A battery or UPS of the machine itself; a mouse's or a headset's battery has the scope
// "Device" and is not one.
[[nodiscard]] bool isSource(const Fields& supply);
// The first supply that is the machine's own battery (not a UPS); nothing without one.
[[nodiscard]] std::optional<Fields> internalBattery(const QList<Fields>& supplies);

} // namespace Platform::PowerSupplies
