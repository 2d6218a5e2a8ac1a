#pragma once

#include <QString>

// Packages: folders the system shows and handles as one file (an application, a photo
// library, a document bundle).
namespace Platform {

// Whether the item at `path` is a package. A link is never one. On a Mac the file system
// says so; elsewhere nothing does, so a folder counts as one when its extension is that of
// a package type a Mac declares (".app", ".photoslibrary", ".rtfd", …).
[[nodiscard]] bool isPackage(const QString& path);

} // namespace Platform
