#include "monitor/PanelWork.h"

#include "core/FS.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/PathNames.h"
#include "core/Shell.h"
#include "core/WaitingWork.h"
#include "monitor/PanelTexts.h"
#include "platform/Trash.h"

#include <limits>

namespace PanelWork {

TrashOutcome emptyTrash(const QString& folder)
{
    TrashOutcome outcome;
    // Quitting ends the entry under way at its next file, measuring or deleting: one folder of
    // a million files must not hold the app. What was deleted of it stays deleted, and its
    // record stays with what is left.
    const FS::Stop quitting = WaitingWork::stopFlag();
    for (const FS::Child& entry : FS::children(folder, true)) {
        if (FS::raised(quitting))
            break;
        const qint64 size = FS::size(entry.path, quitting);
        if (FS::removeTree(entry.path, quitting)) {
            outcome.freed += size;
            Platform::forgetTrashEntry(entry.path);
        } else if (FS::exists(entry.path)) {
            outcome.failed << PathNames::lastComponent(entry.path);
        }
    }
    return outcome;
}

QString purgeCommand(Platform::Host host)
{
    return Platform::toolForm(QStringLiteral("/usr/sbin/purge"), host);
}

PurgeOutcome purge(const std::function<quint64()>& usedMemory)
{
    PurgeOutcome outcome;
    outcome.before = usedMemory();
    outcome.ok = Shell::runAdmin(purgeCommand()).ok;
    return outcome;
}

std::optional<QString> freedMessage(quint64 before, quint64 after)
{
    // Unsigned: subtracting first would turn a rise into an enormous fall.
    if (!(after < before))
        return std::nullopt;
    const quint64 fell = std::min<quint64>(before - after, quint64(std::numeric_limits<qint64>::max()));
    return LF("Memória liberada: %@.", Fmt::bytes(qint64(fell)));
}

QString speedTest()
{
    const Platform::SpeedTestForm form = Platform::speedTestForm();
    return PanelTexts::speedResult(Shell::run(form.command).out, form.downKey, form.upKey);
}

} // namespace PanelWork
