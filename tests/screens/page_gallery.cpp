// The app's windows as the user sees them, rendered offscreen in the language LANGUAGE names:
// the main window on every page at 1080 × 700, its overlays and its alert, the settings
// window and the menu-bar panel, at scales 1 and 2. Fails on Qt warnings and on pictures
// that are blank or differ between two renderings.
#include "tests/core/AppFixtures.h"
#include "tests/core/HeldPool.h"
#include "tests/core/JunkHome.h"
#include "tests/core/StartupHome.h"
#include "tests/monitor/MonFixture.h"
#include "tests/monitor/PanelFixture.h"
#include "tests/screens/LiveTabs.h"
#include "tests/screens/MaintShells.h"
#include "tests/support/LocalProbes.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/Cleaner.h"
#include "core/Defaults.h"
#include "core/L.h"
#include "core/Sound.h"
#include "core/SpaceModel.h"
#include "core/Sweeper.h"
#include "design/components/RollingNumber.h"
#include "design/components/StyledButton.h"
#include "design/components/Switch.h"
#include "design/dress/Appear.h"
#include "design/motion/AnimationClock.h"
#include "design/overlays/CelebrationView.h"
#include "monitor/MenuBarPanel.h"
#include "monitor/MonProcesses.h"
#include "monitor/MonTab.h"
#include "monitor/MonitorView.h"
#include "monitor/ProcRow.h"
#include "monitor/TelemetryRow.h"
#include "platform/LoginItem.h"
#include "platform/Process.h"
#include "screens/App.h"
#include "screens/AppLook.h"
#include "screens/CrossFade.h"
#include "screens/Pages.h"
#include "screens/PaintedList.h"
#include "screens/RootView.h"
#include "screens/SectionLook.h"
#include "screens/apps/SearchField.h"
#include "screens/apps/UninstallerView.h"
#include "screens/junk/JunkGroupCard.h"
#include "screens/junk/JunkView.h"
#include "screens/large/LargeFilesView.h"
#include "screens/overview/OverviewView.h"
#include "screens/overview/ScanPanel.h"
#include "screens/settings/GeneralSettings.h"
#include "screens/settings/SettingsView.h"
#include "screens/space/SpaceEntriesModel.h"
#include "screens/space/SpaceEntryDelegate.h"
#include "screens/space/SpaceView.h"
#include "screens/startup/AgentRows.h"
#include "screens/startup/StartupView.h"
#include "screens/tools/MaintRunner.h"
#include "screens/tools/ToolsView.h"
#include "telemetry/AlertEngine.h"
#include "telemetry/FanControl.h"
#include "telemetry/Prefs.h"
#include "telemetry/Telemetry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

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

    // The large-files page before, during and after a scan of files from 150 MB to 6 GB, in
    // both orders (the access dates are the gallery's own, so the pictures keep still).
    void largeFiles()
    {
        AppState& state = m_app->state();
        const QStringList names { "Backups/disk.img", "Films/Rock & Roll (live).mkv", "Films/trip.mov",
            "Projetos/" + JunkHome::hostileName() + ".zip" };
        const qint64 sizes[] = { 6'000'000'000, 2'000'000'000, 900'000'000, 150'000'000 };
        for (qsizetype i = 0; i < names.size(); ++i)
            AppFixtures::sparse(AppFixtures::home(names[i]), sizes[i]);
        state.setLargeMin(100'000'000);
        state.setSection(AppSection::large);
        shoot(QStringLiteral("large-intro"), m_app->mainWindow());
        state.scanLarge();
        shoot(QStringLiteral("large-scanning"), m_app->mainWindow());
        QTRY_VERIFY_WITH_TIMEOUT(state.largeScanned() && !state.largeScanning(), 20000);
        AppState::LargeFiles files = state.largeFiles();
        const qint64 days[] = { 400, 3, 3, -1 };
        for (qsizetype i = 0; i < files.size() && i < 4; ++i) {
            files[i].accessed = days[i] < 0
                ? std::nullopt
                : std::optional(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addDays(-days[i]));
            files[i].selected = i == 1;
        }
        state.setLargeFiles(files);
        auto* page = qobject_cast<LargeFilesView*>(m_app->mainWindow()->page());
        QVERIFY(page);
        shoot(QStringLiteral("large-largest"), m_app->mainWindow());
        page->setSortByAge(true);
        shoot(QStringLiteral("large-oldest"), m_app->mainWindow());
        for (const QString& name : names)
            TestEnv::removeTree(AppFixtures::home(name.section(u'/', 0, 0)));
    }

    // The disk-space page at home, in a deep folder with hostile names, there with a folder
    // ticked by a click on its box, at "/" just opened, and in a folder whose sizes are all
    // still to come.
    void diskSpace()
    {
        AppState& state = m_app->state();
        const QString deep = AppFixtures::home(QStringLiteral("Projetos/Rock & Roll/site/assets/img/raw"));
        TestEnv::writeFile(deep + QStringLiteral("/capa.psd"), QByteArray(900'000, 'p'));
        TestEnv::writeFile(deep + u'/' + JunkHome::hostileName(), QByteArray(300'000, 'h'));
        for (int i = 0; i < 14; ++i)
            TestEnv::writeFile(deep + QStringLiteral("/foto-%1.jpg").arg(i), QByteArray(20'000 * (i + 1), 'j'));
        TestEnv::writeFile(deep + QStringLiteral("/Rascunhos/a.txt"), QByteArray(120'000, 't'));
        state.setSection(AppSection::orbitMap);
        auto* page = qobject_cast<SpaceView*>(m_app->mainWindow()->page());
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->model().loading(), 20000);
        shoot(QStringLiteral("space-home"), m_app->mainWindow());
        page->openFolder(deep);
        QTRY_VERIFY_WITH_TIMEOUT(!page->model().loading(), 20000);
        page->model().toggle(page->model().entries().at(1));
        shoot(QStringLiteral("space-deep"), m_app->mainWindow());
        page->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!page->model().loading(), 20000);
        settle(m_app->mainWindow());
        const QString drafts = deep + QStringLiteral("/Rascunhos");
        const QModelIndex draftsRow = page->entries()->index(page->entries()->rowOf(drafts));
        QVERIFY(draftsRow.isValid());
        PaintedList* list = page->list();
        list->scrollTo(draftsRow);
        const bool rightToLeft = list->layoutDirection() == Qt::RightToLeft;
        const QPointF box
            = SpaceEntryDelegate::parts(QRectF(list->visualRect(draftsRow)), 40, rightToLeft).box.center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.toPoint());
        QCOMPARE(page->model().current(), deep);
        QCOMPARE(page->model().selected(), QSet<QString> { drafts });
        shoot(QStringLiteral("space-folder-ticked"), m_app->mainWindow());
        {
            HeldPool held; // every size still to come, as the pictures are taken
            page->openFolder(deep.section(u'/', 0, -2));
            shoot(QStringLiteral("space-loading"), m_app->mainWindow());
            page->openWholeDisk();
            shoot(QStringLiteral("space-root"), m_app->mainWindow());
            page->openHome(); // the whole disk's measuring stops
        }
        QTRY_VERIFY_WITH_TIMEOUT(!page->model().loading(), 20000);
        TestEnv::removeTree(AppFixtures::home(QStringLiteral("Projetos")));
    }

    // The uninstaller with no app chosen, while the chosen app's leftovers are searched, with
    // them listed, and with a search typed.
    void uninstaller()
    {
        AppState& state = m_app->state();
        const QString editor = AppFixtures::bundle(AppFixtures::sys("/Applications/Acme Editor.app"),
            AppFixtures::appInfo(QStringLiteral("com.acme.editor"), QStringLiteral("2.1.0")));
        AppFixtures::bundle(AppFixtures::sys("/Applications/Rock & Roll Studio.app"),
            AppFixtures::appInfo(QStringLiteral("fm.rock.studio"), QStringLiteral("12")), AppFixtures::Format::Binary);
        AppFixtures::bundle(
            AppFixtures::sys("/Applications/Viewer.app"), AppFixtures::appInfo(QStringLiteral("org.example.viewer")));
        for (const char* folder : { "Application Support", "Caches", "Logs" })
            TestEnv::writeFile(
                AppFixtures::home(QStringLiteral("Library/%1/com.acme.editor/data").arg(QLatin1String(folder))),
                QByteArray(70'000, 'x'));
        TestEnv::writeFile(AppFixtures::home(QStringLiteral("Library/Preferences/com.acme.editor.plist")), "p");
        state.setSection(AppSection::uninstaller);
        QTRY_COMPARE_WITH_TIMEOUT(state.appSizes().size(), 3, 20000);
        shoot(QStringLiteral("apps-none"), m_app->mainWindow());
        state.selectApp(editor);
        shoot(QStringLiteral("apps-searching"), m_app->mainWindow());
        QTRY_VERIFY_WITH_TIMEOUT(!state.appLoading(), 20000);
        state.setAppFileSelected(state.appFiles().at(2).id, false);
        shoot(QStringLiteral("apps-chosen"), m_app->mainWindow());
        auto* page = qobject_cast<UninstallerView*>(m_app->mainWindow()->page());
        QVERIFY(page);
        page->search()->edit()->setText(QStringLiteral("ROCK"));
        shoot(QStringLiteral("apps-search"), m_app->mainWindow());
        state.selectApp(std::nullopt);
        AppFixtures::clear();
        state.setSection(AppSection::overview);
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
        state.setSection(AppSection::startup);
        QCOMPARE(state.agents().size(), 0);
        shoot(QStringLiteral("startup-empty"), m_app->mainWindow());
        StartupHome::build();
        state.loadAgents();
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
        state.setMessage(Cleaner::failureMessage({ "Cache.db", "index.log", "<b>x</b> & y" }));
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

    // The maintenance page on a host with every tool: while a run waits for the password,
    // after it succeeded, and after a run where the font cache and Launch Services failed
    // (with its message).
    void maintenance()
    {
        MaintShells shells(
            [](const MaintShells::Call& call) {
                if (!call.admin && call.command.contains(QLatin1String("update-desktop-database")))
                    return MaintShells::done(1, "Could not create cache file in \"/x/applications\": Read-only");
                QByteArray out;
                for (const char* id : { "ram", "dns", "font" }) {
                    if (call.command.contains(QStringLiteral("echo OK:") + QLatin1String(id)))
                        out += (qstrcmp(id, "font") == 0 ? "FAIL:" : "OK:") + QByteArray(id) + '\n';
                }
                return MaintShells::done(0, out);
            },
            true);
        MaintRunner runner;
        RootView* root = m_app->mainWindow();
        m_app->state().setSection(AppSection::maintenance);
        root->page()->hide();
        const QList<MaintTask> tasks
            = MaintTasks::forHost(MaintTasks::table(), Platform::Host::Linux, [](const QString&) { return true; });
        auto* page = new ToolsView(m_app->state(), tasks, runner, root->pageHost());
        root->pageHost()->layout()->addWidget(page);
        page->show();
        shoot(QStringLiteral("tools-first"), root);

        QSignalSpy finished(&runner, &MaintRunner::finished);
        page->setTicked(QStringLiteral("ql"), true);
        page->runSelected();
        QTRY_COMPARE(shells.calls().size(), 1);
        shoot(QStringLiteral("tools-running"), root);
        shells.release();
        QVERIFY(finished.wait(30000));
        QVERIFY(!root->alert());
        shoot(QStringLiteral("tools-done"), root);

        page->setTicked(QStringLiteral("ram"), false);
        page->setTicked(QStringLiteral("dns"), false);
        page->setTicked(QStringLiteral("ql"), false);
        page->setTicked(QStringLiteral("ls"), true);
        page->setTicked(QStringLiteral("font"), true);
        page->runSelected();
        QTRY_COMPARE(shells.calls().size(), 3);
        shells.release();
        QVERIFY(finished.wait(30000));
        QMessageBox* alert = root->alert();
        QVERIFY(alert);
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        shoot(QStringLiteral("tools-failed-alert"), alert);
        alert->close();
        QTRY_VERIFY(!root->alert());
        shoot(QStringLiteral("tools-failed"), root);
        delete page;
        root->page()->show();
        m_app->state().setSection(AppSection::overview);
    }

    // Both tabs of the settings window: the rules off and on, the general form with and
    // without a refused login change.
    void settingsTabs()
    {
        AlertEngine& engine = AlertEngine::shared();
        const QList<AlertRule> before = engine.rules();
        const auto restore = qScopeGuard([&] { engine.setRules(before); });
        QList<AlertRule> on = before;
        on[0] = { AlertRule::Kind::diskLow, true, 25, 0 };
        on[2] = { AlertRule::Kind::cpuHigh, true, 85, 4 };
        on[3] = { AlertRule::Kind::tempHigh, true, 90, 3 };
        on[4] = { AlertRule::Kind::batteryLow, true, 12.9, 0 };
        on[7] = { AlertRule::Kind::internet, true, 0, 0 };

        m_app->openSettings();
        QWidget* window = m_app->settingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* view = window->findChild<SettingsView*>();
        QVERIFY(view);
        engine.setRules(on);
        shoot(QStringLiteral("settings-alerts-on"), window);
        view->setCurrentTab(1);
        shoot(QStringLiteral("settings-general"), window);
        // The autostart folder cannot be made where a file stands.
        const QString autostart = QFileInfo(Platform::LoginItem::entryPath()).absolutePath();
        TestEnv::removeTree(autostart);
        TestEnv::writeFile(autostart, "x");
        QTest::mouseClick(view->general()->loginSwitch(), Qt::LeftButton);
        QVERIFY(view->general()->err());
        shoot(QStringLiteral("settings-general-error"), window);
        TestEnv::removeTree(autostart);
        window->close();
    }

    // The menu-bar panel as the tray shows it (the offscreen platform has no tray), each with
    // a set of readings of its own: a laptop never cleaned, with a full Trash, two volumes and
    // earbuds with two levels; an overcast desktop with an empty Trash; a laptop cleaned today,
    // charging, its Trash being measured, after a speed test.
    void menuBarPanel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("trash");
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("overcast");
        QTest::addColumn<bool>("speed");
        QTest::newRow("never cleaned") << QStringLiteral("panel-never-cleaned") << QVariant(4'200'000'000LL)
                                       << QVariant() << false << false << false;
        QTest::newRow("overcast") << QStringLiteral("panel-overcast") << QVariant(0LL) << QVariant(40LL) << true << true
                                  << false;
        QTest::newRow("speed") << QStringLiteral("panel-speed") << QVariant() << QVariant(0LL) << false << false
                               << true;
    }
    void menuBarPanel()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, trash);
        QFETCH(QVariant, days);
        QFETCH(bool, desktop);
        QFETCH(bool, overcast);
        QFETCH(bool, speed);
        PanelFixture::Host recorder;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        recorder.clock = now;
        // Never shown: its live sources stay out of the picture, which shows these readings.
        const std::unique_ptr<QWidget> widget(Pages::panel(m_app->state(), recorder.make()));
        auto* panel = qobject_cast<MenuBarPanel*>(widget.get());
        QVERIFY(panel);
        PanelReadings readings = PanelFixture::laptop(trash.isNull() ? std::nullopt : std::optional(trash.toLongLong()),
            days.isNull() ? std::nullopt : std::optional(days.toLongLong()), now);
        if (desktop) {
            readings.battery.reset();
            readings.model = QStringLiteral("Mac mini");
            readings.volumes.clear();
            readings.bluetooth.clear();
        }
        if (overcast) {
            readings.disk = { 500'000'000'000, 40'000'000'000 };
            readings.diskFree = 0.08;
            readings.mem = { 16'000'000'000, 14'700'000'000 };
            readings.memFraction = 0.92;
            readings.cpu = 0.71;
            readings.pressureLevel = 4;
        }
        if (speed) {
            readings.battery = SystemMonitor::Battery { 58, true, true };
            const Platform::ProcessRunner previous = Platform::setProcessRunner([](const Platform::ProcessRequest&) {
                Platform::ProcessResult answer;
                answer.started = true;
                answer.exitStatus = 0;
                answer.out = "{\"download\": 187654321, \"upload\": 23456789}";
                return answer;
            });
            panel->testSpeed();
            QTRY_VERIFY(!panel->testing());
            Platform::setProcessRunner(previous);
        }
        panel->apply(readings);
        panel->adjustSize();
        shoot(name, panel);
    }

    // The panel's Trash row while the Trash is measured, empty, and holding 4.2 GB (with the
    // button that empties it), on the panel's ground.
    void panelTrashRow_data()
    {
        QTest::addColumn<QVariant>("trash");
        QTest::newRow("measuring") << QVariant();
        QTest::newRow("empty") << QVariant(0LL);
        QTest::newRow("full") << QVariant(4'200'000'000LL);
    }
    void panelTrashRow()
    {
        QFETCH(QVariant, trash);
        PanelFixture::Host recorder;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        recorder.clock = now;
        const std::unique_ptr<QWidget> widget(Pages::panel(m_app->state(), recorder.make()));
        auto* panel = qobject_cast<MenuBarPanel*>(widget.get());
        QVERIFY(panel);
        panel->apply(PanelFixture::laptop(
            trash.isNull() ? std::nullopt : std::optional(trash.toLongLong()), std::optional<qint64>(3), now));
        panel->adjustSize();
        settle(panel);
        TelemetryRow* row = panel->trashRow();
        row->setAutoFillBackground(true);
        shoot(QStringLiteral("panel-trash-") + QLatin1String(QTest::currentDataTag()), row);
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
