#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One row of the junk-rule table.
struct JunkRule {
    QString id;
    QString title; // translated when the table is built
    QString detail;
    QString symbol;
    QStringList paths; // may begin with "~" for the home folder
    bool children = true; // each child of a location is one item; else the location itself
    bool preselect = true;
    bool permanent = true; // deleted for good; else moved to the Trash
    std::optional<QSet<QString>> extensions; // only these lower-cased extensions, when present

    JunkRule(QString id, QString title, QString detail, QString symbol, QStringList paths, bool children = true,
        bool preselect = true, bool permanent = true, std::optional<QSet<QString>> extensions = std::nullopt)
        : id(std::move(id))
        , title(std::move(title))
        , detail(std::move(detail))
        , symbol(std::move(symbol))
        , paths(std::move(paths))
        , children(children)
        , preselect(preselect)
        , permanent(permanent)
        , extensions(std::move(extensions))
    { }
};
