// The controller behind each open connection: the emulated one when a table is named, else the
// machine's own from sysfs, else none.
#include "platform/SMCService.h"

#include "platform/SystemPaths.h"
#include "platform/linux/SMCEmulated.h"
#include "platform/linux/SMCSysfs.h"
#include "platform/linux/SMCTable.h"

#include <map>
#include <memory>
#include <mutex>

namespace Platform {

SMCSource appSMCSource()
{
    return SMCSource { qEnvironmentVariable("HALCYRA_SMC_TABLE"), false, systemRoot() };
}

bool isAppleSilicon(const SMCSource& source)
{
    const auto table = SMCEmulation::load(source);
    return table && table->appleSilicon;
}

namespace SMCService {
namespace {

std::mutex controllersLock;
std::map<std::uint32_t, std::unique_ptr<SMCController::Controller>> controllers;
std::uint32_t lastHandle = 0;

std::unique_ptr<SMCController::Controller> controllerFor(const SMCSource& source)
{
    // A named table is the choice, even one that cannot be loaded: a test or a demonstration
    // must never end up on the machine's own fans.
    if (!source.table.isEmpty())
        return SMCEmulation::open(source);
    if (source.machineRoot)
        return SMCSysfs::open(*source.machineRoot);
    return nullptr;
}

} // namespace

std::uint32_t open(const SMCSource& source)
{
    auto controller = controllerFor(source);
    if (!controller)
        return 0;
    const std::lock_guard hold(controllersLock);
    const std::uint32_t handle = ++lastHandle;
    controllers[handle] = std::move(controller);
    return handle;
}

bool call(std::uint32_t connection, const Block& input, Block& output)
{
    output.fill(0);
    const std::lock_guard hold(controllersLock);
    const auto it = controllers.find(connection);
    return it != controllers.end() && it->second->answer(input, output);
}

void close(std::uint32_t connection)
{
    const std::lock_guard hold(controllersLock);
    controllers.erase(connection);
}

} // namespace SMCService
} // namespace Platform
