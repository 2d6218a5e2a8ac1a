#pragma once

#include "screens/tools/MaintTask.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

class ActionBar;
class AppState;
class MaintRunner;
class ToolCard;

// The maintenance page: one card per routine this host offers, two to a row in table order,
// and the bar that runs the ticked ones. The ticks and the done marks belong to the page (a
// page starts with free memory and the DNS flush ticked and nothing done); the run belongs to
// the process-wide runner, so a page built while one goes on shows it and cannot start
// another, and the marks of the routines that succeed come to whichever page is shown when
// it ends. A run takes the ticks as they are at the press. The store must outlive the page.
// Main thread.
class ToolsView : public QWidget {
    Q_OBJECT

public:
    // This host's routines, run by the app's runner.
    explicit ToolsView(AppState& st, QWidget* parent = nullptr);
    ToolsView(AppState& st, QList<MaintTask> tasks, MaintRunner& runner, QWidget* parent = nullptr);

    [[nodiscard]] const QList<MaintTask>& tasks() const { return m_tasks; }
    [[nodiscard]] const QSet<QString>& sel() const { return m_sel; }
    [[nodiscard]] const QSet<QString>& done() const { return m_done; }
    [[nodiscard]] ActionBar* actionBar() const { return m_bar; }
    [[nodiscard]] ToolCard* card(const QString& id) const { return m_cards.value(id); }

    // What a card's check box does.
    void setTicked(const QString& id, bool on);
    // What the bar's button does: plays "scan_start" and starts a run of the ticked routines,
    // unless one is in progress.
    void runSelected();

private:
    void sync();
    void syncBar();

    AppState& m_st;
    MaintRunner& m_runner;
    QList<MaintTask> m_tasks;
    QSet<QString> m_sel;
    QSet<QString> m_done;
    ActionBar* m_bar = nullptr;
    QHash<QString, ToolCard*> m_cards;
};
