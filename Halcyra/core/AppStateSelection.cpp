// The junk selection as the group cards change it: a whole group at once or one item, each
// announced once, so that a group of thousands of items costs one round of recomputing
// totals and views rather than one per item.
#include "core/AppState.h"

#include <algorithm>

namespace {

// The group with `id`, or null.
JunkGroup* findGroup(AppState::JunkGroups& groups, const QString& id)
{
    const auto found
        = std::find_if(groups.begin(), groups.end(), [&id](const JunkGroup& group) { return group.id == id; });
    return found == groups.end() ? nullptr : &*found;
}

} // namespace

void AppState::setJunkGroupSelected(const QString& groupId, bool on)
{
    JunkGroup* group = findGroup(m_junkGroups, groupId);
    if (!group || group->items.isEmpty())
        return;
    for (JunkItem& item : group->items)
        item.selected = on;
    emit junkGroupsChanged();
    announceJunkDerived();
}

void AppState::setJunkItemSelected(const QString& groupId, const QUuid& itemId, bool on)
{
    JunkGroup* group = findGroup(m_junkGroups, groupId);
    if (!group)
        return;
    const auto item = std::find_if(
        group->items.begin(), group->items.end(), [&itemId](const JunkItem& each) { return each.id == itemId; });
    if (item == group->items.end())
        return;
    item->selected = on;
    emit junkGroupsChanged();
    announceJunkDerived();
}
