#pragma once

#include <QString>

#include <array>
#include <optional>

// The six tabs of the monitor page, in the order of its tab bar. The raw value of a tab is
// its case name and is what the page remembers under "monitorTab".
enum class MonTab { overview, processes, sensors, power, network, disk };

namespace MonTabs {

inline constexpr std::array<MonTab, 6> allCases { MonTab::overview, MonTab::processes, MonTab::sensors, MonTab::power,
    MonTab::network, MonTab::disk };

[[nodiscard]] QString rawValue(MonTab tab);

// The tab with exactly this raw value; nothing for any other text.
[[nodiscard]] std::optional<MonTab> fromRaw(const QString& raw);

// The tab's name in the interface language.
[[nodiscard]] QString title(MonTab tab);

// The system symbol of the tab's button.
[[nodiscard]] QString symbol(MonTab tab);

} // namespace MonTabs
