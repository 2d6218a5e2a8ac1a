// The sensors and fans tab: the texts it makes of the readings, the tab over machines with
// and without sensors and fans, and the user's side of fan control over a FanControl whose
// requests are counted as they are written.
#include "tests/core/AdminPrompts.h"
#include "tests/monitor/MonFixture.h"
#include "tests/monitor/RequestWatch.h"
#include "tests/smc/SMCFixtures.h"
#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "design/components/StyledButton.h"
#include "design/theme/DS.h"
#include "monitor/ActivityIndicator.h"
#include "monitor/FanControlBlock.h"
#include "monitor/FanRow.h"
#include "monitor/FitLabel.h"
#include "monitor/KV.h"
#include "monitor/LiveTile.h"
#include "monitor/MonCard.h"
#include "monitor/MonSensors.h"
#include "monitor/SegmentedPicker.h"
#include "monitor/TimeGraph.h"
#include "monitor/WrapLabel.h"
#include "monitor/groupName.h"
#include "platform/SystemPaths.h"
#include "telemetry/FanControl.h"
#include "telemetry/FanRequestFile.h"
#include "telemetry/Prefs.h"
#include "telemetry/TFmt.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QWheelEvent>

namespace {

using Group = SMC::Sensor::Group;
using Mode = FanControl::Mode;
using OptionalText = std::optional<QString>;

// Builds a sensor from a Latin-1 key, its family and a reading, in that field order; the tests'
// keys are plain ASCII.
SMC::Sensor sensor(const char* key, Group group, double value)
{
    return { QString::fromLatin1(key), group, value };
}

// Keeps the list's order, so comparing the result checks the order of the sensors as well as which
// ones are there.
QStringList keys(const QList<SMC::Sensor>& sensors)
{
    QStringList out;
    for (const SMC::Sensor& s : sensors)
        out << s.key;
    return out;
}

// The centre of a picker's segment, found by asking the picker.
QPoint segmentCentre(const SegmentedPicker* picker, int index)
{
    // Scans every x on the picker's middle line and asks segmentAt which segment it falls in,
    // keeping the first and last x of the wanted one; a segment covering x 300 to 449 gives a
    // centre of 374.
    int first = -1;
    int last = -1;
    for (int x = 0; x < picker->width(); ++x) {
        if (picker->segmentAt(QPoint(x, picker->height() / 2)) == index) {
            // The first match is kept and the last one moves on, so this assumes each segment is
            // one unbroken run of x.
            first = first < 0 ? x : first;
            last = x;
        }
    }
    // When no x belongs to the segment, both ends stay -1 and the point lands at x -1, left of the
    // picker, so a click there hits no segment.
    return QPoint((first + last) / 2, picker->height() / 2);
}

// The fan component as installed (or not) under the test's system root, its status written at
// the control's time.
struct Component {
    // The control's clock reads this through its callback, and status times are written relative
    // to it, so a test can age a status by moving this value rather than by waiting.
    double now = 1'800'000'000;
    // Declared before `fan`, so the file already exists when the control is built; the controlArea
    // cases expect an installed "new" to count as current and "old" as outdated.
    QString bundled = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/bundle/halcyra-fanhelper"), "new");
    // The lambdas capture `this`, so a copied or moved Component would leave the control reading
    // the old object's `now` and `bundled`.
    FanControl fan { FanControlOptions { [this] { return now; }, [this] { return OptionalText(bundled); }, false } };

    void install(const QByteArray& program = "new")
    {
        MonFixture::installFanDaemon(program);
        // Refreshes at once so the control sees the new installation without waiting for its own
        // check.
        fan.refresh();
    }
    void status(const char* state, double age = 1)
    {
        // Writes a status that is `age` seconds old on the control's clock, with one decimal:
        // "manual" with the default age gives a time one second before `now`.
        TestEnv::writeFile(Platform::systemPath(FanControl::statusPath),
            QByteArray("{\"state\":\"") + state + "\",\"time\":" + QByteArray::number(now - age, 'f', 1) + '}');
    }
};

// The tab in a window, on a real engine reading a machine with the given SMC table.
struct Tab {
    // Declared before `tel`, which is built from it, and `window` is destroyed first of the
    // members, so the tab never outlives the engine or the component it reads.
    MonFixture::Machine machine;
    std::unique_ptr<Telemetry> tel;
    Component component;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MonSensors* tab = nullptr;

