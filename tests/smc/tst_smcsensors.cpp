// Sensors, fans and power as each emulated machine describes them.
#include "tests/smc/SMCFixtures.h"
#include "tests/support/TestEnv.h"

#include "smc/SMC.h"

using Group = SMC::Sensor::Group;

namespace {

// Every table a test writes goes under the test root's tables folder.
QString tablePath(const QString& name)
{
    return TestEnv::root() + QStringLiteral("/tables/") + name;
}

QString shippedCopy(const QString& name)
{
    // Copies the shipped fixture into the test root and returns the copy's path, which the client
    // then opens.
    return SMCFixtures::write(SMCFixtures::shipped(name), tablePath(name));
}

QJsonObject key(const char* type, double value)
{
    // One table entry: the SMC type name and the value stored under it, in the shape setKey takes.
    return { { QStringLiteral("type"), QLatin1String(type) }, { QStringLiteral("value"), value } };
}

QStringList keysOf(const QList<SMC::Sensor>& sensors)
{
    QStringList keys;
    for (const auto& s : sensors)
        keys.append(s.key);
    return keys;
}

} // namespace

class SMCSensorsTest : public QObject {
    Q_OBJECT

private slots:
    // The search keeps keys that start with "T", read, have a temperature type and lie
    // strictly between 5 and 130 degrees; it runs once per client.
    void temperatureKeysAtTheEdges()
    {
        const QString path = shippedCopy(QStringLiteral("edge-cases.json"));
        SMC smc({ path, false });
        const QStringList expected { QStringLiteral("TC0b"), QStringLiteral("TC0c"), QStringLiteral("TC0f"),
            QStringLiteral("TC0g"), QStringLiteral("TC0h") };
        QCOMPARE(smc.temperatureKeys(), expected);
        // The index exchanges are counted after the first search and again after the second call;
        // equal counts show the second call does not enumerate the keys again.
        const int enumerations = int(SMCFixtures::exchanges(path, QStringLiteral("index")).size());
        QCOMPARE(smc.temperatureKeys(), expected);
        QCOMPARE(SMCFixtures::exchanges(path, QStringLiteral("index")).size(), enumerations);

        const QList<SMC::Sensor> sensors = smc.sensors();
        QCOMPARE(keysOf(sensors), expected);
        // The window is strict: 5 + 1/256 and 130 - 1/256 are the nearest steps of 1/256 inside
        // it.
        QCOMPARE(sensors[0].value, 5 + 1.0 / 256);
        QCOMPARE(sensors[1].value, 130 - 1.0 / 256);
        QCOMPARE(sensors[2].value, 40.5);
        QCOMPARE(sensors[3].group, Group::cpu);
    }

    // A key outside the window at the search is never offered; one that leaves the window
    // later is only left out while it is outside.
    void theSearchDecidesOnce()
    {
        const QString path = shippedCopy(QStringLiteral("edge-cases.json"));
        SMC smc({ path, false });
        // TC0d was outside the window at the search. A later value inside it is readable through
        // value(), yet the key stays off the sensor list.
        QVERIFY(!smc.temperatureKeys().contains(QStringLiteral("TC0d")));
        QVERIFY(smc.writeNumber(QStringLiteral("TC0d"), 60)); // cooled down to 60 degrees
        QCOMPARE(smc.value(QStringLiteral("TC0d")), std::optional<double>(60));
        QVERIFY(!keysOf(smc.sensors()).contains(QStringLiteral("TC0d")));
        // TC0f was found by the search, so it drops out only while it reads 200 and comes back at
        // 41.
        QVERIFY(smc.writeNumber(QStringLiteral("TC0f"), 200));
        QVERIFY(!keysOf(smc.sensors()).contains(QStringLiteral("TC0f")));
        QVERIFY(smc.writeNumber(QStringLiteral("TC0f"), 41));
        QVERIFY(keysOf(smc.sensors()).contains(QStringLiteral("TC0f")));
    }

