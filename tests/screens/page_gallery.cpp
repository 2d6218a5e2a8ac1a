// The app's windows as the user sees them, rendered offscreen in the language LANGUAGE names:
// the main window on every page at 1080 × 700, its overlays and its alert, the settings
// window and the menu-bar panel, at scales 1 and 2. Fails on Qt warnings and on pictures
// that are blank or differ between two renderings.
#include "tests/core/JunkHome.h"
#include "tests/core/StartupHome.h"
#include "tests/monitor/MonFixture.h"
#include "tests/screens/LiveTabs.h"
#include "tests/support/LocalProbes.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/L.h"
#include "core/Sound.h"
#include "core/Sweeper.h"
#include "design/components/RollingNumber.h"
#include "design/components/StyledButton.h"
#include "design/dress/Appear.h"
#include "design/motion/AnimationClock.h"
#include "design/overlays/CelebrationView.h"
#include "monitor/MonProcesses.h"
#include "monitor/MonTab.h"
#include "monitor/MonitorView.h"
#include "monitor/ProcRow.h"
#include "screens/App.h"
#include "screens/AppLook.h"
#include "screens/CrossFade.h"
#include "screens/Pages.h"
#include "screens/RootView.h"
#include "screens/SectionLook.h"
#include "screens/junk/JunkGroupCard.h"
#include "screens/junk/JunkView.h"
#include "screens/overview/OverviewView.h"
#include "screens/overview/ScanPanel.h"
#include "screens/startup/AgentRows.h"
#include "screens/startup/StartupView.h"
#include "telemetry/FanControl.h"
#include "telemetry/Prefs.h"
#include "telemetry/Telemetry.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <memory>

namespace {

// A moment of the animations that every picture shows.
constexpr double frozenTime = 787000005.3;

QStringList warnings;
QtMessageHandler previous = nullptr;

// The offscreen platform says so whenever a window asks for what only a real window
// system does; those notes are about the platform, not about the app.
bool platformNote(const QString& message)
{
    return message.startsWith(QLatin1String("This plugin does not support"));
}

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !platformNote(message))
        warnings << message;
    previous(type, context, message);
}

