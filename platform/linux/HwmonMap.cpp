/*
 * Maps hwmon temperature sensors to roles and roles to four-character keys. roleOf classifies a
 * sensor by its driver chip and label, and the battery flag overrides both. keyOf builds a key
 * from 'T', the role's family letter, and then either one base-36 digit with a fixed last letter
 * or two base-36 digits.
 */
#include "platform/linux/HwmonMap.h"

#include <QByteArrayList>

namespace Platform::HwmonMap {
namespace {

// True for the prefix followed by a non-negative integer, such as "Core 3"; "Core " and "Core -1"
// fail.
bool startsWithNumbered(const QByteArray& label, const char* prefix)
{
    if (!label.startsWith(prefix))
        return false;
    const QByteArray rest = label.mid(qsizetype(qstrlen(prefix)));
    bool ok = false;
    const int n = rest.toInt(&ok);
    return ok && n >= 0;
}

// Uppercase base-36 digit for 0 to 35; 11 gives 'B'.
char digit36(int n)
{
    return char(n < 10 ? '0' + n : 'A' + (n - 10));
}

} // namespace

std::optional<Role> roleOf(const QByteArray& chip, const QByteArray& label, bool battery)
{
    static const QByteArrayList graphics { "amdgpu", "radeon", "nouveau", "i915" };
    const bool labelled = !label.isEmpty();
    if (battery)
        return Role::battery;
    if (chip == "coretemp") {
        if (startsWithNumbered(label, "Package id ") || startsWithNumbered(label, "Physical id "))
            return Role::package;
        if (startsWithNumbered(label, "Core "))
            return Role::core;
    } else if (chip == "k10temp") {
        if (!labelled || label == "Tctl")
            return Role::package;
        if (label == "Tdie")
            return Role::die;
        if (startsWithNumbered(label, "Tccd"))
            return Role::core;
    } else if (graphics.contains(chip)) {
        if (!labelled || label == "edge")
            return Role::gpu;
        if (label == "junction")
            return Role::gpuJunction;
    } else if (chip == "nvme") {
        if (label == "Composite")
            return Role::drive;
    } else if (chip == "drivetemp") {
        return Role::drive;
    } else if (chip == "acpitz") {
        return Role::ambient;
    }
    // A labelled sensor no rule matched still counts as other; an unlabelled one on such a chip
    // gets no role.
    if (labelled)
        return Role::other;
    return std::nullopt;
}

std::optional<QByteArray> keyOf(Role role, int n)
{
    struct Pattern {
        char family; // the second character, which decides the client's family
        char last; // the fourth character; 0 when the number takes two digits
    };
    static const Pattern patterns[] = {
        { 'C', 'P' }, // package
        { 'C', 'D' }, // die
        { 'p', 0 }, // core
        { 'G', 'P' }, // gpu
        { 'G', 'D' }, // gpuJunction
        { 'H', 'P' }, // drive
        { 'A', 'P' }, // ambient
        { 'B', 'T' }, // battery
        { 'o', 0 }, // other
    };
    // Indexed by Role's numeric value, so the rows must keep the enum's order.
    const Pattern p = patterns[int(role)];
    // Roles with a fixed last letter allow 0 to 35, the others 0 to 1295. For example, core 40
    // gives 40/36=1 and 40%36=4, so the key is "Tp14".
    if (n < 0 || n >= (p.last ? 36 : 36 * 36))
        return std::nullopt;
    QByteArray key("T");
    key += p.family;
    if (p.last)
        return key + digit36(n) + p.last;
    return key + digit36(n / 36) + digit36(n % 36);
}

} // namespace Platform::HwmonMap
