/*
 * Maps each MonTab to its stored raw string, its localized title and its symbol through exhaustive
 * switches, and maps a raw string back by searching allCases.
 */
#include "monitor/MonTab.h"

#include "core/L.h"
#include "design/theme/Symbols.h"

namespace MonTabs {

// These strings are what Prefs stores. If one changes, a stored choice no longer matches and the
// page falls back to the overview.
QString rawValue(MonTab tab)
{
    switch (tab) {
    case MonTab::overview:
        return QStringLiteral("overview");
    case MonTab::processes:
        return QStringLiteral("processes");
    case MonTab::sensors:
        return QStringLiteral("sensors");
    case MonTab::power:
        return QStringLiteral("power");
    case MonTab::network:
        return QStringLiteral("network");
    case MonTab::disk:
        return QStringLiteral("disk");
    }
    // Reached only for a value outside the enum's cases. The empty result never matches in
    // `fromRaw`, because every case has a non-empty raw value.
    return {};
}

std::optional<MonTab> fromRaw(const QString& raw)
{
    // A linear search over the six cases with an exact comparison, so "Overview" yields nothing.
    for (const MonTab tab : allCases) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString title(MonTab tab)
{
    switch (tab) {
    case MonTab::overview:
        return L("Visão geral");
    case MonTab::processes:
        return L("Processos");
    case MonTab::sensors:
        return L("Sensores");
    case MonTab::power:
        return L("Energia");
    case MonTab::network:
        return L("Rede");
    case MonTab::disk:
        return L("Disco");
    }
    return {};
}

QString symbol(MonTab tab)
{
    switch (tab) {
    case MonTab::overview:
        return Symbols::name("square.grid.2x2");
    case MonTab::processes:
        return Symbols::name("list.bullet.rectangle");
    case MonTab::sensors:
        return Symbols::name("thermometer.medium");
    case MonTab::power:
        return Symbols::name("battery.75");
    case MonTab::network:
        return Symbols::name("network");
    case MonTab::disk:
        return Symbols::name("internaldrive");
    }
    return {};
}

} // namespace MonTabs
