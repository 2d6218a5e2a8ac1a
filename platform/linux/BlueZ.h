#pragma once

#include "platform/Bluetooth.h"
#include "platform/linux/SystemBus.h"

// What BlueZ's object tree says of the devices, split from the asking so that tests can feed it.
namespace Platform::BlueZ {

// The connected devices with a battery, in object path order.
[[nodiscard]] QList<BluetoothBattery> batteries(const SystemBus::ManagedObjects& objects);

} // namespace Platform::BlueZ
