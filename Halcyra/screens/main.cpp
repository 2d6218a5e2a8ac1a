#include "platform/LargeBlocks.h"
#include "screens/App.h"
#include "screens/AppLook.h"
#include "screens/CrashHandler.h"
#include "screens/RuntimeLog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    Platform::returnLargeBlocks();
    // The log first, so that everything the process says from here on is kept.
    RuntimeLog::start();
    CrashHandler::install();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Halcyra"));
    AppLook::apply(application);
    App app;
    app.openMain();
    return QApplication::exec();
}
