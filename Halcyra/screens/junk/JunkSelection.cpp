/*
 * Selection tests over one group's items, used by the header's box and size.
 */
#include "screens/junk/JunkSelection.h"

#include <algorithm>

namespace JunkSelection {

bool allOn(const JunkGroup& group)
{
    // An empty group is never all on, so its box is neither on nor mixed.
    return !group.items.isEmpty()
        && std::all_of(group.items.cbegin(), group.items.cend(), [](const JunkItem& item) { return item.selected; });
}

bool someOn(const JunkGroup& group)
{
    return std::any_of(group.items.cbegin(), group.items.cend(), [](const JunkItem& item) { return item.selected; });
}

bool mixed(const JunkGroup& group)
{
    return someOn(group) && !allOn(group);
}

} // namespace JunkSelection
