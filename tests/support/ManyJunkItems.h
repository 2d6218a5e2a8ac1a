#pragma once

#include "core/JunkGroup.h"

// A scan's group of many small items, as the children of a tool cache (~/.cache) give, for the
// tests and benchmarks of what a long list costs. Every item is ticked and lies nowhere on disk.
// Header only: the benchmarks build without the tests' libraries.
namespace ManyJunkItems {

inline JunkGroup group(const QString& id, int count)
{
    JunkGroup group;
    group.id = id;
    group.title = QStringLiteral("Cache de ferramentas (~/.cache)");
    group.detail = QStringLiteral("~/.cache");
    group.symbol = QStringLiteral("terminal");
    group.items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("entry-%1").arg(i);
        group.items.append(JunkItem(QStringLiteral("/nonexistent/.cache/") + name, name, 4096 + i, true));
    }
    return group;
}

} // namespace ManyJunkItems