    void eachMachine_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("fans");
        QTest::addColumn<QString>("modeKey");
        QTest::addColumn<double>("power"); // 0: none
        QTest::addColumn<int>("cpuSensors");
        // The float casts make the expected powers match values stored as 32-bit floats.
        QTest::newRow("Apple-silicon laptop") << "apple-silicon-laptop.json" << 2 << "F0md" << double(18.73f) << 5;
        QTest::newRow("Apple-silicon desktop") << "apple-silicon-desktop.json" << 1 << "F0Md" << double(23.4f) << 3;
        QTest::newRow("Intel desktop") << "intel-desktop.json" << 2 << "" << 86.5 << 5;
        QTest::newRow("fanless") << "fanless.json" << 0 << "" << double(9.42f) << 3;
        QTest::newRow("edge cases") << "edge-cases.json" << 2 << "F0Md" << 0.0 << 5;
    }
    void eachMachine()
    {
        QFETCH(QString, table);
        QFETCH(int, fans);
        QFETCH(QString, modeKey);
        QFETCH(double, power);
        QFETCH(int, cpuSensors);
        SMC smc({ shippedCopy(table), false });
        QCOMPARE(smc.fans().size(), fans);
        // An empty mode key column means the machine has no mode key for fan 0.
        QCOMPARE(smc.modeKey(0).value_or(QString()), modeKey);
        QCOMPARE(smc.systemPower().value_or(0), power);
        const QList<SMC::Sensor> sensors = smc.sensors();
        QCOMPARE(
            std::count_if(sensors.cbegin(), sensors.cend(), [](const SMC::Sensor& s) { return s.group == Group::cpu; }),
            cpuSensors);
    }

    void laptopFans()
    {
        SMC smc({ shippedCopy(QStringLiteral("apple-silicon-laptop.json")), false });
        const QList<SMC::Fan> fans = smc.fans();
        QCOMPARE(fans.size(), 2);
        QCOMPARE(fans[1].id, 1);
        // The speed is a float in the table, hence the cast in the expected value.
        QCOMPARE(fans[1].rpm, double(2010.2f));
        QCOMPARE(fans[1].min, 1200.0);
        QCOMPARE(fans[1].max, 6241.0);
        QCOMPARE(fans[1].target, 2000.0);
        QVERIFY(!fans[1].manual);
        QCOMPARE(smc.modeKey(1), std::optional<QString>(QStringLiteral("F1md")));
        // There is no mode key past the last fan.
        QVERIFY(!smc.modeKey(2));
    }

    // Fan 1 cannot be read, fan 0 has no maximum and stands still, fan 2 spins above its
    // maximum under manual control.
    void edgeFans()
    {
        SMC smc({ shippedCopy(QStringLiteral("edge-cases.json")), false });
        const QList<SMC::Fan> fans = smc.fans();
        QCOMPARE(fans.size(), 2);
        // The unreadable fan 1 is left out entirely, so the list holds ids 0 and 2 and its
        // positions no longer match the ids.
        QCOMPARE(fans[0].id, 0);
        QCOMPARE(fans[0].max, 1.0);
        QCOMPARE(fans[0].target, 0.0);
        // With rpm 0, min 0 and max 1, the percentage is 0.
        QCOMPARE(fans[0].percent(), 0.0);
        QVERIFY(!fans[0].manual);
        QCOMPARE(fans[1].id, 2);
        // A fan running above its maximum is clamped to a percentage of 1.
        QCOMPARE(fans[1].percent(), 1.0);
        QCOMPARE(fans[1].target, 6500.0);
        QVERIFY(fans[1].manual);
    }

    void atMostSixFans()
    {
        QJsonObject table;
        // FNum claims eight fans, and each has only a current speed key, set to 1000 plus its
        // index.
        SMCFixtures::setKey(table, QStringLiteral("FNum"), key("ui8 ", 8));
        for (int i = 0; i < 8; ++i)
            SMCFixtures::setKey(table, u'F' + QString::number(i) + QStringLiteral("Ac"), key("fpe2", 1000 + i));
        SMC smc({ SMCFixtures::write(table, tablePath(QStringLiteral("eight.json"))), false });
        // fanCount() reports what FNum says, while fans() stops at six, with ids 0 to 5.
        QCOMPARE(smc.fanCount(), 8);
        QCOMPARE(smc.fans().size(), 6);
        QCOMPARE(smc.fans().last().id, 5);
        QCOMPARE(smc.fans().last().max, 1005.0); // the current speed stands in for it
    }

    void powerWindow_data()
    {
        QTest::addColumn<double>("pstr");
        QTest::addColumn<double>("pdtr");
        QTest::addColumn<double>("power"); // 0: none
        // PSTR is taken when it lies in the accepted window, and otherwise PDTR is tried. 1000, 0
        // and -3 are refused, while 999.5 passes.
        QTest::newRow("PSTR first") << 20.5 << 30.0 << 20.5;
        QTest::newRow("too small: PDTR") << 0.05 << 30.0 << 30.0;
        QTest::newRow("1000 rejected") << 0.05 << 1000.0 << 0.0;
        QTest::newRow("neither") << 0.0 << -3.0 << 0.0;
        QTest::newRow("just inside") << 999.5 << 0.0 << 999.5;
    }
    void powerWindow()
    {
        QFETCH(double, pstr);
        QFETCH(double, pdtr);
        QFETCH(double, power);
        QJsonObject table;
        // Both power keys are flt, so values such as 20.5 and 999.5 survive the float round trip
        // exactly.
        SMCFixtures::setKey(table, QStringLiteral("PSTR"), key("flt ", pstr));
        SMCFixtures::setKey(table, QStringLiteral("PDTR"), key("flt ", pdtr));
        SMC smc({ SMCFixtures::write(table, tablePath(QStringLiteral("power.json"))), false });
        QCOMPARE(smc.systemPower().value_or(0), power);
    }
};

HALCYRA_TEST_MAIN_CORE(SMCSensorsTest)
#include "tst_smcsensors.moc"
