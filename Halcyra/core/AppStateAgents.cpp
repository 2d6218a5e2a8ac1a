// The store's startup items: the launch agents and daemons, and their removal.
#include "core/AppState.h"

#include "core/L.h"
#include "core/MainThread.h"
#include "core/Shell.h"
#include "core/Sweeper.h"
#include "platform/Trash.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <unistd.h>

void AppState::setAgents(Agents agents)
{
    publish(m_agents, std::move(agents), &AppState::agentsChanged);
}

void AppState::loadAgents()
{
    const QPointer<AppState> self(this);
    (void)QtConcurrent::run([self] {
        Agents agents = Sweeper::scanAgents();
        MainThread::post(
            self, [agents = std::move(agents)](AppState& store) mutable { store.setAgents(std::move(agents)); });
    });
}

void AppState::removeAgent(const AgentItem& item)
{
    if (item.userOwned) {
        // A job that is not loaded is no obstacle.
        (void)Shell::run(QStringLiteral("launchctl bootout gui/") + QString::number(::getuid()) + u' '
            + Shell::q(item.url) + QStringLiteral(" 2>/dev/null"));
        errno = 0;
        if (Platform::moveToTrash(item.url))
            setMessage(LF("“%@” desativado e movido para a Lixeira.", item.label));
        else
            setMessage(LF("Não foi possível remover: %@", qt_error_string(errno)));
    }
    loadAgents();
}
