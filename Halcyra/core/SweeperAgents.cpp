// The startup items: the jobs of the folders the host starts agents and daemons from.
#include "core/Sweeper.h"

#include "core/DesktopEntry.h"
#include "core/FS.h"
#include "core/JobFile.h"
#include "core/L.h"
#include "core/PathNames.h"
#include "core/PropertyList.h"
#include "core/ServiceUnit.h"
#include "platform/PathCodec.h"
#include "platform/StartupFolders.h"

#include <sys/stat.h>

namespace Sweeper {
namespace {

using Platform::StartupFormat;
using Platform::StartupScope;

const QString noProgram = QStringLiteral("—");

// What a job's file says: its label (nothing for the file's own name) and its program.
struct Job {
    std::optional<QString> label;
    QString program = noProgram;
};

// "Program" when it is a text, else the first of "ProgramArguments" when that is a
// non-empty array of texts.
QString programOf(const QVariantMap& job)
{
    if (const auto program = PropertyList::text(job, QStringLiteral("Program")))
        return *program;
    const QVariant arguments = job.value(QStringLiteral("ProgramArguments"));
    if (arguments.typeId() != QMetaType::QVariantList)
        return noProgram;
    const QVariantList list = arguments.toList();
    const bool allTexts = std::all_of(
        list.cbegin(), list.cend(), [](const QVariant& item) { return item.typeId() == QMetaType::QString; });
    return !list.isEmpty() && allTexts ? list.first().toString() : noProgram;
}

Job launchdJob(const QString& path)
{
    const auto job = PropertyList::readDictionary(path);
    if (!job)
        return {};
    return { PropertyList::text(*job, QStringLiteral("Label")), programOf(*job) };
}

Job desktopEntry(const QString& path)
{
    const auto bytes = JobFile::read(path);
    const auto entry = bytes ? DesktopEntry::parse(*bytes, DesktopEntry::locale(appLang())) : std::nullopt;
    if (!entry)
        return {};
    return { entry->name, entry->program.value_or(noProgram) };
}

// A unit is named by its file: the label is always the file's name.
Job serviceUnit(const QString& path)
{
    const auto bytes = JobFile::read(path);
    if (!bytes)
        return {};
    return { std::nullopt, ServiceUnit::program(*bytes).value_or(noProgram) };
}

Job jobOf(const QString& path, StartupFormat format)
{
    switch (format) {
    case StartupFormat::launchdJob:
        return launchdJob(path);
    case StartupFormat::desktopEntry:
        return desktopEntry(path);
    case StartupFormat::serviceUnit:
        return serviceUnit(path);
    }
    return {};
}

// A link among autostart entries or units is an alias or an enablement of a job listed
// elsewhere, not a job of its own; a launch folder's items are all taken as they are.
bool isJobFile(const QString& path, StartupFormat format)
{
    if (format == StartupFormat::launchdJob)
        return true;
    struct stat st { };
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString scopeText(StartupScope scope)
{
    switch (scope) {
    case StartupScope::user:
        return L("Usuário");
    case StartupScope::allUsers:
        return L("Todos os usuários");
    case StartupScope::system:
        return L("Sistema (daemon)");
    }
    return {};
}

} // namespace

QList<AgentItem> scanAgents(Platform::Host host)
{
    QList<AgentItem> items;
    for (const Platform::StartupFolder& folder : Platform::startupFolders(host)) {
        const QString scope = scopeText(folder.scope);
        const bool userOwned = folder.scope == StartupScope::user;
        for (const FS::Child& child : FS::children(folder.path, false)) {
            const QString name = PathNames::lastComponent(child.path);
            if (PathNames::extension(name) != folder.extension() || !isJobFile(child.path, folder.format))
                continue;
            const Job job = jobOf(child.path, folder.format);
            items.append(AgentItem(
                child.path, job.label.value_or(PathNames::withoutExtension(name)), job.program, scope, userOwned));
        }
    }
    return items;
}

} // namespace Sweeper
