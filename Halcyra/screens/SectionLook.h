#pragma once

#include "core/AppSection.h"

#include <QString>

// How the sidebar lists each page: its name in the user's language and its symbol.
namespace SectionLook {

[[nodiscard]] QString label(AppSection section);

// A system symbol name (see design/Symbols.h).
[[nodiscard]] QString icon(AppSection section);

} // namespace SectionLook
