// The selections as the pages change them: a whole junk group at once or one item, a large
// file, one of an application's files; each change announced once, so that a group of
// thousands of items costs one round of recomputing totals and views rather than one per
// item, and a list can tell the one row that changed from a new list.
#include "core/AppState.h"

#include <algorithm>

namespace {

// The record with `id` in `list`, or null.
template <typename List> auto* findById(List& list, const QUuid& id)
{
    const auto found = std::find_if(list.begin(), list.end(), [&id](const auto& each) { return each.id == id; });
    return found == list.end() ? nullptr : &*found;
}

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
    JunkItem* item = findById(group->items, itemId);
    if (!item)
        return;
    item->selected = on;
    emit junkGroupsChanged();
    announceJunkDerived();
}

void AppState::setLargeSelected(const QUuid& fileId, bool on)
{
    LargeFile* file = findById(m_largeFiles, fileId);
    if (!file)
        return;
    file->selected = on;
    emit largeFilesChanged();
    emit largeSelectedTotalChanged();
}

void AppState::setAppFileSelected(const QUuid& itemId, bool on)
{
    JunkItem* item = findById(m_appFiles, itemId);
    if (!item)
        return;
    item->selected = on;
    emit appFilesChanged();
}
