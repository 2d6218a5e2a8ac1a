// The power tab: the battery's condition word, state line, colours and tiles from its
// readings, and the tab over a machine whose battery the kernel reports and whose Bluetooth
// devices come and go.
#include "tests/monitor/MonFixture.h"
#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "design/components/StyledButton.h"
#include "design/theme/DS.h"
#include "monitor/DeviceRow.h"
#include "monitor/LevelBar.h"
#include "monitor/LiveTile.h"
#include "monitor/MonCard.h"
#include "monitor/MonPower.h"
#include "telemetry/TFmt.h"

#include <QSignalSpy>

namespace {

using OptionalText = std::optional<QString>;
using OptionalNumber = std::optional<double>;

// Only the level and the three charge flags are set. Every other reading stays at its default,
// which the tiles below show as missing.
BatteryDetail battery(qint64 level, bool charging, bool plugged, bool full = false)
{
    BatteryDetail b;
    b.level = level;
    b.charging = charging;
    b.plugged = plugged;
    b.full = full;
    return b;
}

// The tile with this label.
QString tile(const QList<MonPower::Tile>& tiles, const QString& label)
{
    // Returns the first tile with that label. A text no tile carries makes a missing label fail
    // the comparison visibly instead of matching an empty value.
    for (const MonPower::Tile& t : tiles) {
        if (t.label == label)
            return t.value;
    }
    return QStringLiteral("(no tile)");
}

} // namespace

class MonPowerTest : public QObject {
    Q_OBJECT

private slots:
    void condition_data()
    {
        QTest::addColumn<OptionalText>("input");
        QTest::addColumn<QString>("word");
        // Known words match without regard to case but only as whole texts, so "Good enough" and
        // unknown texts give a dash, as does no text at all. Two different texts both map to
        // needing service.
        QTest::newRow("none") << OptionalText() << "—";
        QTest::newRow("Good") << OptionalText("Good") << L("Boa");
        QTest::newRow("NORMAL") << OptionalText("NORMAL") << L("Boa");
        QTest::newRow("normal") << OptionalText("normal") << L("Boa");
        QTest::newRow("Fair") << OptionalText("Fair") << L("Regular");
        QTest::newRow("Poor") << OptionalText("Poor") << L("Ruim");
        QTest::newRow("Service Recommended") << OptionalText("Service Recommended") << L("Precisa de manutenção");
        QTest::newRow("Check Battery") << OptionalText("Check Battery") << L("Precisa de manutenção");
        QTest::newRow("Replace Soon") << OptionalText("Replace Soon") << "—";
        QTest::newRow("Good enough") << OptionalText("Good enough") << "—";
    }
    void condition()
    {
        QFETCH(OptionalText, input);
        QFETCH(QString, word);
        QCOMPARE(MonPower::condition(input), word);
    }

    // The battery's own text first, then the system profile's, then the health rule.
    void conditionInput_data()
    {
        QTest::addColumn<OptionalText>("own");
        QTest::addColumn<OptionalText>("profile");
        QTest::addColumn<qint64>("maxCap"); // of 1000; 0 for none
        QTest::addColumn<OptionalText>("input");
        QTest::newRow("own") << OptionalText("Normal") << OptionalText("Poor") << qint64(500) << OptionalText("Normal");
        // With no text of its own, the profile's text is used even though 900/1000 health would
        // read as Good.
        QTest::newRow("profile") << OptionalText() << OptionalText("Poor") << qint64(900) << OptionalText("Poor");
        // With no text at all, health is maxCap / designCap. 790/1000 = 0.79 gives Fair and
        // 800/1000 = 0.80 gives Good, so 0.8 itself counts as Good.
        QTest::newRow("health 0.79") << OptionalText() << OptionalText() << qint64(790) << OptionalText("Fair");
        QTest::newRow("health 0.80") << OptionalText() << OptionalText() << qint64(800) << OptionalText("Good");
        // Capacities are left unset here, so there is nothing to judge and the input is empty.
        QTest::newRow("nothing") << OptionalText() << OptionalText() << qint64(0) << OptionalText();
    }
    void conditionInput()
    {
        QFETCH(OptionalText, own);
        QFETCH(OptionalText, profile);
        QFETCH(qint64, maxCap);
        QFETCH(OptionalText, input);
        BatteryDetail b = battery(50, false, false);
        b.condition = own;
        if (maxCap > 0) {
            b.designCap = 1000;
            b.maxCap = maxCap;
        }
        QCOMPARE(MonPower::conditionInput(b, profile), input);
    }

