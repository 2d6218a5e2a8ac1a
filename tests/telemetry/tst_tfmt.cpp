// The telemetry texts: one table of values and the texts they give.
#include "tests/support/TestEnv.h"

#include "telemetry/Prefs.h"
#include "telemetry/TFmt.h"

#include <QLocale>

#include <cmath>
#include <limits>

using OptionalDouble = std::optional<double>;
using OptionalInt = std::optional<qint64>;

class TFmtTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all other slots and fixes the locale so decimal separators are predictable.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void texts_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<double>("value"); // NaN stands for an absent value
        QTest::addColumn<bool>("fahrenheit");
        QTest::addColumn<QString>("expected");
        // NaN rows are turned into an empty optional in texts(), so they test the "—" output.
        const double none = std::numeric_limits<double>::quiet_NaN();
        // The expected text is read as UTF-8 because it holds the degree sign and the dash.
        const auto row = [](const char* name, const char* function, double value, bool f, const char* expected) {
            QTest::newRow(name) << QString::fromLatin1(function) << value << f << QString::fromUtf8(expected);
        };
        // temp rounds half to even; in Fahrenheit, 47.6 × 9/5 + 32 = 117.68 gives 118.
        row("temp", "temp", 47.6, false, "48°C");
        row("temp fahrenheit", "temp", 47.6, true, "118°F");
        row("temp half to even, down", "temp", 22.5, false, "22°C");
        row("temp half to even, up", "temp", 23.5, false, "24°C");
        row("temp just under a half", "temp", 22.499, false, "22°C");
        // −0.4 rounds to a negative zero, which must print as 0 with no minus sign.
        row("temp near zero: no minus", "temp", -0.4, false, "0°C");
        row("temp negative", "temp", -0.6, false, "-1°C");
        row("temp minus forty", "temp", -40, true, "-40°F");
        row("temp fahrenheit of a half", "temp", 37.5, true, "100°F"); // 99.5 to even
        row("temp absent", "temp", none, false, "—");
        // Below 1024, rate truncates rather than rounds (1023.9 gives 1023). Units step by 1024,
        // so 1.5 × 1024² gives 1.5 MB/s, and infinity gives "—".
        row("rate bytes", "rate", 900.7, false, "900 B/s");
        row("rate below a kilobyte", "rate", 1023.9, false, "1023 B/s");
        row("rate zero", "rate", 0, false, "0 B/s");
        row("rate one kilobyte", "rate", 1024, false, "1 KB/s");
        row("rate megabytes", "rate", 1.5 * 1024 * 1024, false, "1.5 MB/s");
        row("rate not finite", "rate", std::numeric_limits<double>::infinity(), false, "—");
        // pct rounds half away from zero: 0.125 → 12.5 → 13 and −0.125 → −13, while −0.001 → −0.1
        // prints 0 with no minus.
        row("pct", "pct", 0.125, false, "13%");
        row("pct whole", "pct", 1, false, "100%");
        row("pct half away, negative", "pct", -0.125, false, "-13%");
        row("pct tiny negative: no minus", "pct", -0.001, false, "0%");
        row("pct absent", "pct", none, false, "—");
        row("rpm half away", "rpm", 1199.5, false, "1200 rpm");
        row("rpm below a half", "rpm", 1199.49, false, "1199 rpm");
        row("minutes zero", "minutes", 0, false, "0 min");
        row("minutes 59", "minutes", 59, false, "59 min");
        // At 60 or more, minutes splits into hours and two-digit minutes: 135 gives 2 h 15 min.
        row("minutes an hour", "minutes", 60, false, "1 h 00 min");
        row("minutes 135", "minutes", 135, false, "2 h 15 min");
        row("minutes absent", "minutes", none, false, "—");
        row("ms", "ms", 23.4, false, "23 ms");
        // ms rounds half to even, so 0.5 gives 0.
        row("ms half to even", "ms", 0.5, false, "0 ms");
        row("ms absent", "ms", none, false, "—");
    }
    void texts()
    {
        QFETCH(QString, function);
        QFETCH(double, value);
        QFETCH(bool, fahrenheit);
        QFETCH(QString, expected);
        // Prefs is shared state that persists between rows, so every row sets the unit itself.
        Prefs::shared().setUseFahrenheit(fahrenheit);
        const OptionalDouble v = std::isnan(value) ? OptionalDouble() : OptionalDouble(value);
        QString text;
        // rate and rpm take the raw double, and minutes gets the value truncated to an integer.
        if (function == QLatin1String("temp"))
            text = TFmt::temp(v);
        else if (function == QLatin1String("rate"))
            text = TFmt::rate(value);
        else if (function == QLatin1String("pct"))
            text = TFmt::pct(v);
        else if (function == QLatin1String("rpm"))
            text = TFmt::rpm(value);
        else if (function == QLatin1String("minutes"))
            text = TFmt::minutes(v ? OptionalInt(qint64(*v)) : OptionalInt());
        else
            text = TFmt::ms(v);
        QCOMPARE(text, expected);
    }

    void rateFollowsTheLocale()
    {
        // The German locale uses a decimal comma; en_US is restored afterwards for any later slot.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QCOMPARE(TFmt::rate(1.5 * 1024 * 1024), QStringLiteral("1,5 MB/s"));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    void fahrenheitChangeShowsAtOnce()
    {
        // temp reads the unit preference on each call, so 100 °C turns into 212 °F right away.
        Prefs::shared().setUseFahrenheit(false);
        QCOMPARE(TFmt::temp(100), QStringLiteral("100°C"));
        Prefs::shared().setUseFahrenheit(true);
        QCOMPARE(TFmt::temp(100), QStringLiteral("212°F"));
        Prefs::shared().setUseFahrenheit(false);
        QCOMPARE(TFmt::temp(100), QStringLiteral("100°C"));
    }
};

HALCYRA_TEST_MAIN_CORE(TFmtTest)
#include "tst_tfmt.moc"
