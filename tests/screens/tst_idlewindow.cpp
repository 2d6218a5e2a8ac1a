// The main window left alone: a frame of its visuals repaints only what moved, nothing runs
// while nobody can see the window, and the pages let the window's backdrop show through.
#include "tests/design/Repaints.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "design/dress/Appear.h"
#include "design/motion/AnimationClock.h"
#include "design/theme/DS.h"
#include "design/visuals/AppBackground.h"
#include "design/visuals/Starfield.h"
#include "monitor/MonitorView.h"
#include "screens/App.h"
#include "screens/CrossFade.h"
#include "screens/RootView.h"
#include "screens/overview/OverviewView.h"

#include <QApplication>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWindow>

#include <memory>

namespace {

// A moment of the clock with no shooting star in flight.
constexpr double calm = 11 * 70000000.0 + 5;

// A store whose junk scan found one group of two items.
void withJunkFound(AppState& st)
{
    JunkGroup g;
    g.id = QStringLiteral("caches");
    g.title = QStringLiteral("caches");
    g.detail = QStringLiteral("detail");
    g.symbol = QStringLiteral("trash.fill");
    g.items = { JunkItem(QStringLiteral("/nowhere/a"), QStringLiteral("a"), 4096, true),
        JunkItem(QStringLiteral("/nowhere/b"), QStringLiteral("b"), 8192, false) };
    st.setJunkGroups({ g });
    st.setJunkScanned(true);
}

// The main window on a page, on screen, its entrances and fades over and its clock frozen.
struct Shown {
    AppState st;
    std::unique_ptr<RootView> window;

    explicit Shown(AppSection section, bool junkFound = false)
    {
        AnimationClock::shared().freeze(calm);
        if (junkFound)
            withJunkFound(st);
        st.setSection(section);
        window = std::make_unique<RootView>(st);
        window->resize(App::minimumWidth, App::minimumHeight);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window did not come on screen");
        settle();
    }
    ~Shown() { AnimationClock::shared().release(); }

    // Entrances ended, fades gone, every ease (a meter's, the nebula's density) at its end,
    // the page's sampler still (it polls on the wall clock).
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (Appear* entrance : window->findChildren<Appear*>())
            entrance->setProgress(1);
        delete CrossFade::over(window->pageHost());
        delete CrossFade::over(window.get());
        for (QVariantAnimation* ease : window->findChildren<QVariantAnimation*>()) {
            if (ease->state() == QAbstractAnimation::Running && ease->loopCount() > 0)
                ease->setCurrentTime(ease->totalDuration());
        }
        if (auto* overview = qobject_cast<OverviewView*>(window->page()))
            overview->monitor().stop();
        QCoreApplication::processEvents();
    }
};

} // namespace

class IdleWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A step of the clock on a page repaints what moved and nothing else: the stars' squares,
    // and the rectangles of the visuals that tick (the sidebar's logo, the page's nebula,
    // signal line and stepper halo); the window is 756,000 pixels.
    void oneStepRepaintsWhatMoved_data()
    {
        QTest::addColumn<AppSection>("section");
        QTest::addColumn<bool>("junkFound");
        QTest::addColumn<double>("share");
        // The stars and the logo.
        QTest::newRow("a page without an animated card") << AppSection::startup << false << 0.015;
        // And the scan intro card's logo and signal line.
        QTest::newRow("large files, before a scan") << AppSection::large << false << 0.1;
        // And the scan panel: its nebula, its calm signal line and its stepper's halo.
        QTest::newRow("overview") << AppSection::overview << false << 0.3;
        // And the nebula over the header, the intro card's logo and signal line.
        QTest::newRow("junk, before a scan") << AppSection::junk << false << 0.6;
        QTest::newRow("junk results") << AppSection::junk << true << 0.6;
    }

    void oneStepRepaintsWhatMoved()
    {
        QFETCH(AppSection, section);
        QFETCH(bool, junkFound);
        QFETCH(double, share);
        Shown shown(section, junkFound);
        RootView* window = shown.window.get();
        Repaints repaints(window);
        const QRegion region = repaints.oneStep(AnimationClock::shared(), calm, 1 / 24.0);

        QRegion moved;
        for (const AnimatedWidget* visual : window->findChildren<AnimatedWidget*>()) {
            if (!visual->ticking())
                continue;
            if (const auto* backdrop = qobject_cast<const AppBackground*>(visual))
                moved += Starfield::starsDamage(backdrop->rect(), backdrop->stars());
            else
                moved += QRect(visual->mapTo(window, QPoint(0, 0)), visual->size());
        }
        QVERIFY2((region - moved).isEmpty(),
            qPrintable(QStringLiteral("repainted beyond what moved: %1 pixels").arg(Repaints::area(region - moved))));
        const double area = double(Repaints::area(region));
        const double limit = share * App::minimumWidth * App::minimumHeight;
        QVERIFY2(area <= limit, qPrintable(QStringLiteral("%1 pixels repainted, at most %2").arg(area).arg(limit)));
    }

    // Nobody sees a hidden, minimised or not yet exposed window: no frame is asked of the
    // clock and the page's sampler does not poll, until it can be seen again.
    void nothingRunsUnseen_data()
    {
        QTest::addColumn<QString>("away");
        QTest::addColumn<AppSection>("section");
        QTest::newRow("overview, window hidden") << "hide" << AppSection::overview;
        QTest::newRow("overview, window minimised") << "minimise" << AppSection::overview;
        QTest::newRow("monitor, window minimised") << "minimise" << AppSection::monitor;
        QTest::newRow("junk, window minimised") << "minimise" << AppSection::junk;
    }

    void nothingRunsUnseen()
    {
        QFETCH(QString, away);
        QFETCH(AppSection, section);
        AppState st;
        st.setSection(section);
        RootView window(st);
        window.resize(App::minimumWidth, App::minimumHeight);
        AnimationClock& clock = AnimationClock::shared();
        const auto live = [&] {
            if (auto* overview = qobject_cast<OverviewView*>(window.page()))
                return overview->monitor().polling();
            if (auto* monitor = qobject_cast<MonitorView*>(window.page()))
                return monitor->live();
            return clock.subscribers() > 0;
        };
        window.show();
        // Shown, but not on the screen until the window is exposed.
        if (!window.windowHandle()->isExposed()) {
            QCOMPARE(clock.subscribers(), 0);
            QVERIFY(!live());
        }
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(clock.subscribers() > 0);
        QVERIFY(live());

        if (away == QLatin1String("hide"))
            window.hide();
        else
            window.showMinimized();
        QTRY_COMPARE(clock.subscribers(), 0);
        QVERIFY(!live());

        if (away == QLatin1String("hide"))
            window.show();
        else
            window.showNormal();
        QTRY_VERIFY(clock.subscribers() > 0);
        QTRY_VERIFY(live());
    }

    // The pages' scrolling content is transparent: where it holds no card, the window shows
    // exactly what lies behind it (the backdrop's glow and stars, the junk page's nebula),
    // and that is not a flat DS.bg.
    void backdropShowsThroughThePage_data()
    {
        QTest::addColumn<AppSection>("section");
        QTest::addColumn<bool>("junkFound");
        QTest::newRow("overview") << AppSection::overview << false;
        QTest::newRow("junk results") << AppSection::junk << true;
    }

    void backdropShowsThroughThePage()
    {
        QFETCH(AppSection, section);
        QFETCH(bool, junkFound);
        Shown shown(section, junkFound);
        QScrollArea* scroll = shown.window->page()->findChild<QScrollArea*>();
        QVERIFY(scroll);
        // In the content's side margin, near its top.
        const QPoint point = scroll->mapTo(shown.window.get(), QPoint(10, 10));
        const QImage withPage = shown.window->grab().toImage();
        scroll->hide();
        const QImage behind = shown.window->grab().toImage();
        scroll->show();
        const QColor seen = withPage.pixelColor(point);
        QCOMPARE(seen, behind.pixelColor(point));
        QVERIFY2(seen != DS::bg(), qPrintable(seen.name()));
    }
};

HALCYRA_TEST_MAIN_WIDGETS(IdleWindowTest)
#include "tst_idlewindow.moc"