    // The state line and the time tile decide on charging, then plugged in, then full.
    void state_data()
    {
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("timeLabel");
        QTest::addColumn<QString>("time");
        // Charging wins even when full: the time tile is relabelled "Até carregar". 65 minutes
        // reads "1 h 05 min", the minutes padded to two digits.
        QTest::newRow("charging") << true << true << true << L("Carregando") << L("Até carregar") << "1 h 05 min";
        // Plugged in and not charging, the time tile shows a word instead of the 65 minutes:
        // Carregada when full, Na tomada otherwise.
        QTest::newRow("plugged, full") << false << true << true << L("Carregada, na tomada") << L("Tempo restante")
                                       << L("Carregada");
        QTest::newRow("plugged, not charging")
            << false << true << false << L("Na tomada, sem carregar") << L("Tempo restante") << L("Na tomada");
        // On battery the full flag has no effect and the time left is shown.
        QTest::newRow("on battery") << false << false << true << L("Na bateria") << L("Tempo restante") << "1 h 05 min";
    }
    void state()
    {
        QFETCH(bool, charging);
        QFETCH(bool, plugged);
        QFETCH(bool, full);
        QFETCH(QString, text);
        QFETCH(QString, timeLabel);
        QFETCH(QString, time);
        BatteryDetail b = battery(50, charging, plugged, full);
        b.minutesLeft = 65;
        QCOMPARE(MonPower::stateText(b), text);
        QCOMPARE(tile(MonPower::tiles(b, {}, {}, {}), timeLabel), time);
    }

    void levelColour_data()
    {
        QTest::addColumn<qint64>("level");
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<QColor>("color");
        // The warning colour applies at 20 % or lower only on battery; plugged in, even 5 % stays
        // green.
        QTest::newRow("20 % on battery") << qint64(20) << false << DS::warning();
        QTest::newRow("21 % on battery") << qint64(21) << false << DS::success();
        QTest::newRow("5 % plugged in") << qint64(5) << true << DS::success();
    }
    void levelColour()
    {
        QFETCH(qint64, level);
        QFETCH(bool, plugged);
        QFETCH(QColor, color);
        QCOMPARE(MonPower::levelColor(battery(level, false, plugged)), color);
    }

    void bluetoothColour()
    {
        // Bluetooth devices switch colour at a different edge: 15 % warns, 16 % does not.
        QCOMPARE(DeviceRow::levelColor(15), DS::warning());
        QCOMPARE(DeviceRow::levelColor(16), DS::success());
    }

