/*
 * Derives a wireless device's lowest battery level and its picture symbol, and hashes devices over
 * every field so equal devices hash alike.
 */
#include "telemetry/BTDevice.h"

#include <QHashFunctions>

#include <algorithm>

qint64 BTDevice::lowest() const
{
    qint64 low = 100;
    bool any = false;
    for (const Level& level : levels) {
        // The first level replaces the starting 100 instead of being compared with it, so the 100
        // only survives for a device with no levels.
        low = any ? std::min(low, level.value) : level.value;
        any = true;
    }
    return low;
}

QString BTDevice::symbol() const
{
    // Matching is case-insensitive and by substring, and the first test that matches wins: a
    // device named "Keyboard Mouse Combo" gets the mouse symbol.
    const QString k = kind.toLower();
    const QString n = name.toLower();
    const auto has = [](const QString& text, const char* word) { return text.contains(QLatin1String(word)); };
    if (has(k, "mouse") || has(n, "mouse"))
        return QStringLiteral("computermouse");
    if (has(k, "keyboard") || has(n, "keyboard"))
        return QStringLiteral("keyboard");
    if (has(k, "trackpad") || has(n, "trackpad"))
        return QStringLiteral("hand.point.up.left");
    if (has(n, "airpods"))
        return QStringLiteral("airpods");
    if (has(k, "headphone") || has(k, "headset") || has(n, "beats"))
        return QStringLiteral("headphones");
    if (has(k, "gamepad") || has(k, "joystick") || has(n, "controller"))
        return QStringLiteral("gamecontroller");
    return QStringLiteral("dot.radiowaves.left.and.right");
}

size_t qHash(const BTDevice::Level& level, size_t seed)
{
    return qHashMulti(seed, level.label, level.value);
}

// Folds the name, the kind and each level in order into the seed, so the same levels in another
// order usually hash differently, just as they compare unequal.
size_t qHash(const BTDevice& device, size_t seed)
{
    seed = qHashMulti(seed, device.name, device.kind);
    for (const BTDevice::Level& level : device.levels)
        seed = qHash(level, seed);
    return seed;
}