QImage render(QWidget* widget, double scale)
{
    QImage image((QSizeF(widget->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// One colour everywhere: nothing was drawn.
bool uniform(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}

// Lays out what changed and puts every entrance and fade at its end.
void settle(QWidget* root)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (Appear* appear : root->findChildren<Appear*>())
        appear->setProgress(1);
    for (CrossFade* fade : root->findChildren<CrossFade*>())
        delete fade;
}

QString languageName()
{
    const QString language = qEnvironmentVariable("LANGUAGE");
    return language.isEmpty() ? QStringLiteral("default") : language.section(u':', 0, 0);
}

} // namespace

class PageGallery : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        previous = qInstallMessageHandler(collect);
        // The monitor page runs the app's own engine.
        LocalProbes::keep();
        AppLook::apply(*qApp);
        AnimationClock::shared().freeze(frozenTime);
        // The sidebar shows what the app has freed so far.
        Defaults::standard()->setValue(QStringLiteral("totalFreed"), QStringLiteral("12345678901"));
        m_silence = Sound::setSink([](const QString&, float) {});
        m_app = std::make_unique<App>(false);
        m_app->openMain();
        QVERIFY(QTest::qWaitForWindowExposed(m_app->mainWindow()));
        QCOMPARE(m_app->mainWindow()->size(), QSize(App::minimumWidth, App::minimumHeight));
        QCOMPARE(m_app->mainWindow()->layoutDirection(), appLayoutDirection());
        m_folder = QStringLiteral(GALLERY_DIR "/") + languageName();
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
    }

    void cleanupTestCase()
    {
        m_app.reset();
        Sound::setSink(m_silence);
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void page_data()
    {
        QTest::addColumn<AppSection>("section");
        for (const AppSection section : AppSections::allCases)
            QTest::newRow(qPrintable(AppSections::rawValue(section))) << section;
    }
    void page()
    {
        QFETCH(AppSection, section);
        m_app->state().setSection(section);
        // The monitor page's engine collects in the background: its first collection is let
        // in, and its timer stopped, so that both renderings show the same.
        if (section == AppSection::monitor)
            QVERIFY(MonFixture::freeze(Telemetry::shared(), 20000));
        shoot(QStringLiteral("page-") + AppSections::rawValue(section), m_app->mainWindow());
    }

    // The junk road on a home holding junk of every kind: the overview's scan panel and the
    // junk page before, during and after a scan, and after a scan that found nothing.
    void junkRoad()
    {
        AppState& state = m_app->state();
        JunkHome::build();
        state.setSection(AppSection::overview);
        scanShootingAtLastReport(QStringLiteral("overview-scanning"));
        QTRY_VERIFY_WITH_TIMEOUT(state.junkScanned(), 20000);
        shoot(QStringLiteral("overview-result"), m_app->mainWindow());

        state.setSection(AppSection::junk);
        auto* junk = qobject_cast<JunkView*>(m_app->mainWindow()->page());
        QVERIFY(junk);
        // The card whose items hold a name made of everything a shell could misread.
        JunkGroupCard* caches = junk->card(QStringLiteral("caches"));
        QVERIFY(caches);
        caches->toggleOpen();
        QTest::qWait(int(JunkGroupCard::fadeSeconds * 1000) + 200);
        shoot(QStringLiteral("junk-results"), m_app->mainWindow());

        state.setJunkScanned(false);
        shoot(QStringLiteral("junk-intro"), m_app->mainWindow());
        scanShootingAtLastReport(QStringLiteral("junk-scanning"));
        QTRY_VERIFY_WITH_TIMEOUT(state.junkScanned(), 20000);

        JunkHome::clear();
        state.setJunkScanned(false);
        state.scanJunk();
        QTRY_VERIFY_WITH_TIMEOUT(state.junkScanned(), 20000);
        shoot(QStringLiteral("junk-nothing"), m_app->mainWindow());
        state.setSection(AppSection::overview);
        shoot(QStringLiteral("overview-nothing"), m_app->mainWindow());
        state.setJunkScanned(false);
        shoot(QStringLiteral("overview-idle"), m_app->mainWindow());
    }

    // The monitor page's overview, network and disk tabs over two minutes and one hour, on a
    // machine with everything and on one without graphics readings, Wi-Fi or external
    // volumes: a real engine reads a fixture machine, collections stamped by the test's clock.
    void monitorTabs_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("longWindow");
        for (const bool full : { true, false }) {
            for (const bool longWindow : { false, true }) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2").arg(full ? u"machine" : u"bare", longWindow ? u"1h" : u"2min")))
                    << full << longWindow;
            }
        }
    }
    void monitorTabs()
    {
        QFETCH(bool, full);
        QFETCH(bool, longWindow);
        MonFixture::Machine machine;
        machine.gpu = machine.wifi = machine.volume = full;
        MonFixture::write(machine);
        const auto tel = MonFixture::engine(machine);
        tel->acquire(true);
        // An hour of readings every 12 s, then the last two minutes every 2 s.
        QVERIFY(MonFixture::collect(*tel, machine, 290, 12));
        QVERIFY(MonFixture::collect(*tel, machine, 60, 2));
        Defaults::standard()->setValue(QStringLiteral("monitorLong"), longWindow);
        Prefs prefs;
        // The page the root view shows, on the fixture's engine instead of the app's.
        RootView* root = m_app->mainWindow();
        m_app->state().setSection(AppSection::monitor);
        root->page()->hide();
        auto* page = new MonitorView(m_app->state(), *tel, prefs, FanControl::shared(), root->pageHost());
        root->pageHost()->layout()->addWidget(page);
        page->show();
        QVERIFY(MonFixture::freeze(*tel));
        for (const MonTab tab : { MonTab::overview, MonTab::network, MonTab::disk }) {
            prefs.setMonitorTab(MonTabs::rawValue(tab));
            shoot(QStringLiteral("monitor-%1-%2-%3")
                      .arg(MonTabs::rawValue(tab), full ? u"machine" : u"bare", longWindow ? u"1h" : u"2min"),
                root);
            if (QTest::currentTestFailed())
                break;
        }
        delete page;
        root->page()->show();
    }

    // The processes, sensors and power tabs on three machines and one without an SMC: a real
    // engine reads each machine's files and its emulated SMC table; the fan control's states
    // come from the component's files and status, and from administrator commands answered
    // here.
    void monitorLiveTabs_data()
    {
        QTest::addColumn<QString>("machine");
        for (const char* machine : { "apple-silicon-laptop.json", "intel-desktop.json", "fanless.json", "none" })
            QTest::newRow(machine) << QString::fromLatin1(machine);
    }
    void monitorLiveTabs()
    {
        QFETCH(QString, machine);
        const bool laptop = machine == QLatin1String("apple-silicon-laptop.json");
        MonFixture::Machine fixture;
        fixture.smc = machine;
        fixture.battery = machine != QLatin1String("intel-desktop.json");
        MonFixture::write(fixture);
        MonFixture::setProcesses({});
        MonFixture::setDevices(laptop ? LiveTabs::devices() : QList<BTDevice>());
        const auto tel = MonFixture::engine(fixture);
        tel->acquire(true);
        QVERIFY(MonFixture::collect(*tel, fixture, 60, 2));
        LiveTabs::Fans fans;
        Prefs& prefs = Prefs::shared();
        prefs.setMonitorLong(false);
        RootView* root = m_app->mainWindow();
        m_app->state().setSection(AppSection::monitor);
        root->page()->hide();
        auto* page = new MonitorView(m_app->state(), *tel, prefs, fans.control, root->pageHost());
        // However the test ends, the page goes before the engine and the fan control it shows.
        const std::unique_ptr<MonitorView, std::function<void(MonitorView*)>> owned(page, [root](MonitorView* p) {
            delete p;
            Prefs::shared().setMonitorTab(MonTabs::rawValue(MonTab::overview));
            root->page()->show();
        });
        root->pageHost()->layout()->addWidget(page);
        page->show();
        QVERIFY(MonFixture::freeze(*tel));
        const QString name = QStringLiteral("monitor-%1-") + QString(machine).remove(QStringLiteral(".json"));
        const auto shot = [&](const QString& what, bool bottom = false) {
            // The tab takes the engine's last publication.
            QCoreApplication::sendPostedEvents();
            settle(root);
            QScrollBar* bar = page->scrollArea()->verticalScrollBar();
            bar->setValue(bottom ? bar->maximum() : 0);
            shoot(name.arg(what), root);
        };

        prefs.setMonitorTab(MonTabs::rawValue(MonTab::sensors));
        shot(QStringLiteral("sensors"));
        if (laptop) {
            shot(QStringLiteral("sensors-install"), true);
            prefs.setSensorsDetailed(true);
            prefs.setUseFahrenheit(true);
            shot(QStringLiteral("sensors-detailed-f"));
            prefs.setSensorsDetailed(false);
            prefs.setUseFahrenheit(false);
            for (const LiveTabs::Fans::State state : LiveTabs::Fans::allStates) {
                QVERIFY(fans.show(state));
                shot(QStringLiteral("sensors-") + LiveTabs::Fans::name(state), true);
                if (QTest::currentTestFailed())
                    break;
            }
        }

        prefs.setMonitorTab(MonTabs::rawValue(MonTab::power));
        shot(QStringLiteral("power"));
        if (laptop) {
            // Charging, with earbuds: three labelled levels, one of them low.
            LiveTabs::charge(fixture);
            MonFixture::setDevices(LiveTabs::earbuds());
            tel->acquire(true);
            QVERIFY(MonFixture::collect(*tel, fixture, 1, 2));
            QVERIFY(MonFixture::freeze(*tel));
            QVERIFY(tel->snap().battery && tel->snap().battery->charging);
            QCOMPARE(tel->bluetooth(), LiveTabs::earbuds());
            shot(QStringLiteral("power-earbuds"));

            prefs.setMonitorTab(MonTabs::rawValue(MonTab::processes));
            shot(QStringLiteral("processes-empty"));
            MonFixture::setProcesses(LiveTabs::processes());
            tel->acquire(true);
            QVERIFY(MonFixture::collect(*tel, fixture, 1, 2));
            QVERIFY(MonFixture::freeze(*tel));
            prefs.setProcSortMem(false);
            shot(QStringLiteral("processes-cpu"));
            prefs.setProcSortMem(true);
            shot(QStringLiteral("processes-mem"));
            prefs.setProcSortMem(false);
            auto* processes = qobject_cast<MonProcesses*>(page->content());
            QVERIFY(processes && !processes->rows().isEmpty());
            processes->rows().first()->quitButton()->click();
            QVERIFY(processes->dialog());
            QVERIFY(QTest::qWaitForWindowExposed(processes->dialog()));
            shoot(name.arg(QStringLiteral("processes-quit")), processes->dialog());
            processes->dialog()->reject();
        }
    }

    // The startup items page listing a job of every kind and scope (the page loop above shows
    // it empty), and its question before removing one of the system's.
    void startupItems()
    {
        AppState& state = m_app->state();
        StartupHome::build();
        state.setSection(AppSection::startup);
        auto* page = qobject_cast<StartupView*>(m_app->mainWindow()->page());
        QVERIFY(page);
        QTRY_COMPARE(page->rows()->items().size(), 10);
        // The list's height reaches the scroll view through a few rounds of layout.
        QTRY_VERIFY(page->scroll()->verticalScrollBar()->maximum() > 0);
        shoot(QStringLiteral("startup-rows"), m_app->mainWindow());
        const QList<AgentItem>& items = page->rows()->items();
        const auto daemon = std::find_if(items.cbegin(), items.cend(),
            [](const AgentItem& item) { return item.url.endsWith(QStringLiteral("/job.service")); });
        QVERIFY(daemon != items.cend());
        page->askToRemove(*daemon);
        QPointer<QMessageBox> question = page->dialog();
        QVERIFY(question);
        QVERIFY(QTest::qWaitForWindowExposed(question));
        shoot(QStringLiteral("startup-question"), question);
        question->reject();
        QTRY_VERIFY(!question);
        StartupHome::clear();
        state.setSection(AppSection::overview);
    }

    void busyOverlay()
    {
        AppState& state = m_app->state();
        const QString doomed = TestEnv::writeFile(TestEnv::home() + QStringLiteral("/.cache/gallery.bin"), "x");
        state.perform({ { doomed, true, 1 } }, {});
        QVERIFY(state.busy()); // until the outcome comes back to this thread
        shoot(QStringLiteral("busy"), m_app->mainWindow());
        QTRY_VERIFY(!state.busy());
        state.setCelebrate(std::nullopt);
    }

    void celebration()
    {
        m_app->state().setCelebrate(AppState::Celebration { 4200000000, 750000000 });
        auto* view = qobject_cast<CelebrationView*>(m_app->mainWindow()->celebration());
        QVERIFY(view);
        view->setElapsed(4); // its entrance played out
        shoot(QStringLiteral("celebration"), m_app->mainWindow());
        m_app->state().setCelebrate(std::nullopt);
    }

    void alert()
    {
        AppState& state = m_app->state();
        state.setMessage(LF("%ld itens não puderam ser removidos (em uso ou protegidos pelo sistema): ", 3)
            + QStringLiteral("Cache.db, index.log, <b>x</b> & y"));
        QMessageBox* alert = m_app->mainWindow()->alert();
        QVERIFY(alert);
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        shoot(QStringLiteral("alert"), alert);
        QPointer<QMessageBox> gone = alert;
        alert->close();
        QTRY_VERIFY(!gone);
        QCOMPARE(state.message(), std::nullopt);
    }

    void settingsWindow()
    {
        m_app->openSettings();
        QVERIFY(QTest::qWaitForWindowExposed(m_app->settingsWindow()));
        shoot(QStringLiteral("settings"), m_app->settingsWindow());
        m_app->settingsWindow()->close();
    }

    void menuBarPanel()
    {
        // As the tray shows it, without a tray: the offscreen platform has none.
        const std::unique_ptr<QWidget> panel(Pages::panel(m_app->state(), m_app->actions()));
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        shoot(QStringLiteral("panel"), panel.get());
    }

