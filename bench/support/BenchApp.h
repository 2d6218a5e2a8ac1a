#pragma once

#include <QApplication>
#include <QTemporaryDir>

// The application of an in-process benchmark of the interface: offscreen unless the caller
// chose a platform, with a home of its own (and the XDG folders unset, so they follow it) so
// that the app reads and writes nothing of the user's, its network probes kept on this
// machine (LocalProbes), and the app's look applied. Made
// once, first thing in main(), on the thread that runs the benchmark; it changes this
// process's environment.
class BenchApp {
public:
    BenchApp(int& argc, char** argv);

private:
    // Points this process at a fresh home; made before the application, which reads it.
    class PrivateHome {
    public:
        PrivateHome();

    private:
        QTemporaryDir m_home;
    };

    PrivateHome m_home;
    QApplication m_application;
};
