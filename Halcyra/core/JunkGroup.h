#pragma once

#include "core/JunkItem.h"

#include <QList>
#include <QString>

// What one junk rule found.
struct JunkGroup {
    QString id; // the rule's id, unique within one scan's result
    QString title; // translated
    QString detail;
    QString symbol; // the name of the rule's symbol image
    bool permanent = true; // deleted for good, or else moved to the Trash
    QList<JunkItem> items; // largest first

    qint64 total() const
    {
        qint64 sum = 0;
        for (const JunkItem& item : items)
            sum += item.size;
        return sum;
    }

    qint64 selectedTotal() const
    {
        qint64 sum = 0;
        for (const JunkItem& item : items)
            sum += item.selected ? item.size : 0;
        return sum;
    }
};
