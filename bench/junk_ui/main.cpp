// The junk road's interface under load, offscreen, the median of 50 runs each: opening a
// card of 20,000 items to the page's first frame with it open; a tap on that card's box to
// the page repainted; one sampler poll applied to the overview page. The references, in the
// same run: the page painted alone, and a bare sampler's poll that nothing shows.

#include "bench/support/BenchApp.h"
#include "bench/support/Goal.h"

#include "core/AppState.h"
#include "core/JunkGroup.h"
#include "design/components/CheckBox.h"
#include "screens/junk/JunkGroupCard.h"
#include "screens/junk/JunkGroupHeader.h"
#include "screens/junk/JunkView.h"
#include "screens/overview/OverviewView.h"
#include "telemetry/SystemMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 50;
constexpr int items = 20000;
const QString groupId = QStringLiteral("dev");

// Milliseconds of `work`, each run after `before` (not measured), median of `runs`.
double measure(const std::function<void()>& before, const std::function<void()>& work)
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

// A scan's result with one group of many small items, as the children of ~/.cache give.
QList<JunkGroup> manyItems()
{
    JunkGroup group;
    group.id = groupId;
    group.title = QStringLiteral("Cache de ferramentas (~/.cache)");
    group.detail = QStringLiteral("~/.cache");
    group.symbol = QStringLiteral("terminal");
    group.items.reserve(items);
    for (int i = 0; i < items; ++i) {
        const QString name = QStringLiteral("entry-%1").arg(i);
        group.items.append(JunkItem(QStringLiteral("/nonexistent/.cache/") + name, name, 4096 + i, true));
    }
    return { group };
}

void waitExposed(QWidget* widget)
{
    widget->show();
    while (!widget->windowHandle() || !widget->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

// The window's next frame: pending layouts done, then painted whole into an image of its
// size, as its backing store would be.
void paint(QWidget* window, QImage& frame)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->render(&frame);
}

} // namespace

int main(int argc, char** argv)
{
    const BenchApp application(argc, argv);
    AppState st;
    const QList<JunkGroup> result = manyItems();

    JunkView junk(st);
    junk.resize(856, 700);
    waitExposed(&junk);
    QImage frame(junk.size(), QImage::Format_ARGB32_Premultiplied);
    const auto freshResult = [&] {
        st.setJunkScanned(false);
        st.setJunkGroups(result);
        st.setJunkScanned(true);
        QCoreApplication::processEvents();
        paint(&junk, frame);
    };
    freshResult();
    const double pageAlone = measure([] {}, [&] { paint(&junk, frame); });
    // The list fades in from clear, so its rows are painted on their own as well: the frame
    // counted is one that shows them. The list is as tall as all its rows and the page scrolls
    // it, so what is painted is the part of it in view.
    QImage rows;
    const double open = measure(freshResult, [&] {
        JunkGroupCard* card = junk.card(groupId);
        card->toggleOpen();
        paint(&junk, frame);
        QWidget* list = card->paintedList()->viewport();
        const QRegion inView = list->visibleRegion();
        if (rows.size() != inView.boundingRect().size())
            rows = QImage(inView.boundingRect().size(), QImage::Format_ARGB32_Premultiplied);
        list->render(&rows, QPoint(), inView);
    });
    if (!junk.card(groupId)->open())
        junk.card(groupId)->toggleOpen();
    paint(&junk, frame);
    const double tap = measure([] { QCoreApplication::processEvents(); },
        [&] {
            junk.card(groupId)->header()->box()->click();
            paint(&junk, frame);
        });

    OverviewView overview(st);
    overview.resize(856, 700);
    waitExposed(&overview);
    SystemMonitor bare;
    const double barePoll = measure([] {}, [&] { bare.refresh(); });
    const double poll = measure([] {}, [&] { overview.monitor().refresh(); });

    std::printf(
        "Junk page %d x %d, a group of %d items; median of %d runs\n", junk.width(), junk.height(), items, runs);
    std::printf("reference: the page painted alone %s ms; a poll that nothing shows %s ms\n",
        Bench::fixed(pageAlone, 2).constData(), Bench::fixed(barePoll, 3).constData());
    Bench::goal("goal card of 20000 items opened to its first frame", open, "<=", 50, " ms", 2);
    Bench::goal("goal group box tap to the page repainted", tap, "<=", 16, " ms", 2);
    Bench::goal("goal one sampler poll applied to the overview", poll, "<=", 2, " ms", 3);
    return 0;
}
