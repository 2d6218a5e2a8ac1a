// The alert rules: their kinds, their defaults, and their stored form read back whole or not
// at all.
#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "telemetry/AlertRule.h"

#include <cmath>
#include <limits>

using Kind = AlertRule::Kind;
using Rules = QList<AlertRule>;
using OptionalRules = std::optional<Rules>;

// Tests that each rule kind keeps its place, text form, symbol and default thresholds, and that
// the stored form is read back whole or not at all.
class AlertRuleTest : public QObject {
    Q_OBJECT

private slots:
    // Position i of the defaults must hold allKinds[i], so the list and the kind table keep the
    // same order.
    void kinds()
    {
        const Rules rules = AlertRule::defaults();
        QCOMPARE(rules.size(), 9);
        QStringList raw, symbols;
        QList<bool> sustained;
        for (qsizetype i = 0; i < rules.size(); ++i) {
            const AlertRule& rule = rules[i];
            QCOMPARE(rule.kind, AlertRule::allKinds[size_t(i)]);
            QVERIFY(!rule.on);
            // Each kind's raw text must convert back to that same kind, so rawValue and
            // kindFromRaw have to change together.
            QCOMPARE(AlertRule::kindFromRaw(AlertRule::rawValue(rule.kind)), std::optional<Kind>(rule.kind));
            raw << AlertRule::rawValue(rule.kind);
            symbols << rule.symbol();
            sustained << rule.sustained();
        }
        QCOMPARE(raw,
            QStringList({ "diskLow", "memPressure", "cpuHigh", "tempHigh", "batteryLow", "batteryFull", "btLow",
                "internet", "publicIP" }));
        QCOMPARE(symbols,
            QStringList({ "internaldrive", "memorychip", "cpu", "thermometer.high", "battery.25", "battery.100.bolt",
                "computermouse", "wifi.exclamationmark", "globe" }));
        // The three kinds marked sustained, memPressure, cpuHigh and tempHigh, are also the only
        // ones whose default minutes below are not zero.
        QCOMPARE(sustained, (QList<bool> { false, true, true, true, false, false, false, false, false }));
        QCOMPARE(rules[0].title(), L("Disco com pouco espaço"));
        QCOMPARE(rules[8].title(), L("IP público mudou"));
        // Reading a raw kind is case-sensitive: "DiskLow" fails even though "diskLow" is a kind.
        QVERIFY(!AlertRule::kindFromRaw(QStringLiteral("DiskLow")));

        // Each default's threshold value is paired with its minutes, so one comparison checks both
        // fields of a rule.
        const auto thresholds = [&](qsizetype i) { return std::pair(rules[i].value, rules[i].minutes); };
        QCOMPARE(thresholds(0), std::pair(10.0, 0.0));
        QCOMPARE(thresholds(1), std::pair(0.0, 2.0));
        QCOMPARE(thresholds(2), std::pair(90.0, 5.0));
        QCOMPARE(thresholds(3), std::pair(95.0, 2.0));
        QCOMPARE(thresholds(4), std::pair(20.0, 0.0));
        QCOMPARE(thresholds(5), std::pair(100.0, 0.0));
        QCOMPARE(thresholds(6), std::pair(15.0, 0.0));
        QCOMPARE(thresholds(7), std::pair(0.0, 0.0));
        QCOMPARE(thresholds(8), std::pair(0.0, 0.0));
    }

    void storedFormRoundTrip()
    {
        Rules rules = AlertRule::defaults();
        // The fractional value and the non-default minutes check that the stored form keeps more
        // than the defaults do.
        rules[2] = { Kind::cpuHigh, true, 80.5, 7 };
        const std::optional<QByteArray> data = AlertRule::encode(rules);
        QVERIFY(data);
        // The stored form is a JSON array of rule objects.
        QVERIFY(data->startsWith("[{"));
        QCOMPARE(AlertRule::decode(*data), OptionalRules(rules));
    }

