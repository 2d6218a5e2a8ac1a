// The startup items page with 500 items (autostart entries, the user's units, every user's and
// the system's units, all on disk, so that the page's own listing at each showing finds them
// again): from building the page to its first frame in a page-sized window, painted into its
// backing store, and the peak resident memory that added. The reference is painting the built
// page again.
#include "bench/pages_misc/PagesMisc.h"
#include "bench/support/Goal.h"

#include "core/AppState.h"
#include "platform/SystemPaths.h"
#include "screens/startup/StartupView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>

namespace StartupBench {
namespace {

constexpr int items = 500;

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// 200 autostart entries, 200 of the user's units, 50 of every user's and 50 of the system's.
void layOut()
{
    const QString config = Platform::configHome();
    for (int i = 0; i < items; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i < 200) {
            write(config + QStringLiteral("/autostart/app-%1.desktop").arg(i),
                "[Desktop Entry]\nType=Application\nName=Application number " + n + "\nName[pt]=Aplicativo número " + n
                    + "\nExec=\"/opt/Vendor " + n + "/bin/application\" --background %U\n");
            continue;
        }
        const QString folder = i < 400 ? config + QStringLiteral("/systemd/user")
            : i < 450                  ? Platform::systemPath(QStringLiteral("/etc/systemd/user"))
                                       : Platform::systemPath(QStringLiteral("/etc/systemd/system"));
        write(folder + QStringLiteral("/service-%1.service").arg(i),
            "[Unit]\nDescription=Service " + n + "\n\n[Service]\nExecStart=-/usr/local/libexec/service-" + n
                + " --serve\n\n[Install]\nWantedBy=default.target\n");
    }
}

} // namespace

void run()
{
    // The system's folders of a root of the bench's own, not of this machine.
    const QTemporaryDir system;
    qputenv("HALCYRA_SYSTEM_ROOT", QFile::encodeName(system.path()));
    layOut();
    AppState st;
    int listed = 0;
    QObject::connect(&st, &AppState::agentsChanged, &st, [&listed] { ++listed; });
    st.loadAgents();
    PagesMisc::waitFor([&] { return listed == 1; });
    if (st.agents().size() != items)
        qFatal("the scan found %d items, not %d", int(st.agents().size()), items);

    QWidget window;
    window.resize(856, 700);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    PagesMisc::waitExposed(&window);

    const double peakBefore = Bench::peakResidentMiB();
    StartupView* page = nullptr;
    int built = 0;
    const double rebuilt = PagesMisc::medianMs(
        [&] {
            // The listing the last page started at its showing lands first, outside the measure.
            PagesMisc::waitFor([&] { return listed == 1 + built; });
            delete page;
            page = nullptr;
            QCoreApplication::processEvents();
        },
        [&] {
            page = new StartupView(st, &window);
            layout->addWidget(page);
            page->show();
            ++built;
            PagesMisc::paint(&window);
        });
    const double repaint = PagesMisc::medianMs([] {}, [&] { PagesMisc::paint(&window); });
    const double peakAfter = Bench::peakResidentMiB();
    PagesMisc::waitFor([&] { return listed == 1 + built; });
    delete page;

    std::printf("Startup items page, %d items, median of %d runs (painting the built page alone %.2f ms)\n", items,
        PagesMisc::runs, repaint);
    std::printf(
        "peak resident memory: %.1f MiB before the page was first built, %.1f MiB after\n", peakBefore, peakAfter);
    Bench::goal("goal startup page rebuilt with 500 agents", rebuilt, "<=", 30, " ms", 2);
    Bench::goal("goal peak resident memory added by the startup page of 500 agents", peakAfter - peakBefore, "<=", 50,
        " MiB", 1);
}

} // namespace StartupBench
