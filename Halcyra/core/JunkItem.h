#pragma once

#include <QString>
#include <QUuid>

#include <utility>

// One removable file or folder. `url` is its absolute path, carrying the file name's
// bytes exactly (Platform::decodePath).
struct JunkItem {
    QUuid id = QUuid::createUuid(); // new for every record, even of the same file
    QString url;
    QString name; // what the list shows: a file name, or a path shortened with "~"
    qint64 size = 0;
    bool selected = false;

    JunkItem() = default;
    JunkItem(QString url, QString name, qint64 size, bool selected)
        : url(std::move(url))
        , name(std::move(name))
        , size(size)
        , selected(selected)
    { }
};