    // A single rule holding a number that is not finite, in either field, must make the whole
    // encode fail.
    void encodingFails_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("minutes");
        QTest::newRow("value NaN") << std::numeric_limits<double>::quiet_NaN() << 1.0;
        QTest::newRow("minutes infinite") << 1.0 << std::numeric_limits<double>::infinity();
    }
    void encodingFails()
    {
        QFETCH(double, value);
        QFETCH(double, minutes);
        Rules rules = AlertRule::defaults();
        rules[3].value = value;
        rules[3].minutes = minutes;
        // A failed encode yields no bytes at all, not a partial array.
        QVERIFY(!AlertRule::encode(rules));
    }

    // Decoding matches members by name and requires exact JSON types. Any flaw anywhere in the
    // input gives nothing, never a shorter list.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<OptionalRules>("rules");
        const OptionalRules none;
        const auto one = [](Kind kind, bool on, double value, double minutes) {
            return OptionalRules(Rules { { kind, on, value, minutes } });
        };
        QTest::newRow("members in any order, extra ones ignored")
            << QByteArray(R"([{"minutes":3,"extra":1,"value":80,"on":true,"kind":"cpuHigh"}])")
            << one(Kind::cpuHigh, true, 80, 3);
        QTest::newRow("whole numbers and fractions")
            << QByteArray(R"([{"kind":"diskLow","on":false,"value":12.5,"minutes":0}])")
            << one(Kind::diskLow, false, 12.5, 0);
        // An empty array is a valid stored form and decodes to an empty list, not to nothing.
        QTest::newRow("empty array") << QByteArray("[]") << OptionalRules(Rules {});
        QTest::newRow("unknown kind") << QByteArray(R"([{"kind":"fanLoud","on":true,"value":1,"minutes":1}])") << none;
        // The second element lacks "minutes", and that is enough to reject the first, valid
        // element too.
        QTest::newRow("one bad element spoils all")
            << QByteArray(R"([{"kind":"cpuHigh","on":true,"value":80,"minutes":3},
                              {"kind":"diskLow","on":true,"value":5}])")
            << none;
        // Values are not coerced: a string "true" or "80" and a null are all rejected.
        QTest::newRow("on as text") << QByteArray(R"([{"kind":"cpuHigh","on":"true","value":80,"minutes":3}])") << none;
        QTest::newRow("value as text") << QByteArray(R"([{"kind":"cpuHigh","on":true,"value":"80","minutes":3}])")
                                       << none;
        QTest::newRow("value null") << QByteArray(R"([{"kind":"cpuHigh","on":true,"value":null,"minutes":3}])") << none;
        QTest::newRow("element not an object") << QByteArray(R"(["cpuHigh"])") << none;
        QTest::newRow("object, not array")
            << QByteArray(R"({"kind":"cpuHigh","on":true,"value":80,"minutes":3})") << none;
        QTest::newRow("garbage") << QByteArray("\x00\xff[{") << none;
        QTest::newRow("nothing") << QByteArray() << none;
    }
    void decode()
    {
        QFETCH(QByteArray, data);
        QFETCH(OptionalRules, rules);
        QCOMPARE(AlertRule::decode(data), rules);
    }

    // Merging replaces each default with the stored rule of the same kind, taking on, value and
    // minutes whole.
    void merged()
    {
        // Out of order, a duplicate (the first counts), a kind missing: always nine in order.
        const Rules stored { { Kind::publicIP, true, 0, 0 }, { Kind::cpuHigh, true, 80, 3 },
            { Kind::cpuHigh, false, 60, 9 } };
        Rules expected = AlertRule::defaults();
        expected[2] = { Kind::cpuHigh, true, 80, 3 };
        // The stored publicIP rule differs from its default only in being on.
        expected[8].on = true;
        QCOMPARE(AlertRule::merged(stored), expected);
        // With nothing stored, the merge is exactly the defaults.
        QCOMPARE(AlertRule::merged({}), AlertRule::defaults());
    }

    // Conversion to whole numbers drops the fraction toward zero, holds values beyond the range at
    // the figure the row gives, and turns NaN into 0.
    void wholeNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("fraction dropped") << 89.9 << qint64(89);
        QTest::newRow("negative toward zero") << -4.7 << qint64(-4);
        QTest::newRow("beyond range stops at its end") << 1e300 << qint64(9200000000000000000);
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << qint64(0);
    }
    void wholeNumbers()
    {
        QFETCH(double, value);
        QFETCH(qint64, whole);
        // The same number goes into value and minutes, so one row checks both conversions.
        const AlertRule rule { Kind::cpuHigh, true, value, value };
        QCOMPARE(rule.wholeValue(), whole);
        QCOMPARE(rule.wholeMinutes(), whole);
    }
};

HALCYRA_TEST_MAIN_CORE(AlertRuleTest)
#include "tst_alertrule.moc"
