#pragma once

#include <QByteArray>

// Every file the daemon touches, under one root: "/" in use, a temporary folder in tests
// (given on the command line, never taken from the environment). Paths are the bytes handed
// to the system, so a root whose name is not UTF-8 is kept exactly.
struct HelperPaths {
    QByteArray root; // without a trailing slash; empty for "/"
    QByteArray requestDir;
    QByteArray requestName;
    QByteArray statusDir;
    QByteArray statusName;

    [[nodiscard]] static HelperPaths under(const QByteArray& root);

    // An absolute system path ("/dev/console") under the root.
    [[nodiscard]] QByteArray systemPath(const QByteArray& absolutePath) const;
    [[nodiscard]] QByteArray requestPath() const { return requestDir + '/' + requestName; }
    [[nodiscard]] QByteArray statusPath() const { return statusDir + '/' + statusName; }
};
