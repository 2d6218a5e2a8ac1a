// Page switch time: from setting the store's section to the main window (1080 × 700,
// offscreen) painted whole with the new page, the median of 50 switches to each page, each
// from the page before it. The reference is a painting of the same window without a switch,
// in the same run. The window is painted into an image of its size, as its backing store
// would be.

#include "bench/support/BenchApp.h"
#include "bench/support/Goal.h"

#include "core/AppSection.h"
#include "screens/App.h"
#include "screens/CrossFade.h"
#include "screens/RootView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWindow>

#include <cstdio>
#include <vector>

namespace {

constexpr int switches = 50;

// Lets the old page go and the cross-fade end, outside the measurement.
void settle(RootView* window)
{
    delete CrossFade::over(window->pageHost());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    const BenchApp application(argc, argv);
    App app(false);
    app.openMain();
    RootView* window = app.mainWindow();
    // Painting starts once the window is on screen.
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    AppState& state = app.state();

    QImage frame(window->size(), QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] { window->render(&frame); };
    std::vector<double> reference;
    for (int i = 0; i < switches; ++i) {
        QElapsedTimer timer;
        timer.start();
        paint();
        reference.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("Section set to new page painted, median of %d switches per page (painting alone %.2f ms)\n", switches,
        Bench::median(reference));

    const auto& sections = AppSections::allCases;
    for (size_t s = 0; s < sections.size(); ++s) {
        const AppSection target = sections[s];
        const AppSection from = sections[(s + sections.size() - 1) % sections.size()];
        std::vector<double> ms;
        for (int i = 0; i < switches; ++i) {
            state.setSection(from);
            settle(window);
            QElapsedTimer timer;
            timer.start();
            state.setSection(target);
            paint();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const QByteArray what = "goal page switch to " + AppSections::rawValue(target).toLatin1();
        Bench::goal(what.constData(), Bench::median(ms), "<=", 50, " ms", 2);
    }
    return 0;
}