private:
    // Starts a scan and shoots the window as `name` right after its last report, while the
    // groups are not yet published (that waits 0.4 s): the running total is then the scan's
    // whole and stays put for the pictures, however slowly this machine turns its event loop.
    void scanShootingAtLastReport(const QString& name)
    {
        AppState& state = m_app->state();
        QObject scope; // ends the connections with this call, whichever way it returns
        int reports = 0;
        bool shot = false;
        const int expected = 1 + 2 * int(Sweeper::rules().size());
        connect(&state, &AppState::junkCurrentChanged, &scope, [&] {
            if (++reports != expected)
                return;
            // Once the report's bytes are added too.
            QMetaObject::invokeMethod(
                &scope,
                [&] {
                    shot = true;
                    QVERIFY(state.junkScanning());
                    if (auto* overview = qobject_cast<OverviewView*>(m_app->mainWindow()->page()))
                        overview->scanPanel()->liveTotal()->setValue(double(state.junkLive()));
                    shoot(name, m_app->mainWindow());
                },
                Qt::QueuedConnection);
        });
        state.scanJunk();
        QTRY_VERIFY_WITH_TIMEOUT(shot, 20000);
    }

    // Renders `widget` at both scales, twice each after a warm-up, and keeps the pictures.
    void shoot(const QString& name, QWidget* widget)
    {
        const int before = int(warnings.size());
        settle(widget);
        for (const double scale : { 1.0, 2.0 }) {
            // Glyphs drawn while Qt's caches fill differ by a shade from cached ones.
            render(widget, scale);
            const QImage first = render(widget, scale);
            const QImage second = render(widget, scale);
            QVERIFY2(!uniform(first), qPrintable(name + QStringLiteral(" is blank")));
            QVERIFY2(first == second, qPrintable(name + QStringLiteral(" differs between two renderings")));
            QVERIFY(first.save(QStringLiteral("%1/%2@%3x.png").arg(m_folder, name).arg(int(scale))));
        }
        QVERIFY2(warnings.size() == before, qPrintable(name + QStringLiteral(": ") + warnings.mid(before).join(u'\n')));
    }

    std::unique_ptr<App> m_app;
    Sound::Sink m_silence;
    QString m_folder;
};

HALCYRA_TEST_MAIN_WIDGETS(PageGallery)
#include "page_gallery.moc"
