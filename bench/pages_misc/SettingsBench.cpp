// The settings window, as the app opens it (a new window with both tabs, the nine alert rules
// on the alerts tab): from the request to its first frame. The reference is painting the open
// window again.
#include "bench/pages_misc/PagesMisc.h"
#include "bench/support/Goal.h"

#include "screens/App.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace SettingsBench {

void run()
{
    App app(false);
    // The start block (alert engine, fan control) runs once, before the first measure.
    QCoreApplication::processEvents();
    const double opened = PagesMisc::medianMs(
        [&] {
            if (QPointer<QWidget> open = app.settingsWindow()) {
                open->close();
                PagesMisc::waitFor([&] {
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return open.isNull();
                });
            }
        },
        [&] {
            app.openSettings();
            PagesMisc::paint(app.settingsWindow());
        });
    QWidget* window = app.settingsWindow();
    PagesMisc::waitExposed(window);
    const double repaint = PagesMisc::medianMs([] {}, [&] { PagesMisc::paint(window); });
    window->close();

    std::printf(
        "Settings window, median of %d runs (painting the open window alone %.2f ms)\n", PagesMisc::runs, repaint);
    Bench::goal("goal settings window opened to its first frame", opened, "<=", 60, " ms", 2);
}

} // namespace SettingsBench
