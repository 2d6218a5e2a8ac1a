#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <utility>

#include <optional>

// One large file in the home folder.
struct LargeFile {
    QUuid id = QUuid::createUuid();
    QString url;
    qint64 size = 0;
    std::optional<QDateTime> accessed; // the content access date, when the file system keeps one
    bool selected = false;

    LargeFile() = default;
    LargeFile(QString url, qint64 size, std::optional<QDateTime> accessed, bool selected)
        : url(std::move(url))
        , size(size)
        , accessed(std::move(accessed))
        , selected(selected)
    { }
};