    // Every missing reading is a dash, tile by tile; what is there is formatted the same in
    // every language.
    void tiles_data()
    {
        QTest::addColumn<BatteryDetail>("b");
        QTest::addColumn<OptionalNumber>("health");
        QTest::addColumn<OptionalNumber>("familyTemp");
        QTest::addColumn<QStringList>("values");
        BatteryDetail bare = battery(50, false, false);
        // Nothing known: all nine tiles show a dash.
        QTest::newRow("nothing known, on battery") << bare << OptionalNumber() << OptionalNumber()
                                                   << QStringList { "—", "—", "—", "—", "—", "—", "—", "—", "—" };
        BatteryDetail plugged = battery(50, false, true);
        plugged.maxCap = 4350;
        // Without a design capacity, health and condition stay dashes, yet capacity reads "4350 /
        // 0 mAh". The battery has no temperature, so the 31.4 passed in is shown. With no current
        // the draw reads "0 W" rather than a dash.
        QTest::newRow("plugged, no current, no design capacity")
            << plugged << OptionalNumber() << OptionalNumber(31.4)
            << QStringList { "—", "—", "—", "4350 / 0 mAh", TFmt::temp(31.4), L("Na tomada"), "0 W", "—", "—" };
        BatteryDetail full = battery(87, false, false);
        full.cycles = 123;
        full.designCap = 5000;
        full.maxCap = 4350;
        full.condition = QStringLiteral("Good");
        full.temperature = 30.5;
        full.voltage = 12346;
        full.amperage = -1500;
        full.minutesLeft = 106;
        full.adapterWatts = 65;
        // The passed health 0.9 shows as "90%", and the passed 40 is ignored because the battery
        // has its own 30.5. The draw is 12.346 V × 1.5 A = 18.52 W, shown "18.5 W". 12346 mV shows
        // "12.35 V", and 106 minutes "1 h 46 min".
        QTest::newRow("everything") << full << OptionalNumber(0.9) << OptionalNumber(40)
                                    << QStringList { "90%", L("Boa"), "123", "4350 / 5000 mAh", TFmt::temp(30.5),
                                           "1 h 46 min", "18.5 W", "65 W", "12.35 V" };
        // With no health passed, it comes from the record: 4350 / 5000 = 0.87, shown "87%".
        QTest::newRow("health from the record") << full << OptionalNumber() << OptionalNumber()
                                                << QStringList { "87%", L("Boa"), "123", "4350 / 5000 mAh",
                                                       TFmt::temp(30.5), "1 h 46 min", "18.5 W", "65 W", "12.35 V" };
    }
    void tiles()
    {
        QFETCH(BatteryDetail, b);
        QFETCH(OptionalNumber, health);
        QFETCH(OptionalNumber, familyTemp);
        QFETCH(QStringList, values);
        const QList<MonPower::Tile> tiles = MonPower::tiles(b, health, {}, familyTemp);
        QStringList labels;
        QStringList shown;
        for (const MonPower::Tile& t : tiles) {
            labels << t.label;
            shown << t.value;
        }
        // The nine labels keep a fixed order; only the time tile's label depends on charging.
        QCOMPARE(labels,
            (QStringList { L("Saúde"), L("Condição"), L("Ciclos"), L("Capacidade"), L("Temperatura"),
                b.charging ? L("Até carregar") : L("Tempo restante"), L("Consumo agora"), L("Carregador"),
                L("Tensão") }));
        QCOMPARE(shown, values);
    }

    void systemWatts()
    {
        // 86.4 is rounded to whole watts; no reading gives no text.
        QCOMPARE(MonPower::systemWatts(86.4), OptionalText("86 W"));
        QCOMPARE(MonPower::systemWatts(std::nullopt), OptionalText());
    }

