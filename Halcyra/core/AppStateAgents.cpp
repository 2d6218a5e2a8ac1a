// The store's startup items: the launch agents and daemons, and their removal.
#include "core/AppState.h"

#include "core/AdminFiles.h"
#include "core/AgentCommands.h"
#include "core/L.h"
#include "core/MainThread.h"
#include "core/Shell.h"
#include "core/Sweeper.h"
#include "platform/Trash.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <unistd.h>

namespace {

QString removedMessage(const AgentItem& item)
{
    return LF("“%@” desativado e movido para a Lixeira.", item.label);
}

} // namespace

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
    const QString disable = AgentCommands::disableLine(item, ::getuid());
    if (!item.userOwned) {
        const QPointer<AppState> self(this);
        (void)QtConcurrent::run([self, item, disable] {
            const Shell::Result moved = AdminFiles::moveToTrash(item.url, disable);
            MainThread::post(self, [item, moved](AppState& store) {
                store.setMessage(moved.ok ? removedMessage(item) : LF("Não removido: %@", moved.out));
                store.loadAgents();
            });
        });
        return;
    }
    if (!disable.isEmpty())
        (void)Shell::run(disable);
    errno = 0;
    if (Platform::moveToTrash(item.url))
        setMessage(removedMessage(item));
    else
        setMessage(LF("Não foi possível remover: %@", qt_error_string(errno)));
    loadAgents();
}
