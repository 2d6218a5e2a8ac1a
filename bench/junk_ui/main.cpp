// The junk road's interface under load, offscreen, in a window the size of the junk page in the
// app's window, painted into the window's backing store as the window system asks for it:
// opening a card of 20,000 items to the page's first frame with it open (median of 10 runs),
// the slowest frame of its fade-in, the page scrolled through it one viewport at a time, and the
// process's peak resident memory that opening it added; a tap on that card's box to the page
// repainted; one sampler poll applied to the overview page (median of 50 runs each). The
// references, in the same run: the page painted alone, and a bare sampler's poll that nothing
// shows.

#include "bench/support/BenchApp.h"
#include "bench/support/Goal.h"
#include "tests/support/ManyJunkItems.h"

#include "core/AppState.h"
#include "core/JunkGroup.h"
#include "design/components/CheckBox.h"
#include "design/dress/Appear.h"
#include "screens/junk/JunkGroupCard.h"
#include "screens/junk/JunkGroupHeader.h"
#include "screens/junk/JunkView.h"
#include "screens/overview/OverviewView.h"
#include "telemetry/SystemMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 50;
// Opening builds a list of 20,000 rows: fewer runs, so that the benchmark stays short.
constexpr int openRuns = 10;
constexpr int items = 20000;
const QString groupId = QStringLiteral("dev");

// Milliseconds of `work`, each run after `before` (not measured), median of `count` runs.
double measure(const std::function<void()>& before, const std::function<void()>& work, int count = runs)
{
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        before();
        QElapsedTimer timer;
        timer.start();
        work();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Bench::median(ms);
}

void waitExposed(QWidget* widget)
{
    widget->show();
    while (!widget->windowHandle() || !widget->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

// The window's next frame as the window system asks for it: pending layouts done (a scroll view
// sizes its content, then its bars), then what is dirty painted into the backing store.
void frame()
{
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// The whole window painted afresh into its backing store.
void wholeFrame(QWidget* window)
{
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
}

// The slowest frame of a card's fade-in, in milliseconds: the event loop turned until the
// fade is over, each turn timed (a turn paints whatever the fade's last step made dirty).
double slowestFadeFrame(const JunkGroupCard* card)
{
    double slowest = 0;
    while (card->body()->graphicsEffect()) {
        QElapsedTimer timer;
        timer.start();
        frame();
        slowest = std::max(slowest, double(timer.nsecsElapsed()) / 1e6);
    }
    return slowest;
}

} // namespace

int main(int argc, char** argv)
{
    const BenchApp application(argc, argv);
    AppState st;
    const QList<JunkGroup> result { ManyJunkItems::group(groupId, items) };

    JunkView junk(st);
    junk.resize(856, 700);
    waitExposed(&junk);
    // The cards' entrances at their end, as the user sees the page once they have played.
    const auto freshResult = [&] {
        st.setJunkScanned(false);
        st.setJunkGroups(result);
        st.setJunkScanned(true);
        QCoreApplication::processEvents();
        for (Appear* appear : junk.findChildren<Appear*>())
            appear->setProgress(1);
        wholeFrame(&junk);
    };
    freshResult();
    const double pageAlone = measure([] {}, [&] { wholeFrame(&junk); });
    const double peakBefore = Bench::peakResidentMiB();
    // The list fades in from clear; the first frame is the one right after the tap, the fade's
    // frames follow it.
    std::vector<double> opens, fadeFrames;
    for (int i = 0; i < openRuns; ++i) {
        if (i > 0)
            freshResult();
        JunkGroupCard* card = junk.card(groupId);
        QElapsedTimer timer;
        timer.start();
        card->toggleOpen();
        wholeFrame(&junk);
        opens.push_back(double(timer.nsecsElapsed()) / 1e6);
        fadeFrames.push_back(slowestFadeFrame(card));
    }
    const double open = Bench::median(opens);
    JunkGroupCard* card = junk.card(groupId);
    if (!card->open()) {
        card->toggleOpen();
        slowestFadeFrame(card);
    }
    wholeFrame(&junk);
    QScrollBar* bar = junk.scroll()->verticalScrollBar();
    int step = 0;
    const double scroll = measure([] {},
        [&] {
            bar->setValue(++step * junk.scroll()->viewport()->height());
            frame();
        });
    const double peakAfter = Bench::peakResidentMiB();
    bar->setValue(0);
    wholeFrame(&junk);
    const double tap = measure([] { QCoreApplication::processEvents(); },
        [&] {
            junk.card(groupId)->header()->box()->click();
            frame();
        });

    OverviewView overview(st);
    overview.resize(856, 700);
    waitExposed(&overview);
    SystemMonitor bare;
    const double barePoll = measure([] {}, [&] { bare.refresh(); });
    const double poll = measure([] {}, [&] { overview.monitor().refresh(); });

    std::printf("Junk page %d x %d, a group of %d items (the card %d points tall when open); median of %d runs\n",
        junk.width(), junk.height(), items, card->height(), runs);
    std::printf("reference: the page painted alone %s ms; a poll that nothing shows %s ms\n",
        Bench::fixed(pageAlone, 2).constData(), Bench::fixed(barePoll, 3).constData());
    std::printf("peak resident memory: %s MiB before the card was first opened, %s MiB after, %s MiB at the end\n",
        Bench::fixed(peakBefore, 1).constData(), Bench::fixed(peakAfter, 1).constData(),
        Bench::fixed(Bench::peakResidentMiB(), 1).constData());
    Bench::goal("goal card of 20000 items opened to its first frame", open, "<=", 100, " ms", 2);
    Bench::goal("goal slowest frame of its fade-in", Bench::median(fadeFrames), "<=", 16, " ms", 2);
    Bench::goal("goal page scrolled through the open card one viewport, a frame", scroll, "<=", 16, " ms", 2);
    Bench::goal("goal peak resident memory added by opening and scrolling the card", peakAfter - peakBefore, "<=", 50,
        " MiB", 1);
    Bench::goal("goal group box tap to the page repainted", tap, "<=", 16, " ms", 2);
    Bench::goal("goal one sampler poll applied to the overview", poll, "<=", 2, " ms", 3);
    return 0;
}
