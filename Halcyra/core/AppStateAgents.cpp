// The store's startup items: the launch agents and daemons, and their removal.
#include "core/AppState.h"

#include "core/AdminFiles.h"
#include "core/L.h"
#include "core/MainThread.h"
#include "core/Shell.h"
#include "core/Sweeper.h"
#include "platform/SystemPaths.h"
#include "platform/Trash.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <unistd.h>

namespace {

// Stops the job in `domain`; a job that is not loaded is no obstacle, so what it says is
// never looked at.
QString disableLine(const QString& domain, const QString& job)
{
    return QStringLiteral("launchctl bootout ") + domain + u' ' + Shell::q(job) + QStringLiteral(" 2>/dev/null");
}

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
    const QString uid = QString::number(::getuid());
    if (!item.userOwned) {
        const QString domain = item.url.startsWith(Platform::systemPath(QStringLiteral("/Library/LaunchDaemons")))
            ? QStringLiteral("system")
            : QStringLiteral("gui/") + uid;
        const QString disable = disableLine(domain, item.url);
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
    (void)Shell::run(disableLine(QStringLiteral("gui/") + uid, item.url));
    errno = 0;
    if (Platform::moveToTrash(item.url))
        setMessage(removedMessage(item));
    else
        setMessage(LF("Não foi possível remover: %@", qt_error_string(errno)));
    loadAgents();
}