    // `collect` false leaves the tab as it is before any snapshot, which the machines test needs
    // in order to read the "reading" placeholder.
    explicit Tab(const QString& smc = {}, bool collect = true)
    {
        machine.smc = smc;
        MonFixture::write(machine);
        tel = MonFixture::engine(machine);
        // Refreshes before the tab is built so the tab starts from the current installation state.
        component.fan.refresh();
        window->resize(900, 1400);
        // Uses the shared preferences, so `init` resets them before each test.
        tab = new MonSensors(*tel, component.fan, Prefs::shared(), 120, window.get());
        tab->resize(900, 1400);
        if (collect)
            (void)snapshot();
    }
    // Destroys the window, and the tab it parents with it, before any other member goes.
    ~Tab() { window.reset(); }
    [[nodiscard]] bool snapshot()
    {
        // One collection on the engine; false when it did not happen.
        if (!MonFixture::collect(*tel, machine, 1, 2))
            return false;
        // Delivers the queued updates so the tab shows this snapshot by the time the call returns.
        QCoreApplication::sendPostedEvents();
        return true;
    }
    // Shown and exposed: the tab counts as seen from then on.
    [[nodiscard]] bool show()
    {
        window->show();
        // Showing counts only once the window is exposed; the posted events that follow carry the
        // show-time installation check.
        const bool exposed = QTest::qWaitForWindowExposed(window.get());
        QCoreApplication::sendPostedEvents();
        return exposed;
    }
    [[nodiscard]] FanControlBlock* control() const { return tab->fanControl(); }
};

// The folder the control writes its requests to, under the test's system root; RequestWatch counts
// writes there, and `modes` reads the request file back from it.
QString requestFolder()
{
    return Platform::systemPath(FanRequestFile::folder);
}

} // namespace

class MonSensorsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, because the shared preferences persist across tests and
    // several tests switch them.
    void init()
    {
        Prefs::shared().setUseFahrenheit(false);
        Prefs::shared().setSensorsDetailed(false);
    }

    // By family, then by the key's bytes: upper case before lower, digits before letters.
    void sensorOrder()
    {
        // Families come in the order cpu, gpu, battery, other; inside cpu, "Tp0B" sorts before
        // "Tp0b" ('B' before 'b') and both before "TpA0" ('0' before 'A').
        const QList<SMC::Sensor> sorted = MonSensors::sorted(
            { sensor("TpA0", Group::cpu, 50), sensor("Tg05", Group::gpu, 40), sensor("Tp0b", Group::cpu, 51),
                sensor("Ts0P", Group::other, 30), sensor("Tp0B", Group::cpu, 52), sensor("TB1T", Group::battery, 31) });
        QCOMPARE(keys(sorted), (QStringList { "Tp0B", "Tp0b", "TpA0", "Tg05", "TB1T", "Ts0P" }));
    }

    void familySpread_data()
    {
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("named");
        // The mean is 50 in both rows, so the max is named only when it is more than 3.0 above the
        // mean: 53.0 is not named, 53.1 is.
        QTest::newRow("3.0 above the mean") << 53.0 << false;
        QTest::newRow("3.1 above the mean") << 53.1 << true;
    }
    void familySpread()
    {
        QFETCH(double, max);
        QFETCH(bool, named);
        CoreSnap snap;
        // Lowers the other reading by as much as the max rises, so the mean stays 50: with a max
        // of 53.1 the pair is 46.9 and 53.1.
        snap.sensors = { sensor("Tp01", Group::cpu, 47 - (max - 53)), sensor("Tp05", Group::cpu, max) };
        const QList<MonSensors::Family> families = MonSensors::families(snap);
        QCOMPARE(families.size(), 1);
        QCOMPARE(families.first().mean, 50.0);
        const QString label = MonSensors::familyLabel(families.first());
        QCOMPARE(label,
            named ? groupName(Group::cpu) + QStringLiteral(" · ") + LF("máx %@", TFmt::temp(max))
                  : groupName(Group::cpu));
    }

    // The warning colour is decided in °C, whichever unit is shown.
    void sensorWarning_data()
    {
        QTest::addColumn<double>("celsius");
        QTest::addColumn<bool>("fahrenheit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // 90.5 still shows as "90°C" but takes the warning colour, so the colour comes from the
        // unrounded reading in °C and only readings above 90 warn.
        QTest::newRow("90.0 °C") << 90.0 << false << "90°C" << DS::text();
        QTest::newRow("90.5 °C") << 90.5 << false << "90°C" << DS::warning();
        // 90 °C is 194 °F and 90.5 °C is 194.9 °F, shown as "195°F"; the colours match the °C
        // rows.
        QTest::newRow("90.0 °C in °F") << 90.0 << true << "194°F" << DS::text();
        QTest::newRow("90.5 °C in °F") << 90.5 << true << "195°F" << DS::warning();
    }
    void sensorWarning()
    {
        QFETCH(double, celsius);
        QFETCH(bool, fahrenheit);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        // Switches the shared unit for this case only; `init` restores °C before the next test.
        Prefs::shared().setUseFahrenheit(fahrenheit);
        QCOMPARE(TFmt::temp(celsius), text);
        QCOMPARE(MonSensors::sensorColor(celsius), color);
    }

    void fanNames()
    {
        const SMC::Fan second { 1, 2000, 1200, 6000, 0, false };
        // With a single fan the name carries no number; with two, this fan's name carries the
        // number 2.
        QCOMPARE(FanRow::name(second, 1), L("Ventoinha"));
        QCOMPARE(FanRow::name(second, 2), LF("Ventoinha %ld", 2));
        QCOMPARE(FanRow::rangeText(second),
            LF("Mínimo %@ · Máximo %@", QStringLiteral("1200 rpm"), QStringLiteral("6000 rpm")));
        // No power reading gives no subtitle at all, not an empty one.
        QCOMPARE(MonSensors::powerSub(std::nullopt), OptionalText());
    }

    void dotColour_data()
    {
        QTest::addColumn<OptionalText>("state");
        QTest::addColumn<QColor>("color");
        // Only "thermal" warns and only "error" and "offline" are dangers; no state and unknown
        // states show as success.
        QTest::newRow("thermal") << OptionalText("thermal") << DS::warning();
        QTest::newRow("error") << OptionalText("error") << DS::danger();
        QTest::newRow("offline") << OptionalText("offline") << DS::danger();
        QTest::newRow("manual") << OptionalText("manual") << DS::success();
        QTest::newRow("nil") << OptionalText() << DS::success();
        QTest::newRow("auto") << OptionalText("auto") << DS::success();
        QTest::newRow("xyz") << OptionalText("xyz") << DS::success();
    }
    void dotColour()
    {
        QFETCH(OptionalText, state);
        QFETCH(QColor, color);
        QCOMPARE(FanControlBlock::dotColor(state), color);
    }

    // Which control area shows for the component's state: missing and outdated need an
    // install (or update) first; the ready one offers the modes and its live state.
    void controlArea_data()
    {
        // An empty value leaves the component uninstalled; "old" differs from the bundled "new",
        // so it counts as outdated.
        QTest::addColumn<QByteArray>("installed"); // the installed program, empty for none
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("button");
        QTest::newRow("not installed") << QByteArray() << false << L("Instalar componente");
        QTest::newRow("outdated") << QByteArray("old") << false << L("Atualizar componente");
        // The install button is hidden in this row, but its text stays the install wording.
        QTest::newRow("installed") << QByteArray("new") << true << L("Instalar componente");
    }
    void controlArea()
    {
        QFETCH(QByteArray, installed);
        QFETCH(bool, ready);
        QFETCH(QString, button);
        Tab t;
        // Shown first, so the tab's show-time installation check has run before the component
        // changes.
        QVERIFY(t.show());
        t.component.status("manual");
        // install refreshes the control, so the area changes without a new snapshot.
        if (!installed.isEmpty())
            t.component.install(installed);
        FanControlBlock* c = t.control();
        QCOMPARE(c->shownState(), ready ? FanControlBlock::State::ready : FanControlBlock::State::needsComponent);
        QCOMPARE(c->installButton()->isVisible(), !ready);
        QCOMPARE(c->installButton()->text(), button);
        QCOMPARE(c->modePicker()->isVisible(), ready);
        QCOMPARE(c->statusLine()->isVisible(), ready);
        // The fans card names the component's state once it is installed, outdated or not.
        QCOMPARE(t.tab->fansCard()->sub(),
            installed.isEmpty() ? OptionalText() : OptionalText(L("Velocidade definida pelo Halcyra")));
    }

    // The status line follows what the component says, not the mode chosen.
    void statusFollowsTheComponent()
    {
        Tab t;
        QVERIFY(t.show());
        t.component.install();
        t.component.status("manual");
        QVERIFY(t.snapshot());
        // The mode is still automatic, yet the line reports manual speed, because the text comes
        // from the status file alone.
        QCOMPARE(t.component.fan.mode(), Mode::automatic);
        QCOMPARE(t.control()->statusText(), L("Velocidade definida pelo Halcyra"));
        QCOMPARE(t.control()->statusColor(), DS::success());
        // The status file is not rewritten; moving the clock makes it 26 seconds old, which the
        // block reports as a stopped component.
        t.component.now += 25;
        QVERIFY(t.snapshot());
        QCOMPARE(t.control()->statusText(), L("Componente parado"));
        QCOMPARE(t.control()->statusColor(), DS::danger());
    }

    // Machines as the SMC lists them.
    void machines_data()
    {
        QTest::addColumn<QString>("smc");
        QTest::addColumn<bool>("temperatures");
        QTest::addColumn<QStringList>("fans");
        QTest::newRow("two fans") << "apple-silicon-laptop.json" << true
                                  << QStringList { LF("Ventoinha %ld", 1), LF("Ventoinha %ld", 2) };
        QTest::newRow("one fan") << "apple-silicon-desktop.json" << true << QStringList { L("Ventoinha") };
        QTest::newRow("fanless") << "fanless.json" << true << QStringList();
        // "none" gives a machine with no SMC table: no temperatures and no fans, the one case that
        // shows the empty card.
        QTest::newRow("no SMC") << "none" << false << QStringList();
    }
    void machines()
    {
        QFETCH(QString, smc);
        QFETCH(bool, temperatures);
        QFETCH(QStringList, fans);
        // No collection yet, so the empty card's text can be checked before the first snapshot.
        Tab t(smc, false);
        QVERIFY(t.show());
        const bool nothing = !temperatures && fans.isEmpty();
        if (nothing)
            QCOMPARE(t.tab->emptyText()->text(), L("Lendo os sensores…"));
        QVERIFY(t.snapshot());
        QCOMPARE(t.tab->emptyCard()->isVisible(), nothing);
        QCOMPARE(t.tab->temperatureCard()->isVisible(), !nothing);
        QCOMPARE(t.tab->fansCard()->isVisible(), !fans.isEmpty());
        if (nothing)
            QCOMPARE(t.tab->emptyText()->text(), L("Este Mac não informa sensores de temperatura."));
        QStringList names;
        for (const FanRow* row : t.tab->fanRows())
            names << FanRow::name(row->fan(), t.tab->fanRows().size());
        QCOMPARE(names, fans);
        if (temperatures) {
            QCOMPARE(t.tab->temperatureCard()->value(), OptionalText(TFmt::temp(t.tel->snap().temp(Group::cpu))));
            // The graph's scale is fixed at 110 whatever the readings are.
            QCOMPARE(t.tab->graph()->maxValue(), std::optional<double>(110));
        }
    }

    // Fans but no temperature sensors: the temperature card with a dash and nothing in its
    // grid, then the fans.
    void fansWithoutSensors()
    {
        QJsonObject table = SMCFixtures::shipped(QStringLiteral("apple-silicon-laptop.json"));
        const QJsonObject entries = table.value(QLatin1String("keys")).toObject();
        // `entries` is a copy, so removing keys from `table` inside the loop does not disturb the
        // iteration; every key starting with 'T' goes and the fan keys stay.
        for (const QString& key : entries.keys()) {
            if (key.startsWith(u'T'))
                SMCFixtures::removeKey(table, key);
        }
        const QString path = SMCFixtures::write(table, TestEnv::root() + QStringLiteral("/smc/fans-only.json"));
        Tab t(path);
        QVERIFY(t.show());
        QVERIFY(t.tel->snap().sensors.isEmpty());
        // With no sensors the card shows a dash, not a temperature.
        QCOMPARE(t.tab->temperatureCard()->value(), OptionalText(QStringLiteral("—")));
        QVERIFY(t.tab->familyTiles().isEmpty());
        QVERIFY(t.tab->fansCard()->isVisible());
    }

    // Simple and detailed, °C and °F: each switch shows at once, without a new snapshot,
    // and the rows of the same sensors are kept.
    void views()
    {
        Tab t(QStringLiteral("intel-desktop.json"));
        QVERIFY(t.show());
        const CoreSnap& s = t.tel->snap();
        QCOMPARE(t.tab->familyTiles().size(), MonSensors::families(s).size());
        QCOMPARE(t.tab->familyTiles().first()->label(), MonSensors::familyLabel(MonSensors::families(s).first()));
        SegmentedPicker* detail = t.tab->detailPicker();
        // Segment 1 is the detailed view; the preference changes at once and the family tiles give
        // way to one row per sensor, in sorted order.
        QTest::mouseClick(detail, Qt::LeftButton, {}, segmentCentre(detail, 1));
        QVERIFY(Prefs::shared().sensorsDetailed());
        const QList<SMC::Sensor> sorted = MonSensors::sorted(s.sensors);
        QCOMPARE(t.tab->sensorRows().size(), sorted.size());
        QVERIFY(t.tab->familyTiles().isEmpty());
        QCOMPARE(t.tab->sensorRows().first()->key(), MonSensors::sensorKey(sorted.first()));
        QCOMPARE(t.tab->sensorRows().first()->value(), TFmt::temp(sorted.first().value));
        // Kept so the rows can be compared by pointer after the unit switch and a new snapshot.
        const QList<KV*> rows = t.tab->sensorRows();

        SegmentedPicker* unit = t.tab->unitPicker();
        // Segment 1 is °F; the rows and the card change without a snapshot.
        QTest::mouseClick(unit, Qt::LeftButton, {}, segmentCentre(unit, 1));
        QVERIFY(Prefs::shared().useFahrenheit());
        QVERIFY(t.tab->sensorRows().first()->value().endsWith(QStringLiteral("°F")));
        QVERIFY(t.tab->temperatureCard()->value()->endsWith(QStringLiteral("°F")));
        QVERIFY(t.snapshot());
        // The same row objects survive the snapshot: rows are updated, not rebuilt.
        QCOMPARE(t.tab->sensorRows(), rows);
        // From anywhere else in the app.
        Prefs::shared().setUseFahrenheit(false);
        // The picker follows a change made through the preferences alone.
        QCOMPARE(unit->index(), 0);
        QVERIFY(t.tab->sensorRows().first()->value().endsWith(QStringLiteral("°C")));
    }

    // The component's status is read with every snapshot while the tab is on screen, and not
    // at all while it is hidden; showing the tab checks the installation once.
    void statusOnlyWhileShown()
    {
        Tab t;
        t.component.install();
        t.component.status("auto");
        QSignalSpy status(&t.component.fan, &FanControl::helperStateChanged);
        QSignalSpy installed(&t.component.fan, &FanControl::installedChanged);
        QVERIFY(t.snapshot());
        // Two snapshots before the tab is shown: the status file is not read, so no signal.
        QVERIFY(t.snapshot());
        QCOMPARE(status.size(), 0);
        QVERIFY(t.show());
        // Showing checks the installation exactly once.
        QCOMPARE(installed.size(), 1);
        status.clear();
        QVERIFY(t.snapshot());
        QVERIFY(t.snapshot());
        // The state is "auto" both times yet two signals arrive, one per snapshot, so the count
        // measures reads, not changes.
        QCOMPARE(status.size(), 2);
        t.tab->hide();
        QVERIFY(t.snapshot());
        // Once hidden, snapshots stop reading the status.
        QCOMPARE(status.size(), 2);
    }

    // The user's choice is sent at once; a mode FanControl sets by itself only moves the picker.
    void modes()
    {
        Tab t;
        QVERIFY(t.show());
        t.component.install();
        // Started after install, so only the requests from the clicks below are counted.
        RequestWatch requests(requestFolder());
        QVERIFY(requests.valid());
        SegmentedPicker* picker = t.control()->modePicker();
        // Segment 2 is strong mode: sent as manual at 0.7, with the heartbeat running.
        QTest::mouseClick(picker, Qt::LeftButton, {}, segmentCentre(picker, 2));
        QCOMPARE(t.component.fan.mode(), Mode::strong);
        QCOMPARE(requests.take(), 1);
        QFile sent(requestFolder() + u'/' + FanRequestFile::name);
        QVERIFY(sent.open(QIODevice::ReadOnly));
        const QJsonObject request = QJsonDocument::fromJson(sent.readAll()).object();
        QCOMPARE(request.value(QLatin1String("mode")).toString(), QStringLiteral("manual"));
        QCOMPARE(request.value(QLatin1String("percent")).toDouble(), 0.7);
        QVERIFY(t.component.fan.heartbeatRunning());
        // The custom slider's row shows only in custom mode.
        QVERIFY(!t.control()->customRow()->isVisible());

        // Sleep, quit or removal: FanControl goes back to automatic and sends that itself.
        t.component.fan.backToAuto();
        QCOMPARE(picker->index(), 0);
        QCOMPARE(requests.take(), 1);
        // A mode set on the control directly only moves the picker to 3; the block sends nothing,
        // since only the user's clicks send.
        t.component.fan.setMode(Mode::max);
        QCOMPARE(picker->index(), 3);
        QCOMPARE(requests.take(), 0);
    }

    // Dragging the custom speed sends nothing until it is let go; every other way of moving
    // the slider sends one request per move.
    void customSpeed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("whileMoving");
        QTest::newRow("drag") << "drag" << 0;
        QTest::newRow("key") << "key" << 1;
        QTest::newRow("wheel") << "wheel" << 1;
        QTest::newRow("groove") << "groove" << 1;
    }
    void customSpeed()
    {
        QFETCH(QString, how);
        QFETCH(int, whileMoving);
        Tab t;
        QVERIFY(t.show());
        t.component.install();
        FanControlBlock* c = t.control();
        // Segment 4 is custom; the slider starts at 500, the control's custom value times 1000,
        // shown as 50%.
        QTest::mouseClick(c->modePicker(), Qt::LeftButton, {}, segmentCentre(c->modePicker(), 4));
        QCOMPARE(t.component.fan.mode(), Mode::custom);
        QSlider* slider = c->slider();
        QVERIFY(slider->isVisible());
        QCOMPARE(slider->value(), 500);
        QCOMPARE(c->customLabel()->text(), QStringLiteral("50%"));
        RequestWatch requests(requestFolder());
        if (how == QLatin1String("drag")) {
            // Holding the slider down marks a drag: positions move the value and the label (800
            // gives 0.8 and 80%) but send nothing.
            slider->setSliderDown(true);
            for (const int at : { 600, 700, 800 })
                slider->setSliderPosition(at);
            QCOMPARE(t.component.fan.custom(), 0.8);
            QCOMPARE(c->customLabel()->text(), QStringLiteral("80%"));
            QCOMPARE(requests.take(), 0);
            // Letting go sends exactly one request for the final position.
            slider->setSliderDown(false); // the release
            QCOMPARE(requests.take(), 1);
            return;
        }
        if (how == QLatin1String("key")) {
            slider->setFocus();
            QTest::keyClick(slider, Qt::Key_Right);
        } else if (how == QLatin1String("wheel")) {
            const QPointF at(slider->width() / 2.0, slider->height() / 2.0);
            // One wheel notch (120) upwards over the slider's middle.
            QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(slider, &wheel);
        } else {
            // A click 3 pixels from the groove's right end, away from the handle at 500.
            QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 3, slider->height() / 2));
        }
        QVERIFY(slider->value() > 500);
        QCOMPARE(requests.take(), whileMoving);
        // The control's value follows the slider, value over 1000.
        QCOMPARE(t.component.fan.custom(), slider->value() / 1000.0);
    }

    // Install and update ask first; removal does not. While a command runs its buttons wait,
    // and a failure shows as plain text.
    void commands()
    {
        Tab t;
        QVERIFY(t.show());
        // Starts at zero, so each admin command blocks until the test releases it once; the test
        // relies on the command running off the test's own thread, or this acquire would never
        // return.
        QSemaphore gate;
        AdminRecorder admin([&gate](const QByteArray&, const QByteArray&) {
            gate.acquire();
            Platform::ProcessResult refused;
            refused.started = true;
            refused.exitStatus = 1;
            // Markup and an ampersand in the error check that the label shows them literally.
            refused.err = "<b>refused</b> & more";
            return refused;
        });
        FanControlBlock* c = t.control();
        QTest::mouseClick(c->installButton(), Qt::LeftButton);
        QMessageBox* box = c->installDialog();
        QVERIFY(box);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), L("Instalar o componente de ventoinhas?"));
        QCOMPARE(box->defaultButton()->text(), L("Instalar"));
        // Cancel: nothing runs.
        QTest::keyClick(box, Qt::Key_Escape);
        QTRY_VERIFY(!c->installDialog());
        QVERIFY(!t.component.fan.working());

        QTest::mouseClick(c->installButton(), Qt::LeftButton);
        // The default button is the install one, so this confirms.
        QTest::mouseClick(c->installDialog()->defaultButton(), Qt::LeftButton);
        QVERIFY(t.component.fan.working());
        QVERIFY(!c->installButton()->isEnabled());
        QVERIFY(c->activity()->isVisible());
        // Lets the first command finish, refused with exit status 1.
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!t.component.fan.working(), 10000);
        QVERIFY(c->installButton()->isEnabled());
        QVERIFY(!c->activity()->isVisible());
        QCOMPARE(admin.commands.size(), 1);
        // Exactly one command ran, the install line for the bundled program.
        QCOMPARE(QString::fromUtf8(admin.commands.first()), MonFixture::fanInstallLine(t.component.bundled));
        QVERIFY(c->errorLabel()->isVisible());
        QCOMPARE(c->errorLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(c->errorLabel()->text(), QStringLiteral("<b>refused</b> & more"));

        // Removal: at once, no question.
        t.component.install();
        QVERIFY(c->removeButton()->isVisible());
        QTest::mouseClick(c->removeButton(), Qt::LeftButton);
        QVERIFY(!c->removeButton()->isEnabled());
        QVERIFY(!c->installDialog());
        // The removal command blocks on the gate too and needs its own release.
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!t.component.fan.working(), 10000);
        QCOMPARE(admin.commands.size(), 2);
        // The second command is the uninstall line, started with no dialog.
        QCOMPARE(QString::fromUtf8(admin.commands.last()), MonFixture::fanUninstallLine());
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MonSensorsTest)
#include "tst_monsensors.moc"
