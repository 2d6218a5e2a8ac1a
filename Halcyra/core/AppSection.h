#pragma once

#include <QString>

#include <array>
#include <optional>

// The main window's pages, in sidebar order.
enum class AppSection { overview, monitor, junk, large, uninstaller, orbitMap, startup, maintenance };

namespace AppSections {

inline constexpr std::array<AppSection, 8> allCases { AppSection::overview, AppSection::monitor, AppSection::junk,
    AppSection::large, AppSection::uninstaller, AppSection::orbitMap, AppSection::startup, AppSection::maintenance };

// The raw value, which is also the section's id: "overview", "orbitMap", …
QString rawValue(AppSection section);

// The section with exactly this raw value.
std::optional<AppSection> fromRaw(const QString& raw);

} // namespace AppSections
