/*
 * Sets up the benchmark application; the header declares the private home before the QApplication,
 * so the changed environment is in place before the application starts.
 */
#include "bench/support/BenchApp.h"

#include "screens/AppLook.h"
#include "tests/support/LocalProbes.h"

#include <QFile>

BenchApp::PrivateHome::PrivateHome()
{
    // A platform the caller chose is kept; offscreen only fills an empty one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(m_home.path()));
    for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
        qunsetenv(variable);
    LocalProbes::keep();
}

BenchApp::BenchApp(int& argc, char** argv)
    : m_application(argc, argv)
{
    AppLook::apply(m_application);
}
