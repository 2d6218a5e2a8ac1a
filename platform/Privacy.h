#pragma once

// Whether the system keeps the user's private folders (mail, messages, browser data) from the
// user's own programs until the user grants Full Disk Access in the system settings. On a Mac
// it does; where it does not, every file the user may read the app may read too, so there is
// no access to ask for. Pure and thread-safe.
namespace Platform {

[[nodiscard]] bool guardsPrivateFolders();

} // namespace Platform
