// halcyra-fanhelper: the root daemon that sets fan speeds on the app's behalf.
#include "fanhelper/FanHelper.h"
#include "fanhelper/HelperOptions.h"
#include "fanhelper/Log.h"

#include "platform/PathCodec.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    Log::start();
    const auto options = HelperOptions::parse(argc, argv);
    if (!options) {
        std::fputs(HelperOptions::usage, stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const HelperPaths paths = HelperPaths::under(options->root);
    // Running as root, an emulated machine's description must come from a file only root
    // controls. Without one, the machine's own controller under the same root.
    const Platform::SMCSource source { Platform::decodePath(options->smcTable), ::geteuid() == 0,
        Platform::decodePath(paths.root) };
    FanHelper helper(paths, source);
    if (const auto failed = helper.start())
        return *failed;
    return QCoreApplication::exec();
}
