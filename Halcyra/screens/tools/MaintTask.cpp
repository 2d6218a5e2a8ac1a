/*
 * Builds the tools page's list of maintenance routines and narrows it to the running host. table()
 * gives each routine's Mac command line and rights. forHost() asks the platform layer for a form
 * for each routine and keeps only those that have one, rewriting the command and the rights from
 * that form. firstSelection() then picks the initial ticks from the routines that survived.
 */
#include "screens/tools/MaintTask.h"

#include "core/L.h"
#include "core/Shell.h"
#include "design/theme/Symbols.h"

namespace MaintTasks {

// Fields follow MaintTask's order: id, title, detail, symbol, cmd, admin; a false last field means
// the command runs with the user's rights.
QList<MaintTask> table()
{
    // The lines of long keys stay whole, as the text tables hold them.
    // clang-format off
    return {
        { QStringLiteral("ram"), L("Liberar memória"), L("Esvazia a memória inativa"), Symbols::name("memorychip"),
          QStringLiteral("/usr/sbin/purge"), true },
        { QStringLiteral("dns"), L("Limpar cache de DNS"), L("Sites que não abrem ou abrem errado"), Symbols::name("network"),
          QStringLiteral("dscacheutil -flushcache; killall -HUP mDNSResponder"), true },
        { QStringLiteral("spot"), L("Reindexar Spotlight"), L("Recria o índice de busca"), Symbols::name("magnifyingglass"),
          QStringLiteral("mdutil -E /"), true },
        { QStringLiteral("ls"), L("Reconstruir Launch Services"), L("“Abrir com” duplicado e ícones errados"), Symbols::name("square.stack.3d.up"),
          QStringLiteral("/System/Library/Frameworks/CoreServices.framework/Frameworks/LaunchServices.framework/Support/lsregister -kill -r -domain local -domain system -domain user"), false },
        { QStringLiteral("font"), L("Limpar cache de fontes"), L("Fontes corrompidas (reinicie depois)"), Symbols::name("textformat"),
          QStringLiteral("atsutil databases -remove"), true },
        { QStringLiteral("ql"), L("Redefinir Quick Look"), L("Miniaturas e pré-visualizações"), Symbols::name("eye"),
          QStringLiteral("qlmanage -r; qlmanage -r cache"), false },
        { QStringLiteral("dock"), L("Reiniciar Dock e Finder"), L("Destrava a interface"), Symbols::name("dock.rectangle"),
          QStringLiteral("killall Dock; killall Finder"), false },
    };
    // clang-format on
}

QList<MaintTask> forHost(const QList<MaintTask>& tasks, Platform::Host host, const Platform::PathProbe& exists)
{
    QList<MaintTask> shown;
    for (const MaintTask& task : tasks) {
        // The Mac command and rights go in as the starting point the host's form is built from.
        const std::optional<Platform::MaintenanceForm> form
            = Platform::maintenanceForm(task.id, { task.cmd, {}, task.admin }, host, exists);
        // A routine with no form on this host is left out, so no card is built for it.
        if (!form)
            continue;
        MaintTask hosted = task;
        // An empty folder leaves the command as it is; otherwise the folder is quoted by Shell::q
        // and joined after one space, so a folder with spaces stays one word.
        hosted.cmd = form->folder.isEmpty() ? form->command : form->command + u' ' + Shell::q(form->folder);
        // The rights come from the form, so the padlock and the administrator script follow the
        // host rather than the table.
        hosted.admin = form->admin;
        shown << hosted;
    }
    return shown;
}

// Only "ram" and "dns" are ticked, and only if shown; if neither is shown the set is empty and the
// page's run button starts disabled.
QSet<QString> firstSelection(const QList<MaintTask>& shown)
{
    QSet<QString> ticked;
    for (const MaintTask& task : shown) {
        if (task.id == QLatin1String("ram") || task.id == QLatin1String("dns"))
            ticked.insert(task.id);
    }
    return ticked;
}

} // namespace MaintTasks
