// The long lists of the large-files and disk-space pages under load, offscreen, the median of
// 50 runs each, against a bare QListView of the same rows (their names, one line each) in the
// same run: a folder of 10,000 children listed to the page's first frame; a batch of 10,000
// sizes applied and repainted; the list scrolled by one viewport and repainted; one tick among
// 1,500 large files, with the region it repaints; and the process's peak resident memory each
// page added. Frames are painted into the window's backing store.
#include "bench/support/BenchApp.h"
#include "bench/support/Goal.h"
#include "tests/core/HeldPool.h"

#include "core/AppState.h"
#include "core/SpaceModel.h"
#include "screens/PaintedList.h"
#include "screens/large/LargeFilesModel.h"
#include "screens/large/LargeFilesView.h"
#include "screens/space/SpaceView.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int runs = 50;
constexpr int children = 10'000;
constexpr int largeFiles = 1'500;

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

void waitExposed(QWidget* widget)
{
    widget->show();
    while (!widget->windowHandle() || !widget->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
}

// The window's next frame: pending layouts done (a scroll view sizes its content, then its
// bars), then painted whole into its backing store.
void paint(QWidget* window)
{
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
}

// What is pending painted, as the window system's next frame asks for it: only the regions
// marked dirty.
void repaint()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// A folder of `count` empty files.
QStringList makeFolder(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("child-%1.dat").arg(i, 5, 10, QLatin1Char('0'));
        QFile file(folder + u'/' + name);
        if (file.open(QIODevice::WriteOnly))
            file.close();
        names << name;
    }
    return names;
}

// Counts the rows a viewport paints.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* viewport) { viewport->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    const BenchApp application(argc, argv);
    QTemporaryDir scratch;
    const QString folder = scratch.path() + QStringLiteral("/folder");
    const QStringList names = makeFolder(folder, children);

    // The references: a bare list of the same names.
    QStringListModel bareModel;
    QListView bare;
    bare.setUniformItemSizes(true);
    bare.resize(250, 360);
    waitExposed(&bare);
    const double bareFirst = measure([&] { bare.setModel(nullptr); },
        [&] {
            bareModel.setStringList(names);
            bare.setModel(&bareModel);
            paint(&bare);
        });
    const double bareAll = measure([] {},
        [&] {
            bare.viewport()->update();
            repaint();
        });
    int bareStep = 0;
    const double bareScroll = measure([] {},
        [&] {
            QScrollBar* bar = bare.verticalScrollBar();
            bar->setValue((++bareStep % 20) * bare.viewport()->height());
            repaint();
        });

    // The disk-space page, its first folder opened and measured before the runs begin.
    const double peakBeforeSpace = Bench::peakResidentMiB();
    AppState st;
    SpaceView space(st);
    space.resize(1080 - 224, 700);
    waitExposed(&space);
    SpaceModel& m = space.model();
    const auto loaded = [&m] {
        while (m.loading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    };
    loaded();
    const double listed = measure(
        [&] {
            m.open(QDir::homePath(), false);
            loaded();
            paint(&space);
        },
        [&] {
            m.open(folder, false);
            paint(&space);
        });

    // One batch of every size, while the walkers are held so that none arrives by itself.
    SpaceModel::Results sizes;
    for (const QString& name : names)
        sizes.append({ folder + u'/' + name, 4096 });
    double batch = 0;
    {
        HeldPool held;
        batch = measure(
            [&] {
                m.open(folder, false);
                repaint();
            },
            [&] {
                m.apply(sizes, m.token());
                repaint();
            });
        m.open(QDir::homePath(), false); // the held measuring stops
    }
    loaded();
    m.open(folder, false);
    loaded();
    repaint();
    PaintedList* list = space.list();
    int step = 0;
    const double scroll = measure([] {},
        [&] {
            list->verticalScrollBar()->setValue((++step % 20) * list->viewport()->height());
            repaint();
        });

    const double peakAfterSpace = Bench::peakResidentMiB();

    // A scan's result of 1,500 large files; a tick of one of them.
    LargeFilesView large(st);
    large.resize(1080 - 224, 700);
    waitExposed(&large);
    st.scanLarge();
    while (!st.largeScanned() || st.largeScanning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    AppState::LargeFiles files;
    for (int i = 0; i < largeFiles; ++i)
        files.append(LargeFile(QStringLiteral("/nowhere/Films/clip-%1.mov").arg(i), 6'000'000'000 - i,
            QDateTime::currentDateTimeUtc(), false));
    st.setLargeFiles(files);
    repaint();
    QCoreApplication::processEvents();
    PaintCounter counter(large.list()->viewport());
    const QRect row
        = large.list()->visualRect(large.model()->index(2, 0)).intersected(large.list()->viewport()->rect());
    bool on = false;
    int rowOnly = 0; // runs whose repaint of the list was that row and nothing else
    const double tick = measure(
        [&] {
            repaint();
            counter.painted = QRegion();
        },
        [&] {
            on = !on;
            st.setLargeSelected(files.at(2).id, on);
            repaint();
            if (counter.painted == QRegion(row))
                ++rowOnly;
        });

    const double peakAfterLarge = Bench::peakResidentMiB();

    std::printf("Pages %d x %d; folder of %d children, %d large files; median of %d runs\n", space.width(),
        space.height(), children, largeFiles, runs);
    std::printf("reference, a bare QListView of the same rows: set and first frame %s ms; every row repainted "
                "%s ms; one viewport scrolled %s ms\n",
        Bench::fixed(bareFirst, 2).constData(), Bench::fixed(bareAll, 3).constData(),
        Bench::fixed(bareScroll, 3).constData());
    std::printf("a tick repainted its row only in %d of %d runs (its row %d x %d at %d, %d)\n", rowOnly, runs,
        row.width(), row.height(), row.x(), row.y());
    std::printf("peak resident memory: %s MiB before the disk-space page, %s MiB after it, %s MiB after the large "
                "files page\n",
        Bench::fixed(peakBeforeSpace, 1).constData(), Bench::fixed(peakAfterSpace, 1).constData(),
        Bench::fixed(peakAfterLarge, 1).constData());
    Bench::goal("goal folder of 10000 children listed to its first frame", listed, "<=", 30, " ms", 2);
    Bench::goal("goal batch of 10000 sizes applied and repainted", batch, "<=", 16, " ms", 2);
    Bench::goal("goal list scrolled one viewport, a frame", scroll, "<=", 8, " ms", 3);
    Bench::goal("goal one tick among 1500 large files repainted", rowOnly * 2 > runs ? tick : 1e9, "<=", 1, " ms", 3);
    Bench::goal("goal peak resident memory added by the disk-space page of 10000 children",
        peakAfterSpace - peakBeforeSpace, "<=", 50, " MiB", 1);
    Bench::goal("goal peak resident memory added by the large files page of 1500 files",
        peakAfterLarge - peakAfterSpace, "<=", 50, " MiB", 1);
    return 0;
}
