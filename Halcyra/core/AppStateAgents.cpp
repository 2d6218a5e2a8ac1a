// The store's startup items: the launch agents and daemons, and their removal.
#include "core/AppState.h"

#include "core/AdminFiles.h"
#include "core/AgentCommands.h"
#include "core/L.h"
#include "core/MainThread.h"
#include "core/Shell.h"
#include "core/Sweeper.h"
#include "core/WaitingWork.h"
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
    const QPointer<AppState> self(this);
    // Both ways wait on a command, the administrator's on the password prompt and the user's own
    // on the unit's stop (systemd gives a unit up to 90 s), so neither runs on the GUI thread.
    WaitingWork::start([self, item, disable] {
        if (!item.userOwned) {
            const Shell::Result moved = AdminFiles::moveToTrash(item.url, disable);
            WaitingWork::post(self, [item, moved](AppState& store) {
                store.setMessage(moved.ok ? removedMessage(item) : LF("Não removido: %@", moved.out));
                store.loadAgents();
            });
            return;
        }
        if (!disable.isEmpty())
            (void)Shell::run(disable);
        errno = 0;
        const bool moved = Platform::moveToTrash(item.url).has_value();
        const int error = errno;
        WaitingWork::post(self, [item, moved, error](AppState& store) {
            store.setMessage(moved ? removedMessage(item) : LF("Não foi possível remover: %@", qt_error_string(error)));
            store.loadAgents();
        });
    });
}
