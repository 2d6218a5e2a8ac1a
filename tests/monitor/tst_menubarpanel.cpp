// The menu-bar panel as the tray shows it, driven offscreen with a host of the test's: what
// showing and hiding start and stop, how the rows follow the readings, and the quick actions
// (scan, windows, free memory, speed test, emptying the Trash, launch at login) with their
// outcomes in the store.
#include "tests/core/AdminPrompts.h"
#include "tests/design/Repaints.h"
#include "tests/monitor/PanelFixture.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/Cleaner.h"
#include "core/Defaults.h"
#include "core/FS.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/Sound.h"
#include "core/WaitingWork.h"
#include "design/components/StyledButton.h"
#include "design/motion/AnimationClock.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "monitor/DialLegend.h"
#include "monitor/MenuBarPanel.h"
#include "monitor/OrbitDial.h"
#include "monitor/PanelFooter.h"
#include "monitor/PanelTexts.h"
#include "monitor/PillAction.h"
#include "monitor/SkyHeader.h"
#include "monitor/SymbolButton.h"
#include "monitor/TelemetryRow.h"
#include "platform/LoginItem.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "telemetry/Prefs.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextDocument>
#include <QThreadPool>

#include <sys/stat.h>

namespace {

// The folder is asked of Platform on every call rather than kept, so each helper and test follows
// wherever the test environment points the Trash.
QString trashFiles()
{
    return Platform::trashFilesFolder();
}

// An entry of the Trash with its record, as a move into the Trash leaves it.
QString trashed(const QString& name, const QByteArray& content = QByteArray(5000, 'x'))
{
    // The entry goes under the files folder first; its path, not the record's, is returned so
    // callers can lock it or add up its size.
    const QString path = TestEnv::writeFile(trashFiles() + u'/' + name, content);
    // The record is named after the entry plus ".trashinfo", the pairing that emptyTrash later
    // checks: records of deleted entries must go and the locked entry's record must stay.
    TestEnv::writeFile(Platform::trashInfoFolder() + u'/' + name + QStringLiteral(".trashinfo"),
        "[Trash Info]\nPath=/home/ana/" + name.toUtf8() + "\nDeletionDate=2026-12-01T10:00:00\n");
    return path;
}

bool exists(const QString& path)
{
    // lstat does not follow symbolic links, so a link counts as present even when its target is
    // gone, and the link case below can check that the shortcut itself was removed.
    struct stat st { };
    // The path goes through Platform::encodePath before reaching the C call, so names are handed
    // to lstat in the byte form the platform layer uses.
    return ::lstat(Platform::encodePath(path).constData(), &st) == 0;
}

void freshTrash()
{
    // Entries a previous test made immutable are unlocked first; without this the fresh folders
    // below could not remove them, and the next test would start with leftovers.
    for (const FS::Child& entry : FS::children(trashFiles(), true))
        TestEnv::setImmutable(entry.path, false);
    TestEnv::freshFolder(trashFiles());
    TestEnv::freshFolder(Platform::trashInfoFolder());
}

// Every object of the panel's tree that a timer is registered for.
QStringList timersOf(QWidget* panel)
{
    // Used after hiding to prove nothing in the panel still ticks; class names rather than
    // pointers make a failing message readable.
    QStringList found;
    // The panel itself is included along with its descendants, since it may hold a timer of its
    // own.
    QList<QObject*> objects { panel };
    objects += panel->findChildren<QObject*>();
    for (QObject* object : objects) {
        // Any timer registered with the event dispatcher counts, whatever its interval or whether
        // it is a single shot.
        if (!QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty())
            found << QString::fromLatin1(object->metaObject()->className());
    }
    return found;
}

QStringList animatedOf(QWidget* panel)
{
    // Only descendants are checked here, not the panel itself; an object is reported while it is
    // still subscribed to the shared animation clock.
    QStringList found;
    for (QObject* object : panel->findChildren<QObject*>()) {
        if (AnimationClock::shared().subscribed(object))
            found << QString::fromLatin1(object->metaObject()->className());
    }
    return found;
}

// The rows in the order the panel lays them out, shown or not.
QList<TelemetryRow*> rowOrder(MenuBarPanel& panel)
{
    QList<TelemetryRow*> rows;
    // All rows are taken to share the layout of the network row's parent; a row placed in any
    // other layout would not be listed.
    QLayout* stack = panel.networkRow()->parentWidget()->layout();
    for (int i = 0; i < stack->count(); ++i) {
        // Spacers and nested layouts give a null widget, which qobject_cast turns into null, so
        // only rows are collected; hidden rows stay in the layout and are listed too.
        if (auto* row = qobject_cast<TelemetryRow*>(stack->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

} // namespace

// The telemetry, prefs and store are made once for the whole run and shared by every test, so
// per-test state is reset in init and background work is drained in cleanup.
class MenuBarPanelTest : public QObject {
    Q_OBJECT

    QStringList m_sounds;
    // The sink in place before the tests, put back in cleanupTestCase so other code hears sounds
    // again.
    Sound::Sink m_previousSink;
    std::unique_ptr<Telemetry> m_tel;
    std::unique_ptr<Prefs> m_prefs;
    std::unique_ptr<AppState> m_st;
    // The test's host; panels made from it report back into its counters (mainOpened, asked,
    // quits), its confirm answer and its clock, which the tests read and set directly.
    PanelFixture::Host m_host;

    std::unique_ptr<MenuBarPanel> makePanel(PanelHost host)
    {
        // The shared store, telemetry and prefs go in by reference, so anything a panel changes in
        // them is still there for later steps of the same test.
        return std::make_unique<MenuBarPanel>(*m_st, *m_tel, *m_prefs, std::move(host));
    }
    std::unique_ptr<MenuBarPanel> makePanel() { return makePanel(m_host.make()); }

private slots:
    void initTestCase()
    {
        // Sounds are recorded by name instead of played; the volume argument is ignored.
        m_previousSink = Sound::setSink([this](const QString& name, float) { m_sounds << name; });
        PanelFixture::Machine machine;
        // Pressure level 2 is what followsItsSources expects to read as L("Atenção") in the second
        // legend.
        machine.snap.mem.pressureLevel = 2;
        // Two processes share the top value of 50; followsItsSources expects the first listed,
        // whose name carries markup, to be shown verbatim.
        machine.processes = { { 11, QStringLiteral("kernel_task"), 12, 0, 0 },
            { 12, QStringLiteral("<i>Web Content</i>"), 50, 0, 501 }, { 13, QStringLiteral("Finder"), 50, 0, 501 } };
        machine.bluetooth = { { QStringLiteral("Magic Mouse"), QStringLiteral("input-mouse"), { { QString(), 80 } } } };
        // The engine is built from this machine description, so every panel in the run reads these
        // processes, this device and this pressure.
        m_tel = PanelFixture::engine(machine);
        m_prefs = std::make_unique<Prefs>();
        m_st = std::make_unique<AppState>();
    }

    void cleanupTestCase()
    {
        // The store goes before the sink is restored, while the recording sink is still installed.
        m_st.reset();
        Sound::setSink(m_previousSink);
    }

    void init()
    {
        m_sounds.clear();
        // A fresh host zeroes its counters and restores its defaults, so a test that sets confirm
        // to false does not affect the next.
        m_host = {};
        // Tests compare the message exactly, often against nullopt, so one left over from a
        // previous test would fail them.
        m_st->setMessage(std::nullopt);
        freshTrash();
    }

    void cleanup()
    {
        // Background emptyings, prompts and speed tests of one test are waited for here; otherwise
        // they could finish during the next test and change the shared store or the Trash it
        // checks.
        WaitingWork::waitForDone();
        QThreadPool::globalInstance()->waitForDone();
    }

    // Showing starts the sampler and acquires the telemetry with its processes, the dial and
    // the sky animate; hiding stops and releases all of it, and leaves no timer running.
    void lifecycle()
    {
        // A panel that is only made and never shown must hold no telemetry client, poll nothing
        // and register no timer.
        auto panel = makePanel();
        QCOMPARE(m_tel->clients(), 0);
        QVERIFY(!panel->monitor().polling());
        QVERIFY(timersOf(panel.get()).isEmpty());
        // Three rounds prove that showing and hiding repeat cleanly, not only the first time.
        for (int round = 1; round <= 3; ++round) {
            panel->show();
            QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
            QVERIFY(panel->live());
            QCOMPARE(m_tel->clients(), 1);
            QCOMPARE(m_tel->procClients(), 1);
            QVERIFY(panel->monitor().polling());
            QVERIFY(panel->dial()->ticking());
            QVERIFY(panel->sky()->ticking());
            panel->hide();
            QVERIFY(!panel->live());
            QCOMPARE(m_tel->clients(), 0);
            QCOMPARE(m_tel->procClients(), 0);
            QVERIFY(!panel->monitor().polling());
            // The list of class names joined into the message points at whatever still holds a
            // timer.
            QVERIFY2(timersOf(panel.get()).isEmpty(), qPrintable(timersOf(panel.get()).join(u',')));
            QVERIFY2(animatedOf(panel.get()).isEmpty(), qPrintable(animatedOf(panel.get()).join(u',')));
            // With no result shown there is no expiry running, so no time is left.
            QCOMPARE(panel->speedTimeLeft(), std::nullopt);
        }
        // Gone while shown: released all the same.
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QCOMPARE(m_tel->clients(), 1);
        // Destroying the panel while it is shown must release the clients just as hiding does.
        panel.reset();
        QCOMPARE(m_tel->clients(), 0);
        QCOMPARE(m_tel->procClients(), 0);
    }

    // A step of the clock on the open panel repaints the sky and the dial's beads, nothing
    // else: not the still parts of the dial, the legend, the pills or the rows.
    void oneStepRepaintsTheSkyAndTheBeads()
    {
        auto panel = makePanel();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // Readings stay put during the step: the sources no longer reach the panel, which
        // shows a set of the test's, laid out before the step.
        panel->monitor().stop();
        // Every connection from the monitor and the telemetry to the panel is cut, so no reading
        // can arrive during the measured step.
        QObject::disconnect(&panel->monitor(), nullptr, panel.get(), nullptr);
        QObject::disconnect(m_tel.get(), nullptr, panel.get(), nullptr);
        // A queued call that was already posted is delivered now, before the test's set, so it
        // cannot overwrite that set during the step.
        QCoreApplication::sendPostedEvents(panel.get(), QEvent::MetaCall); // a look at them already asked for
        panel->apply(PanelFixture::laptop(4'200'000'000, 3, m_host.clock));
        // Pending layout requests are flushed so the geometry is final before the step; a late
        // relayout would repaint everything and spoil the measure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The guard releases the clock and hides the panel even when a check below fails, so no
        // animation outlives the test.
        const auto resume = qScopeGuard([&] {
            AnimationClock::shared().release();
            panel->hide();
        });
        Repaints repaints(panel.get());
        // One clock step is driven at a fixed time and a frame of 1/24 s, and the region repainted
        // during it is collected.
        const QRegion region = repaints.oneStep(AnimationClock::shared(), 787'000'005.0, 1 / 24.0);

        const QRect sky(panel->sky()->mapTo(panel.get(), QPoint(0, 0)), panel->sky()->size());
        // The beads' damage is computed in dial coordinates and moved into panel coordinates to
        // compare with the repainted region.
        const QRegion beads = OrbitDial::damage(QRectF(panel->dial()->rect()), panel->dial()->bodies())
                                  .translated(panel->dial()->mapTo(panel.get(), QPoint(0, 0)));
        // Whatever was repainted outside the sky and the beads fails the check, with its pixel
        // count in the message.
        QVERIFY2((region - sky - beads).isEmpty(),
            qPrintable(
                QStringLiteral("repainted beyond what moved: %1 pixels").arg(Repaints::area(region - sky - beads))));
        QVERIFY(region.intersects(sky));
        QVERIFY(region.intersects(beads));
        // The step must also stay small overall: under a quarter of the panel's area.
        QVERIFY(Repaints::area(region) < Repaints::area(QRegion(panel->rect())) / 4);
    }

    // While shown, the panel follows what its sources publish.
    void followsItsSources()
    {
        auto panel = makePanel();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // Readings arrive asynchronously after showing, so the checks wait until the process row
        // appears.
        QTRY_VERIFY(panel->processRow()->isVisibleTo(panel.get()));
        // Two at 50 %: the first listed; its name shown as it is.
        QCOMPARE(panel->processRow()->detail(), QStringLiteral("<i>Web Content</i>   50%"));
        QTRY_COMPARE(panel->bluetoothRows().size(), 1);
        QCOMPARE(panel->bluetoothRows().first()->title(), QStringLiteral("Magic Mouse"));
        QCOMPARE(panel->legends()[1]->sub(), LF("Pressão %@", L("Atenção")));
        // The sky's model text is whatever the monitor reports, not a value of its own.
        QCOMPARE(panel->sky()->model(), panel->monitor().model());
        panel->hide();
    }

    // A whole set of readings, as the pictures show it: the sky, the dial and every row.
    void showsReadings()
    {
        auto panel = makePanel();
        const QDateTime now = m_host.clock;
        // The trash size is 5'000'000 bytes and the last cleaning 40 days ago; the trash row and
        // the sky text below show these two values.
        panel->apply(PanelFixture::laptop(5'000'000, 40, now));
        QCOMPARE(panel->sky()->title(), L("Algumas nuvens"));
        QCOMPARE(panel->sky()->text(), LF("Última limpeza há %ld dia(s).", 40));
        QCOMPARE(panel->sky()->model(), QStringLiteral("MacBook Pro"));
        const QList<OrbitDial::Orb> orbs = panel->dial()->bodies();
        QCOMPARE(orbs.size(), 3);
        // The first orb's fraction is 1 − 0.4, that is 0.6, compared exactly as a double.
        QCOMPARE(orbs[0].fraction, 1 - 0.4);
        QCOMPARE(orbs[0].color, DS::primary());
        QCOMPARE(orbs[1].color, Color::hex(0x3BA7E0));
        QCOMPARE(orbs[2].color, PanelTexts::cpuColor());
        QCOMPARE(panel->legends()[0]->value(), Fmt::bytes(200'000'000'000));
        QCOMPARE(panel->legends()[1]->value(), QStringLiteral("50%"));
        QCOMPARE(panel->legends()[2]->value(), QStringLiteral("23%"));

        QCOMPARE(panel->networkRow()->title(), QStringLiteral("Casa <5G> & Co"));
        QVERIFY(panel->networkRow()->detail().endsWith(QStringLiteral("   23 ms")));
        QVERIFY(!panel->temperatureRow()->isHidden());
        QCOMPARE(panel->temperatureRow()->detail(), PanelTexts::temperatureDetail(54.6, 2210));
        QCOMPARE(panel->processRow()->detail(), QStringLiteral("Web Content   87%"));
        QCOMPARE(panel->bluetoothRows().size(), 1);
        QCOMPARE(panel->bluetoothRows()[0]->symbol(), QStringLiteral("airpods"));
        QCOMPARE(panel->trashRow()->symbol(), QStringLiteral("trash.fill"));
        QCOMPARE(panel->trashRow()->detail(), Fmt::bytes(5'000'000));
        QVERIFY(!panel->emptyButton()->isHidden());
        QCOMPARE(panel->energyRow()->symbol(), QStringLiteral("battery.75"));
        QCOMPARE(panel->energyRow()->detail(), L("Na bateria"));
        QVERIFY(!panel->energyRow()->trailing()->isHidden());
        QCOMPARE(panel->volumeRows().size(), 2);
        QCOMPARE(panel->volumeRows()[1]->title(), QStringLiteral("Fotos de 2026"));
        QCOMPARE(panel->volumeRows()[1]->detail(), PanelTexts::volumeDetail(7'500'000'000));
        // Every row here is shown, and the layout puts them in this order: network, temperature,
        // process, one per Bluetooth device, trash, energy, then one per volume.
        const QList<TelemetryRow*> expected { panel->networkRow(), panel->temperatureRow(), panel->processRow(),
            panel->bluetoothRows()[0], panel->trashRow(), panel->energyRow(), panel->volumeRows()[0],
            panel->volumeRows()[1] };
        QCOMPARE(rowOrder(*panel), expected);

        // A desktop with nothing plugged in, never cleaned, no telemetry yet, the Trash not
        // measured: rows come and go.
        PanelReadings bare = PanelFixture::laptop(std::nullopt, std::nullopt, now);
        bare.battery.reset();
        bare.volumes.clear();
        bare.bluetooth.clear();
        bare.busiest.reset();
        bare.cpuTemp.reset();
        bare.ready = false;
        bare.wifi.reset();
        panel->apply(bare);
        // Each apply replaces what the previous one showed; rows made for devices and volumes are
        // removed, not just hidden.
        QCOMPARE(panel->sky()->text(), L("Nenhuma limpeza ainda."));
        QCOMPARE(panel->networkRow()->title(), L("Rede"));
        QVERIFY(panel->temperatureRow()->isHidden());
        QVERIFY(panel->processRow()->isHidden());
        QVERIFY(panel->bluetoothRows().isEmpty());
        QCOMPARE(panel->trashRow()->detail(), QStringLiteral("…"));
        QVERIFY(panel->emptyButton()->isHidden());
        QCOMPARE(panel->energyRow()->symbol(), QStringLiteral("powerplug"));
        QCOMPARE(panel->energyRow()->detail(), L("Na tomada"));
        QVERIFY(panel->energyRow()->trailing()->isHidden());
        QVERIFY(panel->volumeRows().isEmpty());
        // With this bare set, the second legend's subtitle shows a byte count instead of the
        // pressure text seen in followsItsSources.
        QCOMPARE(panel->legends()[1]->sub(), Fmt::bytes(8'000'000'000));
        // The temperature and process rows are hidden but still laid out, so they remain in the
        // order; the Bluetooth and volume rows are gone from it.
        QCOMPARE(rowOrder(*panel),
            (QList<TelemetryRow*> { panel->networkRow(), panel->temperatureRow(), panel->processRow(),
                panel->trashRow(), panel->energyRow() }));
    }

    // A volume's name is plain text in its eject tooltip, markup or not.
    void ejectTooltipIsPlainText()
    {
        auto panel = makePanel();
        PanelReadings readings = PanelFixture::laptop(0, 1, m_host.clock);
        // The name mixes a tag, an ampersand and quotes, so any markup left unescaped would show
        // up in the comparison.
        readings.volumes = { { QStringLiteral("/media/x"), QStringLiteral("<b>Disk</b> & 'x'"), 1 } };
        panel->apply(readings);
        const QString tip = panel->volumeRows()[0]->trailing()->toolTip();
        // Qt::convertFromPlainText escapes the name, so the tip displays it literally rather than
        // rendering it as bold text.
        QCOMPARE(tip, Qt::convertFromPlainText(LF("Ejetar %@", QStringLiteral("<b>Disk</b> & 'x'"))));
        QVERIFY(tip.contains(QStringLiteral("&lt;b&gt;")));
    }

    // Pills, the process row's button and the footer open the main window where they say.
    void opensTheMainWindow()
    {
        auto panel = makePanel();
        panel->apply(PanelFixture::laptop(0, 1, m_host.clock));
        // Setting a section first shows that the footer's open button keeps the current section,
        // while the pill and the process button below each set their own.
        m_st->setSection(AppSection::junk);
        panel->footer()->openButton()->click();
        QCOMPARE(m_host.mainOpened, 1);
        QCOMPARE(m_st->section(), AppSection::junk);
        panel->pills()[3]->click();
        QCOMPARE(m_host.mainOpened, 2);
        QCOMPARE(m_st->section(), AppSection::orbitMap);
        panel->processButton()->click();
        QCOMPARE(m_host.mainOpened, 3);
        QCOMPARE(m_st->section(), AppSection::monitor);
        panel->footer()->settingsAction()->trigger();
        QCOMPARE(m_host.settingsOpened, 1);
        panel->footer()->quitAction()->trigger();
        QCOMPARE(m_host.quits, 1);
    }

    // "Limpar Mac" while a scan runs: the overview page, and the running scan goes on alone.
    void scanWhileScanning()
    {
        auto panel = makePanel();
        m_st->setSection(AppSection::junk);
        // The scan is started before the pill is pressed, so the single scan_start checked below
        // shows that the pill did not start another.
        m_st->scanJunk();
        QVERIFY(m_st->junkScanning());
        panel->pills()[0]->click();
        QCOMPARE(m_st->section(), AppSection::overview);
        QCOMPARE(m_host.mainOpened, 1);
        QCOMPARE(m_sounds.count(QStringLiteral("scan_start")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_st->junkScanned(), 20000);
        // Still one after the scan ends: pressing during the scan queued nothing for afterwards.
        QCOMPARE(m_sounds.count(QStringLiteral("scan_start")), 1);
        // A scan that ended left its result: "Limpar Mac" starts afresh.
        panel->pills()[0]->click();
        QVERIFY(!m_st->junkScanned());
        QVERIFY(m_st->junkScanning());
        QTRY_VERIFY_WITH_TIMEOUT(m_st->junkScanned(), 20000);
    }

    void speedTest_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("result");
        const QString failed = L("Não foi possível medir agora.");
        // Values are in bits per second and round to whole megabits: 123456789 gives 123 and
        // 9876543.2, about 9.88, gives 10.
        QTest::newRow("123 and 10 Mbps") << QByteArray(
            "{\"download\": 123456789.0, \"upload\": 9876543.2, \"ping\": 11.2}\n")
                                         << QStringLiteral("↓ 123 Mbps   ↑ 10 Mbps");
        // Empty output makes the fake runner answer with exit status 127, the shell's status for a
        // command not found.
        QTest::newRow("no output (the tool missing)") << QByteArray() << failed;
        QTest::newRow("not JSON") << QByteArray("not json") << failed;
        QTest::newRow("an array") << QByteArray("[1]") << failed;
        // Missing keys read as zero instead of a failure.
        QTest::newRow("an object without the keys") << QByteArray("{}") << QStringLiteral("↓ 0 Mbps   ↑ 0 Mbps");
    }
    void speedTest()
    {
        QFETCH(QByteArray, output);
        QFETCH(QString, result);
        QStringList lines;
        const Platform::ProcessRunner previous
            = Platform::setProcessRunner([&lines, output](const Platform::ProcessRequest& request) {
                  Platform::ProcessResult answer;
                  if (request.program != "/bin/zsh")
                      return answer;
                  // The second argument, the command line passed to the shell, is recorded so the
                  // exact command can be checked.
                  lines << Platform::decodePath(request.arguments.value(1));
                  answer.started = true;
                  answer.exitStatus = output.isEmpty() ? 127 : 0;
                  answer.out = output;
                  return answer;
              });
        const auto restore = qScopeGuard([&] { Platform::setProcessRunner(previous); });
        auto panel = makePanel();
        panel->apply(PanelFixture::laptop(0, 1, m_host.clock));
        panel->testSpeed();
        // The test runs in the background: right after the call the panel is still testing and the
        // pill shows busy.
        QVERIFY(panel->testing());
        QVERIFY(panel->pills()[2]->busy());
        QTRY_VERIFY(!panel->testing());
        QVERIFY(!panel->pills()[2]->busy());
        QCOMPARE(
            lines, QStringList { QStringLiteral("/usr/bin/speedtest-cli --json --secure --timeout 20 2>/dev/null") });
        QCOMPARE(panel->speed(), result);
        // The result replaces the network row's detail while it lasts.
        QCOMPARE(panel->networkRow()->detail(), result);
        // The same sound plays on success and on every failure row.
        QCOMPARE(m_sounds, QStringList { QStringLiteral("scan_done") });
    }

    // Two equal results 30 s apart: the first one's deadline does not clear the second, which
    // stays its own 90 s.
    void speedResultStaysItsTime()
    {
        const Platform::ProcessRunner previous = Platform::setProcessRunner([](const Platform::ProcessRequest&) {
            Platform::ProcessResult answer;
            answer.started = true;
            answer.exitStatus = 0;
            // 50000000 and 5000000 bits per second read as 50 and 5 Mbps.
            answer.out = "{\"download\": 50000000, \"upload\": 5000000}";
            return answer;
        });
        const auto restore = qScopeGuard([&] { Platform::setProcessRunner(previous); });
        auto panel = makePanel();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        const QDateTime start = m_host.clock;
        panel->testSpeed();
        QTRY_VERIFY(!panel->testing());
        const QString result = QStringLiteral("↓ 50 Mbps   ↑ 5 Mbps");
        QCOMPARE(panel->speed(), result);
        QCOMPARE(panel->speedTimeLeft().has_value(), true);

        // The panel reads the time from the host's clock, so moving it here moves the panel's
        // notion of now without waiting.
        m_host.clock = start.addSecs(30);
        panel->testSpeed();
        QTRY_VERIFY(!panel->testing());
        QCOMPARE(panel->speed(), result);
        // The time left is in milliseconds: just under 90000 means the second result got a full 90
        // s of its own.
        QVERIFY(*panel->speedTimeLeft() > 89'000);

        // The first result's 90 s are over, then the second's 89 s.
        for (const int seconds : { 90, 119 }) {
            m_host.clock = start.addSecs(seconds);
            panel->expireSpeed();
            QCOMPARE(panel->speed(), result);
            QVERIFY(panel->speedTimeLeft().has_value());
        }
        QVERIFY2(*panel->speedTimeLeft() < 2000, qPrintable(QString::number(*panel->speedTimeLeft())));
        // At exactly 120 s the second result's 90 s are up and it is cleared.
        m_host.clock = start.addSecs(120);
        panel->expireSpeed();
        QCOMPARE(panel->speed(), std::nullopt);
        QCOMPARE(panel->speedTimeLeft(), std::nullopt);
        // With the result gone, the network row returns to its reading, which starts with the
        // upload arrow.
        QVERIFY(panel->networkRow()->detail().startsWith(QStringLiteral("↑ ")));

        // Hidden, the result waits without a timer, and goes when the panel shows again late.
        m_host.clock = start.addSecs(200);
        panel->testSpeed();
        QTRY_VERIFY(!panel->testing());
        panel->hide();
        // Once hidden, no expiry timer runs, so no time is left to report, yet the result itself
        // is kept.
        QCOMPARE(panel->speedTimeLeft(), std::nullopt);
        QCOMPARE(panel->speed(), result);
        // 291 s is 91 s after the result at 200 s, just past its 90 s, so showing the panel again
        // clears it at once.
        m_host.clock = start.addSecs(291);
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QCOMPARE(panel->speed(), std::nullopt);
        panel->hide();
    }

    void freeMemory_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::addColumn<quint64>("after");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::newRow("prompt dismissed") << false << quint64(8'000'000'000) << QString();
        // Used memory falls from 8'000'000'000 to 7'700'000'000 bytes, and the 300'000'000
        // difference is what the message reports.
        QTest::newRow("used falls 300 MB")
            << true << quint64(7'700'000'000) << LF("Memória liberada: %@.", Fmt::bytes(300'000'000));
        // The message appears only when used memory falls; a rise or no change says nothing.
        QTest::newRow("used rises") << true << quint64(8'100'000'000) << QString();
        QTest::newRow("used stays") << true << quint64(8'000'000'000) << QString();
    }
    void freeMemory()
    {
        QFETCH(bool, granted);
        QFETCH(quint64, after);
        QFETCH(QString, message);
        // The host's used-memory value is shared with the fake prompt, which lowers or raises it
        // as if the command had run.
        const auto used = m_host.used;
        used->store(8'000'000'000);
        AdminRecorder admin([granted, after, used](const QByteArray&, const QByteArray&) {
            Platform::ProcessResult result;
            result.started = true;
            // 126 stands for a prompt the user dismissed; nothing changes in memory then.
            result.exitStatus = granted ? 0 : 126;
            if (granted)
                used->store(after);
            return result;
        });
        auto panel = makePanel();
        // The spy on memChanged counts how many times the sampler is asked again after the
        // command.
        QSignalSpy sampled(&panel->monitor(), &SystemMonitor::memChanged);
        panel->freeRAM();
        QVERIFY(panel->freeing());
        QVERIFY(panel->pills()[1]->busy());
        QTRY_VERIFY(!panel->freeing());
        QVERIFY(!panel->pills()[1]->busy());
        QCOMPARE(admin.commands, QList<QByteArray> { "/bin/sync; /bin/echo 3 > /proc/sys/vm/drop_caches" });
        // A dismissed prompt: no sound, no message.
        QCOMPARE(m_sounds, granted ? QStringList { QStringLiteral("clean") } : QStringList());
        QCOMPARE(m_st->message().value_or(QString()), message);
        // The sampler was asked again, whatever the outcome.
        QCOMPARE(sampled.count(), 1);
    }

    // Two password prompts held open and a speed test running, on a global pool of two threads
    // (a two-core machine): all three are in flight at once, and the readings go on meanwhile.
    void readingsGoOnWhileWorkWaits()
    {
        QThreadPool& global = *QThreadPool::globalInstance();
        // Work left from earlier tests is drained before the pool is narrowed to two threads.
        global.waitForDone();
        const int threads = global.maxThreadCount();
        global.setMaxThreadCount(2);
        QSemaphore answers;
        std::atomic<int> waiting = 0;
        const Platform::ProcessRunner previous
            = Platform::setProcessRunner([&](const Platform::ProcessRequest& request) {
                  ++waiting;
                  answers.acquire();
                  Platform::ProcessResult result;
                  result.started = true;
                  // The prompts answer 126, a dismissal, and the speed test answers 0.
                  result.exitStatus = request.program == "/usr/bin/pkexec" ? 126 : 0;
                  return result;
              });
        // Answers are released even when a check fails, so no blocked call hangs the run, and the
        // thread count is put back after the work is done.
        const auto restore = qScopeGuard([&] {
            answers.release(3);
            WaitingWork::waitForDone();
            global.waitForDone();
            Platform::setProcessRunner(previous);
            global.setMaxThreadCount(threads);
        });
        auto panel = makePanel();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // Two presses of the memory pill and one of the speed pill: three requests, each left
        // blocking.
        for (const int pill : { 1, 1, 2 })
            QTest::mouseClick(panel->pills()[pill], Qt::LeftButton);
        QVERIFY(panel->freeing() && panel->testing());
        // All three are waiting at once while the pool allows only two threads.
        QTRY_COMPARE_WITH_TIMEOUT(waiting.load(), 3, 20000);

        QSignalSpy snapshots(m_tel.get(), &Telemetry::snapChanged);
        // At least three new snapshots arrive while the three calls are still blocked, so readings
        // are not stuck behind the waiting work.
        QTRY_VERIFY_WITH_TIMEOUT(snapshots.size() >= 3, 30000);
        QCOMPARE(waiting.load(), 3);
        QVERIFY(panel->freeing() && panel->testing());

        // Once released, both kinds of work finish and the pills leave their busy state.
        answers.release(3);
        QTRY_VERIFY(!panel->freeing() && !panel->testing());
        panel->hide();
    }

    void emptyTrash_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("deleted"); // entries gone
        QTest::addColumn<QStringList>("kept"); // names still there (in listing order when failed)
        QTest::addColumn<bool>("failures");
        // The .DS_Store entry is deleted like any other entry and counts as freed.
        QTest::newRow("only a trashed .DS_Store") << "dsstore" << 1 << QStringList() << false;
        QTest::newRow("3 entries, 1 locked") << "oneLocked" << 2 << QStringList { "locked.pdf" } << true;
        QTest::newRow("8 locked") << "eightLocked" << 0 << QStringList() << true;
        // Only the link is removed, never the folder outside the Trash that it points to.
        QTest::newRow("a link to a folder outside") << "link" << 1 << QStringList() << false;
    }
    void emptyTrash()
    {
        QFETCH(QString, fixture);
        QFETCH(int, deleted);
        QFETCH(QStringList, kept);
        QFETCH(bool, failures);
        // Locked entries are unlocked on the way out so that freshTrash in the next test can
        // remove them.
        const auto unlock = qScopeGuard([] {
            for (const FS::Child& entry : FS::children(trashFiles(), true))
                TestEnv::setImmutable(entry.path, false);
        });
        QString outside;
        if (fixture == QLatin1String("dsstore")) {
            trashed(QStringLiteral(".DS_Store"), QByteArray(6000, 'd'));
        } else if (fixture == QLatin1String("oneLocked")) {
            trashed(QStringLiteral("a.txt"));
            // A folder entry with a record that holds only the header, to show that a folder and
            // its record both go.
            TestEnv::writeFile(trashFiles() + QStringLiteral("/folder/inner.bin"), QByteArray(9000, 'f'));
            TestEnv::writeFile(Platform::trashInfoFolder() + QStringLiteral("/folder.trashinfo"), "[Trash Info]\n");
            // Skipped where the file system or the process cannot set the immutable flag, since
            // the row's outcome depends on it.
            if (!TestEnv::setImmutable(trashed(QStringLiteral("locked.pdf")), true))
                QSKIP("the file system or this process cannot make a file immutable");
        } else if (fixture == QLatin1String("eightLocked")) {
            for (int i = 1; i <= 8; ++i) {
                if (!TestEnv::setImmutable(trashed(QStringLiteral("locked-%1.bin").arg(i)), true))
                    QSKIP("the file system or this process cannot make a file immutable");
            }
            // In this row, kept lists all eight names in the folder's listing order, the order the
            // failure message uses.
            for (const FS::Child& entry : FS::children(trashFiles(), true))
                kept << QFileInfo(entry.path).fileName();
        } else if (fixture == QLatin1String("link")) {
            outside = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/outside/keep.txt"), "keep me");
            // A symbolic link in the Trash pointing at a folder outside it.
            QVERIFY(QFile::link(QFileInfo(outside).path(), trashFiles() + QStringLiteral("/shortcut")));
        }
        const QStringList before = QDir(trashFiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // The last-clean mark is removed so the check at the end shows whether this emptying set
        // it.
        Defaults::standard()->remove(QStringLiteral("lastClean"));
        const qint64 freedBefore = m_st->totalFreed();
        qint64 expectedFreed = 0;
        // The expected amount freed is the size of every entry not kept; in the eight-locked row
        // nothing is freed, so it stays zero.
        for (const QString& name : before) {
            if (!kept.contains(name))
                expectedFreed += FS::size(trashFiles() + u'/' + name);
        }

        auto panel = makePanel();
        panel->monitor().refreshTrash();
        // The Trash is measured before emptying begins, so the measurement that follows can be
        // told apart.
        QTRY_VERIFY(panel->monitor().trashSize().has_value());
        QSignalSpy freed(m_st.get(), &AppState::totalFreedChanged);
        QSignalSpy measured(&panel->monitor(), &SystemMonitor::trashSizeChanged);
        panel->emptyTrash();
        QCOMPARE(m_host.asked.size(), 1);
        // The host records each question as its parts joined by " | ": title first and the
        // confirming button's label last.
        QVERIFY(m_host.asked.first().startsWith(L("Esvaziar a Lixeira?") + QStringLiteral(" | ")));
        QVERIFY(m_host.asked.first().endsWith(QStringLiteral(" | ") + L("Esvaziar")));
        // The store signals the outcome even when nothing was freed, as in the eight-locked row.
        QVERIFY(freed.wait(10000));
        // The Trash is measured again afterwards.
        QVERIFY(measured.wait(10000));

        const QStringList after = QDir(trashFiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(int(before.size() - after.size()), deleted);
        for (const QString& name : kept)
            QVERIFY2(after.contains(name), qPrintable(name));
        QCOMPARE(m_st->totalFreed(), freedBefore + expectedFreed);
        // The sound and the last-clean mark come only when something was freed.
        const bool cleaned = expectedFreed > 0;
        QCOMPARE(m_sounds.contains(QStringLiteral("clean")), cleaned);
        QCOMPARE(Defaults::lastClean(*Defaults::standard()).has_value(), cleaned);
        if (failures)
            QCOMPARE(m_st->message(),
                Cleaner::failureMessage(
                    fixture == QLatin1String("eightLocked") ? kept : QStringList { QStringLiteral("locked.pdf") }));
        else
            QCOMPARE(m_st->message(), std::nullopt);
        if (fixture == QLatin1String("eightLocked")) {
            // With eight locked entries the message ends after the sixth name with an ellipsis,
            // and the seventh is left out.
            QVERIFY(m_st->message()->endsWith(kept[5] + u'…'));
            QVERIFY(!m_st->message()->contains(kept[6]));
        }
        if (fixture == QLatin1String("oneLocked")) {
            // The records of what was deleted go with it.
            QVERIFY(!exists(Platform::trashInfoFolder() + QStringLiteral("/a.txt.trashinfo")));
            QVERIFY(!exists(Platform::trashInfoFolder() + QStringLiteral("/folder.trashinfo")));
            QVERIFY(exists(Platform::trashInfoFolder() + QStringLiteral("/locked.pdf.trashinfo")));
        }
        if (fixture == QLatin1String("link")) {
            // The link itself is gone, yet the file in the folder it pointed to is untouched and
            // still holds its content.
            QVERIFY(!exists(trashFiles() + QStringLiteral("/shortcut")));
            QFile target(outside);
            QVERIFY(target.open(QIODevice::ReadOnly));
            QCOMPARE(target.readAll(), QByteArray("keep me"));
        }
        if (fixture == QLatin1String("dsstore")) {
            // Gone with its record, like any entry: the Trash is empty.
            QVERIFY(!exists(Platform::trashInfoFolder() + QStringLiteral("/.DS_Store.trashinfo")));
            // After emptying, the measured size equals that of the empty files folder.
            QCOMPARE(panel->monitor().trashSize(), FS::size(trashFiles()));
        }
    }

    // "Cancelar" deletes nothing and starts nothing.
    void emptyTrashCancelled()
    {
        trashed(QStringLiteral("report.pdf"));
        // The host answers the confirmation with "Cancelar".
        m_host.confirm = false;
        auto panel = makePanel();
        QSignalSpy freed(m_st.get(), &AppState::totalFreedChanged);
        // Background work started when the panel was made finishes first, so the zero-timeout wait
        // below shows that the cancelled press started none.
        QVERIFY(WaitingWork::waitForDone(20000));
        panel->emptyTrash();
        QCOMPARE(m_host.asked.size(), 1);
        QVERIFY(WaitingWork::waitForDone(0));
        // Queued signals are delivered before the spy is read, so a late emptying signal would
        // still be counted.
        QCoreApplication::processEvents();
        QCOMPARE(freed.count(), 0);
        QVERIFY(exists(trashFiles() + QStringLiteral("/report.pdf")));
        QVERIFY(m_sounds.isEmpty());
    }

    // "Esvaziar" pressed again while the Trash is being emptied starts no second emptying: the
    // Trash's size counts once, and nothing the first one deleted is reported as a failure.
    void aSecondPressWhileEmptying()
    {
        qint64 total = 0;
        // 300 entries of 3000 bytes keep the emptying busy long enough for the second click to
        // land while it runs.
        for (int i = 0; i < 300; ++i)
            total += FS::size(trashed(QStringLiteral("entry-%1").arg(i), QByteArray(3000, 'e')));
        const qint64 before = m_st->totalFreed();
        auto panel = makePanel();
        panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // Applying the total as the trash size makes the empty button show.
        panel->apply(PanelFixture::laptop(total, 40, m_host.clock));
        QVERIFY(panel->emptyButton()->isVisible());
        // The clicks go to the button's geometry, so the layout must have placed it first.
        QTRY_VERIFY(!panel->emptyButton()->geometry().isEmpty()); // laid out
        QSignalSpy freed(m_st.get(), &AppState::totalFreedChanged);
        QTest::mouseClick(panel->emptyButton(), Qt::LeftButton);
        QTest::mouseClick(panel->emptyButton(), Qt::LeftButton);
        // Both presses still ask for confirmation; only the second emptying is not started.
        QCOMPARE(m_host.asked.size(), 2);
        QVERIFY(freed.wait(20000));
        // A second emptying, had one started beside the first, would report as soon.
        QVERIFY(!freed.wait(2000));
        // The whole size counts exactly once, and the second press reports no failures for entries
        // the first one already deleted.
        QCOMPARE(m_st->totalFreed(), before + total);
        QCOMPARE(m_st->message(), std::nullopt);
        QVERIFY(FS::children(trashFiles(), true).isEmpty());
    }

    // The outcome counts through the store when the panel is gone meanwhile.
    void emptyingOutlivesThePanel()
    {
        trashed(QStringLiteral("big.iso"), QByteArray(200'000, 'i'));
        const qint64 size = FS::size(trashFiles() + QStringLiteral("/big.iso"));
        const qint64 before = m_st->totalFreed();
        QSignalSpy freed(m_st.get(), &AppState::totalFreedChanged);
        auto panel = makePanel();
        panel->emptyTrash();
        // The panel is destroyed right after the emptying starts; the outcome still reaches the
        // store.
        panel.reset();
        QVERIFY(freed.wait(10000));
        QCOMPARE(m_st->totalFreed(), before + size);
        QVERIFY(!exists(trashFiles() + QStringLiteral("/big.iso")));
    }

    // The launch-at-login switch: read once when the panel is made, changed through the
    // autostart entry; a change that fails puts the switch back and says why.
    void launchAtLogin()
    {
        const QString autostart = QFileInfo(Platform::LoginItem::entryPath()).path();
        TestEnv::freshFolder(autostart);
        // The entry is enabled before the panel is made, since the panel reads it only at
        // construction.
        QCOMPARE(Platform::LoginItem::setEnabled(true, QStringLiteral("/usr/bin/halcyra")), std::nullopt);
        PanelHost host = m_host.make();
        auto panel = makePanel(std::move(host));
        QAction* toggle = panel->footer()->loginSwitch();
        QVERIFY(panel->launchAtLogin());
        QVERIFY(toggle->isChecked());

        // Turning the switch off removes or disables the entry, as LoginItem::enabled confirms.
        toggle->trigger();
        QVERIFY(!panel->launchAtLogin());
        QVERIFY(!toggle->isChecked());
        QVERIFY(!Platform::LoginItem::enabled());

        // Locking the autostart folder makes the next change fail to write.
        if (!TestEnv::setImmutable(autostart, true))
            QSKIP("the file system or this process cannot make a folder immutable");
        const auto restore = qScopeGuard([&] { TestEnv::setImmutable(autostart, false); });
        toggle->trigger();
        QVERIFY(!panel->launchAtLogin());
        QVERIFY(!toggle->isChecked());
        QVERIFY(m_st->message());
        // The message starts with the format's fixed text and is longer than that text alone, so a
        // reason was appended.
        QVERIFY(m_st->message()->startsWith(LF("Não foi possível alterar: %@", QString())));
        QVERIFY(m_st->message()->size() > LF("Não foi possível alterar: %@", QString()).size());
    }

    // A hidden entry reads as off when the panel is made.
    void hiddenEntryReadsOff()
    {
        // The entry exists and points at a program, yet Hidden=true makes it read as disabled.
        TestEnv::writeFile(Platform::LoginItem::entryPath(),
            "[Desktop Entry]\nType=Application\nExec=/usr/bin/halcyra\nHidden=true\n");
        auto panel = makePanel();
        QVERIFY(!panel->launchAtLogin());
        QVERIFY(!panel->footer()->loginSwitch()->isChecked());
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MenuBarPanelTest)
#include "tst_menubarpanel.moc"
