#include "bench/pages_misc/PagesMisc.h"

#include "bench/support/Goal.h"

#include "design/dress/Appear.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace PagesMisc {

double medianMs(const std::function<void()>& before, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        before();
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Bench::median(ms);
}

void waitExposed(QWidget* window)
{
    window->show();
    waitFor([window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    QCoreApplication::processEvents();
}

void paint(QWidget* window)
{
    // A layout may ask for another (a scroll view sizes its content, then its bars): all of
    // them run before the frame, as the event loop runs them before it paints.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (Appear* appear : window->findChildren<Appear*>())
        appear->setProgress(1);
    // A window just shown is painted once the platform has put it on screen.
    waitFor([window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
    window->repaint();
}

void waitFor(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace PagesMisc
