// The launchd job files of the three folders launchd starts agents and daemons from.
#include "core/Sweeper.h"

#include "core/FS.h"
#include "core/L.h"
#include "core/PathNames.h"
#include "core/PropertyList.h"
#include "platform/SystemPaths.h"

namespace Sweeper {
namespace {

const QString noProgram = QStringLiteral("—");

// "Program" when it is a text, else the first of "ProgramArguments" when that is a
// non-empty array of texts.
QString programOf(const PropertyList::Dictionary& job)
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

AgentItem agentOf(const QString& path, const QString& scope, bool userOwned)
{
    const QString fallbackLabel = PathNames::withoutExtension(PathNames::lastComponent(path));
    const auto job = PropertyList::readDictionary(path);
    if (!job)
        return AgentItem(path, fallbackLabel, noProgram, scope, userOwned);
    return AgentItem(path, PropertyList::text(*job, QStringLiteral("Label")).value_or(fallbackLabel), programOf(*job),
        scope, userOwned);
}

} // namespace

QList<AgentItem> scanAgents()
{
    struct Folder {
        QString path;
        QString scope;
        bool userOwned;
    };
    const Folder folders[] = {
        { FS::home() + QStringLiteral("/Library/LaunchAgents"), L("Usuário"), true },
        { Platform::systemPath(QStringLiteral("/Library/LaunchAgents")), L("Todos os usuários"), false },
        { Platform::systemPath(QStringLiteral("/Library/LaunchDaemons")), L("Sistema (daemon)"), false },
    };
    QList<AgentItem> items;
    for (const Folder& folder : folders) {
        for (const FS::Child& child : FS::children(folder.path, false)) {
            if (PathNames::extension(PathNames::lastComponent(child.path)) == QLatin1String("plist"))
                items.append(agentOf(child.path, folder.scope, folder.userOwned));
        }
    }
    return items;
}

} // namespace Sweeper
