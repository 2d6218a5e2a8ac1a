/*
 * Maps each page to its fixed string id and back. fromRaw tries every entry of allCases against
 * rawValue, so a page missing from allCases could never be found by its id.
 */
#include "core/AppSection.h"

namespace AppSections {

QString rawValue(AppSection section)
{
    switch (section) {
    case AppSection::overview:
        return QStringLiteral("overview");
    case AppSection::monitor:
        return QStringLiteral("monitor");
    case AppSection::junk:
        return QStringLiteral("junk");
    case AppSection::large:
        return QStringLiteral("large");
    case AppSection::uninstaller:
        return QStringLiteral("uninstaller");
    case AppSection::orbitMap:
        return QStringLiteral("orbitMap");
    case AppSection::startup:
        return QStringLiteral("startup");
    case AppSection::maintenance:
        return QStringLiteral("maintenance");
    }
    // Reached only for a value outside the enumerators; the empty id it gives matches no page in
    // fromRaw.
    return {};
}

std::optional<AppSection> fromRaw(const QString& raw)
{
    for (AppSection section : allCases) {
        if (rawValue(section) == raw)
            return section;
    }
    // The match is exact, so "Overview" or " overview" also ends here.
    return std::nullopt;
}

} // namespace AppSections
