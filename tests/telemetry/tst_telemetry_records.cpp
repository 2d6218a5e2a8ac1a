// The telemetry records: their defaults and derived values.
#include "tests/support/TestEnv.h"

#include "telemetry/BTDevice.h"
#include "telemetry/CoreSnap.h"
#include "telemetry/ProcInfo.h"
#include "telemetry/Sample.h"

#include <QSet>

using Group = SMC::Sensor::Group;
using OptionalInt = std::optional<qint64>;
using OptionalDouble = std::optional<double>;

// Qt Test runs each private slot as a test, and each slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class TelemetryRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void emptySnapshot()
    {
        // The time is taken before construction, so the default date must fall between this moment
        // and the check that follows.
        const QDateTime before = QDateTime::currentDateTime();
        const CoreSnap snap;
        QVERIFY(snap.date >= before && snap.date <= QDateTime::currentDateTime());
        // A fresh snapshot is expected to hold three zero load values, a pressure level of 1
        // rather than 0, and a memory fraction of 0 with no total.
        QCOMPARE(snap.load, (QList<double> { 0, 0, 0 }));
        QVERIFY(!snap.battery);
        QVERIFY(snap.sensors.isEmpty());
        QCOMPARE(snap.mem.pressureLevel, 1);
        QCOMPARE(snap.mem.fraction(), 0.0);
        // With no sensors, both temp and maxTemp return an empty optional rather than 0.
        QVERIFY(!snap.temp(Group::cpu));
        QVERIFY(!snap.maxTemp(Group::cpu));
        QVERIFY(!snap.gpu && !snap.power);
    }

    void groupTemperatures()
    {
        CoreSnap snap;
        // Two cpu readings (50 and 60), one gpu reading and one ambient reading; no ssd sensor is
        // present.
        snap.sensors = { { QStringLiteral("Tp01"), Group::cpu, 50 }, { QStringLiteral("Tg0f"), Group::gpu, 90 },
            { QStringLiteral("Tp05"), Group::cpu, 60 }, { QStringLiteral("TaLP"), Group::ambient, 20 } };
        // temp averages a group's readings, (50 + 60) / 2 = 55, and maxTemp takes the largest, 60;
        // readings from other groups are left out.
        QCOMPARE(snap.temp(Group::cpu), OptionalDouble(55));
        QCOMPARE(snap.maxTemp(Group::cpu), OptionalDouble(60));
        QCOMPARE(snap.temp(Group::gpu), OptionalDouble(90));
        // A group with no sensors gives no value.
        QVERIFY(!snap.temp(Group::ssd));
    }

    void memoryAndDisk()
    {
        MemDetail mem;
        mem.app = 1;
        mem.wired = 2;
        mem.compressed = 3;
        // used() sums app, wired and compressed: 1 + 2 + 3 = 6.
        QCOMPARE(mem.used(), quint64(6));
        QCOMPARE(mem.fraction(), 0.0); // no total: no division by zero
        mem.total = 12;
        // fraction() is used over total: 6 / 12 = 0.5.
        QCOMPARE(mem.fraction(), 0.5);

        // used() is the first field minus the second, 100 − 30 = 70; the third field does not
        // change it, and the result stops at 0 when the second field exceeds the first.
        QCOMPARE((DiskDetail { 100, 120, 0 }).used(), 0);
        QCOMPARE((DiskDetail { 100, 30, 5 }).used(), 70);
    }

    void batteryHealth_data()
    {
        QTest::addColumn<OptionalInt>("maxCap");
        QTest::addColumn<OptionalInt>("designCap");
        QTest::addColumn<OptionalDouble>("health");
        // health() is maxCap over designCap, 4000 / 5000 = 0.8; it is capped at 1, and a zero or
        // absent value on either side gives no value.
        QTest::newRow("worn") << OptionalInt(4000) << OptionalInt(5000) << OptionalDouble(0.8);
        QTest::newRow("above design: capped") << OptionalInt(5200) << OptionalInt(5000) << OptionalDouble(1);
        QTest::newRow("design 0") << OptionalInt(5200) << OptionalInt(0) << OptionalDouble();
        QTest::newRow("design absent") << OptionalInt(5200) << OptionalInt() << OptionalDouble();
        QTest::newRow("max 0") << OptionalInt(0) << OptionalInt(5000) << OptionalDouble();
    }
    void batteryHealth()
    {
        QFETCH(OptionalInt, maxCap);
        QFETCH(OptionalInt, designCap);
        QFETCH(OptionalDouble, health);
        BatteryDetail battery;
        battery.maxCap = maxCap;
        battery.designCap = designCap;
        QCOMPARE(battery.health(), health);
    }

    void batteryWatts_data()
    {
        QTest::addColumn<OptionalDouble>("voltage");
        QTest::addColumn<OptionalDouble>("amperage");
        QTest::addColumn<OptionalDouble>("watts");
        // watts() is the magnitude of voltage times amperage divided by a million: 12000 × 1500 /
        // 1e6 = 18, with the sign dropped; a zero voltage or a missing current gives no value.
        QTest::newRow("discharging: sign dropped")
            << OptionalDouble(12000) << OptionalDouble(-1500) << OptionalDouble(18);
        QTest::newRow("charging") << OptionalDouble(12000) << OptionalDouble(500) << OptionalDouble(6);
        QTest::newRow("no voltage") << OptionalDouble(0) << OptionalDouble(-1500) << OptionalDouble();
        QTest::newRow("no current") << OptionalDouble(12000) << OptionalDouble() << OptionalDouble();
    }
    void batteryWatts()
    {
        QFETCH(OptionalDouble, voltage);
        QFETCH(OptionalDouble, amperage);
        QFETCH(OptionalDouble, watts);
        BatteryDetail battery;
        battery.voltage = voltage;
        battery.amperage = amperage;
        QCOMPARE(battery.watts(), watts);
    }

    void deviceLowest()
    {
        // lowest() is the smallest level over all entries (80 and 35 give 35). With no levels it
        // gives 100, and a single level of 120 stays 120 with no clamping.
        QCOMPARE((BTDevice { QStringLiteral("Pods"), {}, { { {}, 80 }, { QStringLiteral("R"), 35 } } }).lowest(), 35);
        QCOMPARE((BTDevice { QStringLiteral("Pods"), {}, {} }).lowest(), 100);
        QCOMPARE((BTDevice { QStringLiteral("Pods"), {}, { { {}, 120 } } }).lowest(), 120);
    }

    void deviceSymbol_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("symbol");
        // The name is matched before the kind, so the name decides the symbol here.
        QTest::newRow("name before kind") << "Ana's AirPods Pro"
                                          << "Headphones"
                                          << "airpods";
        QTest::newRow("gamepad") << "Wireless thing"
                                 << "Gamepad"
                                 << "gamecontroller";
        // The name is matched regardless of case, so "TrackPad" is enough.
        QTest::newRow("trackpad in any case") << "Magic TrackPad"
                                              << ""
                                              << "hand.point.up.left";
        // The kind "Mouse" wins even though the name contains "Keyboard", so the mouse check must
        // come before any keyboard check.
        QTest::newRow("mouse before keyboard") << "Keyboard K3"
                                               << "Mouse"
                                               << "computermouse";
        QTest::newRow("headset") << "Jabra"
                                 << "Headset"
                                 << "headphones";
        QTest::newRow("beats by name") << "Beats Flex"
                                       << ""
                                       << "headphones";
        QTest::newRow("controller by name") << "Xbox Controller"
                                            << ""
                                            << "gamecontroller";
        // This is the fallback symbol when neither the name nor the kind matches.
        QTest::newRow("none") << "Speaker"
                              << "Audio"
                              << "dot.radiowaves.left.and.right";
    }
    void deviceSymbol()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, symbol);
        QCOMPARE((BTDevice { name, kind, {} }).symbol(), symbol);
    }

    void equalityAndIdentity()
    {
        // b differs from a only in cpu. The two are unequal but share an id, and the set keeps
        // both while dropping the duplicate a, so equality and hashing cover cpu but id() does
        // not.
        const ProcInfo a { 42, QStringLiteral("Google Chrome Helper"), 1.5, 2048, 501 };
        ProcInfo b = a;
        b.cpu = 3;
        QVERIFY(a != b);
        QCOMPARE(a.id(), b.id());
        QCOMPARE(QSet<ProcInfo>({ a, b, a }).size(), 2);

        const BTDevice left { QStringLiteral("Pods"), QStringLiteral("Headphones"), { { QStringLiteral("L"), 80 } } };
        BTDevice right = left;
        // Equal devices must hash the same; adding a level makes them unequal and separate set
        // members.
        QCOMPARE(qHash(left), qHash(right));
        right.levels.append({ QStringLiteral("R"), 75 });
        QVERIFY(left != right);
        QCOMPARE(QSet<BTDevice>({ left, right, left }).size(), 2);

        // Samples compare by value: the same date and value are equal.
        const Sample s { QDateTime::fromSecsSinceEpoch(1), 0.5 };
        QCOMPARE(s, (Sample { QDateTime::fromSecsSinceEpoch(1), 0.5 }));
    }
};

// The moc include is needed because the Q_OBJECT class is declared inside this .cpp file.
HALCYRA_TEST_MAIN_CORE(TelemetryRecordsTest)
#include "tst_telemetry_records.moc"