    // A laptop whose battery the kernel reports; devices come, change and go, each keeping its
    // row; opening the tab and its button ask for the devices again.
    void laptop()
    {
        MonFixture::Machine machine;
        machine.battery = true;
        MonFixture::write(machine);
        MonFixture::setDevices({});
        const auto tel = MonFixture::engine(machine);
        // Acquired before the first collection and released at the end.
        tel->acquire(true);
        QVERIFY(MonFixture::collect(*tel, machine, 1, 2));
        QWidget window;
        window.resize(900, 1000);
        auto* tab = new MonPower(*tel, &window);
        tab->resize(900, 1000);
        // The fixture's battery reads 60 % on battery, condition Good and 123 cycles, so the
        // energy card stays hidden. Tiles 1 and 2 are condition and cycles, in the order pinned by
        // tiles().
        QCOMPARE(tab->batteryCard()->isHidden(), false);
        QVERIFY(tab->energyCard()->isHidden());
        QCOMPARE(tab->batteryCard()->value(), OptionalText(QStringLiteral("60%")));
        QCOMPARE(tab->batteryCard()->sub(), OptionalText(L("Na bateria")));
        QCOMPARE(tab->batteryTiles().at(1)->value(), L("Boa"));
        QCOMPARE(tab->batteryTiles().at(2)->value(), QStringLiteral("123"));

        // Shown: the devices are read again with the next collection.
        QSignalSpy devices(tel.get(), &Telemetry::bluetoothChanged);
        window.show();
        QVERIFY(devices.wait(5000));
        // Delivers the queued updates so the rows reflect the signal before they are checked.
        QCoreApplication::sendPostedEvents();
        QVERIFY(tab->deviceRows().isEmpty());
        QVERIFY(tab->emptyRow()->isVisible());

        // "Atualizar" reads them again.
        const BTDevice mouse { QStringLiteral("MX Master 3"), QStringLiteral("Mouse"), { { QString(), 15 } } };
        const BTDevice buds { QStringLiteral("AirPods Pro"), QStringLiteral("Headphones"),
            { { L("Esq."), 82 }, { L("Dir."), 16 }, { L("Estojo"), 64 } } };
        // Rows follow the order given, so the earbuds are row 0 and the mouse is row 1.
        MonFixture::setDevices({ buds, mouse });
        QTest::mouseClick(tab->refreshButton(), Qt::LeftButton);
        QVERIFY(devices.wait(5000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(tab->deviceRows().size(), 2);
        QVERIFY(!tab->emptyRow()->isVisible());
        // Kept so the test can later check that the same row object is reused.
        DeviceRow* mouseRow = tab->deviceRows().at(1);
        QCOMPARE(tab->deviceRows().at(0)->device(), buds);

        // The mouse at a new level keeps its row; the earbuds go, and their row with them.
        // Opening the tab again asks for them.
        window.hide();
        BTDevice lower = mouse;
        lower.levels.first().value = 14;
        MonFixture::setDevices({ lower });
        window.show();
        QVERIFY(devices.wait(5000));
        QCoreApplication::sendPostedEvents();
        // The mouse keeps its row at the new level, and the earbuds' row is gone.
        QCOMPARE(tab->deviceRows(), QList<DeviceRow*> { mouseRow });
        QCOMPARE(mouseRow->device(), lower);

        // Two devices of one name: a row each, and no row left behind when one goes.
        BTDevice twin = lower;
        // Same name, different level: each twin gets its own row.
        twin.levels.first().value = 90;
        MonFixture::setDevices({ lower, twin });
        // Forces a device read without hiding and showing the tab again.
        tel->refreshBluetoothNow();
        QVERIFY(devices.wait(5000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(tab->deviceRows().size(), 2);
        MonFixture::setDevices({ twin });
        tel->refreshBluetoothNow();
        QVERIFY(devices.wait(5000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(tab->deviceRows().size(), 1);
        // Counting children as well as the list shows the departed twin's row no longer remains
        // under the tab.
        QCOMPARE(tab->findChildren<DeviceRow*>().size(), 1);
        QCOMPARE(tab->deviceRows().first()->device(), twin);
        tel->release(true);
    }

    // A desktop: the machine's power draw instead of the battery.
    void desktop()
    {
        MonFixture::Machine machine;
        // A desktop fixture with no battery.
        machine.smc = QStringLiteral("intel-desktop.json");
        MonFixture::write(machine);
        const auto tel = MonFixture::engine(machine);
        tel->acquire(true);
        QVERIFY(MonFixture::collect(*tel, machine, 1, 2));
        MonPower tab(*tel);
        QVERIFY(!tab.energyCard()->isHidden());
        QVERIFY(tab.batteryCard()->isHidden());
        // Checked first so the next comparison cannot pass by matching two empty values.
        QVERIFY(tel->snap().power);
        QCOMPARE(tab.energyCard()->value(), MonPower::systemWatts(tel->snap().power));
        // The caption explains the missing battery.
        QCOMPARE(tab.energyCard()->sub(), OptionalText(L("Este Mac não tem bateria.")));
        tel->release(true);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MonPowerTest)
#include "tst_monpower.moc"
