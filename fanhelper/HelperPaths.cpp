/*
 * Builds each daemon path by putting the root, trimmed of trailing slashes, in front of a fixed
 * absolute path.
 */
#include "fanhelper/HelperPaths.h"

HelperPaths HelperPaths::under(const QByteArray& root)
{
    HelperPaths p;
    p.root = root;
    // Root "/" becomes empty and "/tmp/r/" becomes "/tmp/r", so "/tmp/r" + "/Users/Shared/…" never
    // doubles a slash.
    while (p.root.endsWith('/'))
        p.root.chop(1);
    p.requestDir = p.systemPath("/Users/Shared/Halcyra");
    p.requestName = "fan-request.json";
    p.statusDir = p.systemPath("/Library/Application Support/Halcyra");
    p.statusName = "fan-status.json";
    return p;
}

QByteArray HelperPaths::systemPath(const QByteArray& absolutePath) const
{
    return root + absolutePath;
}
