#pragma once

#include <QString>
#include <QUuid>

#include <utility>

// One launchd job file.
struct AgentItem {
    QUuid id = QUuid::createUuid();
    QString url; // the job's property list
    QString label;
    QString program; // or "—"
    QString scope; // the translated name of the folder it was found in
    bool userOwned = false; // only jobs of the user's own launch-agents folder

    AgentItem() = default;
    AgentItem(QString url, QString label, QString program, QString scope, bool userOwned)
        : url(std::move(url))
        , label(std::move(label))
        , program(std::move(program))
        , scope(std::move(scope))
        , userOwned(userOwned)
    { }
};
