#include "platform/Privacy.h"

namespace Platform {

// Linux has no such gate: file permissions are the only rule.
bool guardsPrivateFolders()
{
    return false;
}

} // namespace Platform
