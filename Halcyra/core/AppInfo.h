#pragma once

#include <QString>

// One installed application bundle, identified by its path.
struct AppInfo {
    QString url; // the ".app" bundle
    QString name; // the bundle's file name without ".app"
    QString bundleID;
    QString version; // the short version string, or ""

    const QString& id() const { return url; }
};
