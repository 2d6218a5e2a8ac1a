#pragma once

#include <QString>

// One child of the folder the disk-space map shows, identified by its path.
struct SizeEntry {
    QString url;
    qint64 size = -1; // -1 until measured, then the allocated size
    bool isDir = false;

    const QString& id() const { return url; }
};
