#pragma once

#include "core/JunkGroup.h"

// How much of a junk group is ticked, as its card's box shows it. Pure.
namespace JunkSelection {

// Every item ticked, and at least one item.
[[nodiscard]] bool allOn(const JunkGroup& group);
// At least one item ticked.
[[nodiscard]] bool someOn(const JunkGroup& group);
// Some but not all: the box shows a minus.
[[nodiscard]] bool mixed(const JunkGroup& group);

} // namespace JunkSelection
