#pragma once

#include <QString>

// The applications running in the user's session.
namespace Platform {

// Asks every running instance of the application whose bundle is at `bundlePath`
// (identifier `bundleID`) to quit: a polite request, neither forced nor waited for. On a
// Mac that is the system's terminate request to each running application with that
// identifier; on Linux each of the user's own processes whose executable lies inside the
// bundle gets SIGTERM, and nobody else's. The calling process is never asked.
void terminateApplication(const QString& bundleID, const QString& bundlePath);

} // namespace Platform
