// What the menu-bar panel makes of its readings, and its small views: the sky over the days
// since the last cleaning, the energy row, the busiest process, the rows' details, the Trash
// row's states, the speed test's result, the dial's geometry and drawing, and how the rows and
// pills keep to their lines.
#include "tests/support/ReadingOrder.h"
#include "tests/support/TestEnv.h"

#include "core/Fmt.h"
#include "core/L.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "monitor/OrbitDial.h"
#include "monitor/PanelTexts.h"
#include "monitor/PillAction.h"
#include "monitor/TelemetryRow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <memory>

// Lets Lang values go into QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Lang)

namespace {

// Local time on a given day of one fixed month, so rows differ only in day, hour and minute.
QDateTime local(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

// Turns a data column into the expected result: a null QVariant means no count, anything else its
// integer value.
std::optional<qint64> days(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<qint64>(value.toLongLong());
}

// Equality within 1e-9, for values that come out of floating-point arithmetic, such as cloudiness,
// densities and radii.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

// Quiet NaN, used to check that percentCut falls back to 0% and OrbitDial::clamped to the
// hairline.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

class PanelPartsTest : public QObject {
    Q_OBJECT

private slots:
    void daysSinceClean_data()
    {
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QVariant>("days");
        // Whole 24-hour spans, cut toward zero. 23:00 to 08:00 is 9 hours, giving 0; the 14th at
        // 10:00 to the 16th at 09:59 is 47 h 59 min, giving 1; a date 73 hours ahead gives -3, not
        // -4.
        QTest::newRow("23:00 to 08:00 the next morning") << local(15, 23) << local(16, 8) << QVariant(0);
        QTest::newRow("the same time a day later") << local(15, 23) << local(16, 23) << QVariant(1);
        QTest::newRow("a minute short of two days") << local(14, 10) << local(16, 9, 59) << QVariant(1);
        QTest::newRow("a fortnight") << local(1, 12) << local(15, 12) << QVariant(14);
        QTest::newRow("twelve hours ahead") << local(16, 20) << local(16, 8) << QVariant(0);
        QTest::newRow("three days ahead") << local(19, 9) << local(16, 8) << QVariant(-3);
        QTest::newRow("no date") << QDateTime() << local(16, 8) << QVariant();
    }
    void daysSinceClean()
    {
        QFETCH(QDateTime, last);
        QFETCH(QDateTime, now);
        QFETCH(QVariant, days);
        // An invalid QDateTime in the column stands for no stored date.
        const std::optional<QDateTime> stored = last.isValid() ? std::optional<QDateTime>(last) : std::nullopt;
        QCOMPARE(PanelTexts::daysSinceClean(stored, now), ::days(days));
        // The same moments in UTC count as the local calendar does.
        if (last.isValid())
            QCOMPARE(PanelTexts::daysSinceClean(last.toUTC(), now.toUTC()), ::days(days));
    }

    void sky_data()
    {
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<double>("diskFree");
        QTest::addColumn<double>("mem");
        QTest::addColumn<double>("cloudiness");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("never cleaned") << QVariant() << 0.30 << 0.50 << 0.35 << L("Algumas nuvens")
                                       << L("Nenhuma limpeza ainda.");
        // A week alone gives 7/28 = 0.25, and a date three days ahead gives -3/28, so negative
        // values are not clamped. The 40-day row checks that cloudiness stays at 1.
        QTest::newRow("14 days, 10 % free, memory 90 %")
            << QVariant(14) << 0.10 << 0.90 << 1.0 << L("Céu carregado") << LF("Última limpeza há %ld dia(s).", 14);
        QTest::newRow("40 days, the same")
            << QVariant(40) << 0.10 << 0.90 << 1.0 << L("Céu carregado") << LF("Última limpeza há %ld dia(s).", 40);
        QTest::newRow("a week, half free")
            << QVariant(7) << 0.50 << 0.50 << 0.25 << L("Algumas nuvens") << LF("Última limpeza há %ld dia(s).", 7);
        // These two rows sit on the exact 12 % free and 88 % memory boundaries and come out at
        // 0.15, the same value as each other.
        QTest::newRow("today, 20 % free, memory at 88 % exactly")
            << QVariant(0) << 0.20 << 0.88 << 0.15 << L("Céu limpo") << L("Limpo hoje.");
        QTest::newRow("disk free at 12 % exactly")
            << QVariant(0) << 0.12 << 0.50 << 0.15 << L("Céu limpo") << L("Limpo hoje.");
        QTest::newRow("a date three days ahead")
            << QVariant(-3) << 0.50 << 0.50 << -3.0 / 28 << L("Céu limpo") << LF("Última limpeza há %ld dia(s).", -3);
    }
    void sky()
    {
        QFETCH(QVariant, days);
        QFETCH(double, diskFree);
        QFETCH(double, mem);
        QFETCH(double, cloudiness);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const double c = PanelTexts::cloudiness(::days(days), diskFree, mem);
        QVERIFY2(near(c, cloudiness), qPrintable(QString::number(c)));
        QCOMPARE(PanelTexts::skyTitle(c), title);
        QCOMPARE(PanelTexts::skyText(::days(days)), text);
        // Density grows linearly from 0.15 at cloudiness 0 to 1.0 at 1.
        QVERIFY(near(PanelTexts::nebulaDensity(c), 0.15 + 0.85 * cloudiness));
    }

    // 0.15 + 0.85 × 0.35 = 0.4475, using the never-cleaned cloudiness.
    void nebulaDensityNeverCleaned() { QVERIFY(near(PanelTexts::nebulaDensity(0.35), 0.4475)); }

    // The disk colour turns to warning only strictly below 12 % free; the memory colour turns to
    // warning only above 85 %.
    void colours()
    {
        QCOMPARE(PanelTexts::diskColor(0.12), DS::primary());
        QCOMPARE(PanelTexts::diskColor(0.1199), DS::warning());
        QCOMPARE(PanelTexts::memColor(0.85), Color::hex(0x3BA7E0));
        QCOMPARE(PanelTexts::memColor(0.8501), DS::warning());
    }

    void legendValues_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        // Truncates instead of rounding, so 0.999 shows 99%.
        QTest::newRow("cut, not rounded") << 0.999 << QStringLiteral("99%");
        QTest::newRow("whole") << 0.5 << QStringLiteral("50%");
        QTest::newRow("none") << 0.0 << QStringLiteral("0%");
        QTest::newRow("not a number") << notANumber << QStringLiteral("0%");
    }
    void legendValues()
    {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(PanelTexts::percentCut(fraction), text);
    }

    void memorySub()
    {
        // With the first flag set, the sub-line names the pressure and ignores the byte count;
        // without it, the sub-line is only the formatted bytes.
        QCOMPARE(PanelTexts::memorySub(true, 4, 123), LF("Pressão %@", L("Crítica")));
        QCOMPARE(PanelTexts::memorySub(false, 4, 2'500'000'000), Fmt::bytes(2'500'000'000));
    }

    void battery_data()
    {
        QTest::addColumn<QVariant>("level"); // none: a desktop
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("plugged");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("status");
        // Symbol steps as shown: 75 gives battery.100 and 74 gives battery.75, likewise 49 and 24.
        // Charging overrides the level with the bolt symbol, and no battery gives powerplug.
        QTest::newRow("75 %") << QVariant(75) << false << false << QStringLiteral("battery.100") << L("Na bateria");
        QTest::newRow("74 %, plugged") << QVariant(74) << false << true << QStringLiteral("battery.75")
                                       << L("Carregada, na tomada");
        QTest::newRow("49 %") << QVariant(49) << false << false << QStringLiteral("battery.50") << L("Na bateria");
        QTest::newRow("24 %") << QVariant(24) << false << true << QStringLiteral("battery.25")
                              << L("Carregada, na tomada");
        QTest::newRow("charging at 10 %")
            << QVariant(10) << true << true << QStringLiteral("battery.100.bolt") << L("Carregando");
        QTest::newRow("desktop") << QVariant() << false << false << QStringLiteral("powerplug") << L("Na tomada");
    }
    void battery()
    {
        QFETCH(QVariant, level);
        QFETCH(bool, charging);
        QFETCH(bool, plugged);
        QFETCH(QString, symbol);
        QFETCH(QString, status);
        // A default-constructed optional stands for a machine without a battery.
        SystemMonitor::OptionalBattery battery;
        if (!level.isNull())
            battery = SystemMonitor::Battery { level.toLongLong(), charging, plugged };
        QCOMPARE(PanelTexts::batterySymbol(battery), symbol);
        QCOMPARE(PanelTexts::batteryStatus(battery), status);
    }

    void mostActive_data()
    {
        QTest::addColumn<QList<ProcInfo>>("processes");
        QTest::addColumn<int>("pid"); // 0: none
        const auto p = [](int pid, double cpu) { return ProcInfo { pid, QStringLiteral("p%1").arg(pid), cpu, 0, 0 }; };
        QTest::newRow("none yet") << QList<ProcInfo>() << 0;
        // The highest CPU share wins, a tie keeps the first one listed, all-idle lists give the
        // first process, and an empty list gives none (0 in the column).
        QTest::newRow("the highest") << QList<ProcInfo> { p(1, 3), p(2, 140), p(3, 12) } << 2;
        QTest::newRow("a tie: the first listed") << QList<ProcInfo> { p(1, 3), p(7, 50), p(4, 50) } << 7;
        QTest::newRow("all idle") << QList<ProcInfo> { p(5, 0), p(6, 0) } << 5;
    }
    void mostActive()
    {
        QFETCH(QList<ProcInfo>, processes);
        QFETCH(int, pid);
        const std::optional<ProcInfo> found = PanelTexts::mostActive(processes);
        QCOMPARE(found ? found->pid : 0, pid);
    }

    // Every detail the panel sets a figure in, as an Arabic reader sees it: the pieces in
    // reading order from the right, each figure whole and number first ("123 GB", never
    // "GB 123"), each Arabic word from the right.
    void rightToLeftDetails_data()
    {
        // Each row pairs a detail built for Arabic with its pieces in reading order.
        // ReadingOrder::fault returns empty when that order holds and a description otherwise.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        const Lang ar = Lang::ar;
        const QString free = L(QStringLiteral("livres"), ar);
        QTest::newRow("volume") << PanelTexts::volumeDetail(123'000'000'000, ar)
                                << QStringList { Fmt::bytes(123'000'000'000), free };
        QTest::newRow("small volume") << PanelTexts::volumeDetail(7'500'000'000, ar)
                                      << QStringList { Fmt::bytes(7'500'000'000), free };
        const QString left = L(QStringLiteral("Esq."), ar);
        const QString right = L(QStringLiteral("Dir."), ar);
        QTest::newRow("earbuds") << PanelTexts::bluetoothDetail(
            { QStringLiteral("AirPods Pro"), QStringLiteral("audio-headphones"), { { left, 62 }, { right, 14 } } }, ar)
                                 << QStringList { left, "62%", right, "14%" };
        // The unlabelled level is shown as its bare percentage, before the labelled one.
        QTest::newRow("earbuds and case") << PanelTexts::bluetoothDetail(
            { QStringLiteral("AirPods"), QStringLiteral("audio-headphones"), { { QString(), 80 }, { left, 60 } } }, ar)
                                          << QStringList { "80%", left, "60%" };
        // Upload comes first, then download, then the latency rounded to whole milliseconds: 23.4
        // becomes "23 ms".
        QTest::newRow("rates and latency") << PanelTexts::networkDetail(std::nullopt, 12'288, 1'258'291, 23.4,
            ar) << QStringList { "↑ ", SystemMonitor::rate(12'288), "↓ ", SystemMonitor::rate(1'258'291), "23 ms" };
        QTest::newRow("rates") << PanelTexts::networkDetail(std::nullopt, 900, 2048, std::nullopt, ar)
                               << QStringList { "↑ ", "900 B/s", "↓ ", SystemMonitor::rate(2048) };
        // The named keys are read as bits per second and rounded to whole megabits: 187654321
        // gives 188 Mbps and 23456789 gives 23 Mbps.
        QTest::newRow("speed test") << PanelTexts::speedResult(
            QStringLiteral("{\"download\": 187654321, \"upload\": 23456789}"), QStringLiteral("download"),
            QStringLiteral("upload"), ar)
                                    << QStringList { "↓ ", "188 Mbps", "↑ ", "23 Mbps" };
        // Only the first word of the translated processor template is checked as a piece.
        QTest::newRow("temperature and fan") << PanelTexts::temperatureDetail(55, 2210,
            ar) << QStringList { L(QStringLiteral("Processador %@"), ar).section(u' ', 0, 0), "55°C", "2210 rpm" };
        QTest::newRow("busiest process") << PanelTexts::processDetail({ 9, QStringLiteral("Web Content"), 87, 0, 501 },
            ar) << QStringList { "Web Content", "87%" };
        // Only the name's first word is a piece; 41.6 rounds to 42%.
        QTest::newRow("arabic process name")
            << PanelTexts::processDetail({ 9, QStringLiteral("مساعد 2"), 41.6, 0, 501 }, ar)
            << QStringList { "مساعد", "42%" };
    }
    void rightToLeftDetails()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        const QString fault = ReadingOrder::fault(text, pieces);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Left-to-right languages get the details as plain text: no directional control, the
    // pieces side by side as written.
    void leftToRightDetailsPlain_data()
    {
        QTest::addColumn<Lang>("lang");
        // Each row is named by the language's int value.
        for (const Lang lang : { Lang::pt, Lang::en, Lang::es, Lang::it, Lang::fr, Lang::de, Lang::ja, Lang::zh })
            QTest::addRow("%d", int(lang)) << lang;
    }
    void leftToRightDetailsPlain()
    {
        QFETCH(Lang, lang);
        const BTDevice earbuds { QStringLiteral("AirPods Pro"), QStringLiteral("audio-headphones"),
            { { QString(), 80 }, { L(QStringLiteral("Esq."), lang), 60 } } };
        const QStringList texts { PanelTexts::volumeDetail(123'000'000'000, lang),
            PanelTexts::bluetoothDetail(earbuds, lang), PanelTexts::networkDetail(std::nullopt, 900, 2048, 23.4, lang),
            PanelTexts::temperatureDetail(55, 2210, lang),
            PanelTexts::processDetail({ 9, QStringLiteral("Web Content"), 87, 0, 501 }, lang),
            PanelTexts::speedResult(QStringLiteral("{}"), QStringLiteral("a"), QStringLiteral("b"), lang) };
        // A text equal to its Bidi::plain form carries no directional control characters.
        for (const QString& text : texts)
            QVERIFY2(Bidi::plain(text) == text, qPrintable(text));
        QCOMPARE(texts[0], Fmt::bytes(123'000'000'000) + u' ' + L(QStringLiteral("livres"), lang));
        // Levels are joined by "  ·  ", each with its label before the value; an unlabelled level
        // has only the value.
        QCOMPARE(texts[1], QStringLiteral("80%  ·  ") + L(QStringLiteral("Esq."), lang) + QStringLiteral(" 60%"));
        QCOMPARE(texts[2], QStringLiteral("↑ 900 B/s   ↓ ") + SystemMonitor::rate(2048) + QStringLiteral("   23 ms"));
        QCOMPARE(texts[3], LFIn(lang, QStringLiteral("Processador %@"), QStringLiteral("55°C")) + "   2210 rpm");
        QCOMPARE(texts[4], QStringLiteral("Web Content   87%"));
        // An empty JSON object reads as zero for both keys rather than as a failure.
        QCOMPARE(texts[5], QStringLiteral("↓ 0 Mbps   ↑ 0 Mbps"));
    }

    // The faces the panel and the sensors tab draw their texts in. An Arabic text in any of
    // them is drawn in a proportional face whose letters join (the lam and the alef maqsura
    // of "على" become one glyph), and never with letter spacing, which would tear the joined
    // letters apart.
    void arabicJoins_data()
    {
        // Each row holds a face and the letter spacing its view asks for.
        QTest::addColumn<QFont>("font");
        QTest::addColumn<double>("tracking");
        const auto add
            = [](const char* name, const QFont& font, double tracking = 0) { QTest::newRow(name) << font << tracking; };
        add("sky title", DS::font(18, DS::Weight::bold), -0.4);
        add("sky line", DS::font(11));
        add("model", DS::mono(10));
        add("legend title", DS::font(11, DS::Weight::medium));
        add("legend value", DS::mono(12, DS::Weight::semibold));
        add("legend sub-line", DS::font(9));
        add("pill caption", DS::font(10, DS::Weight::medium));
        add("row title", DS::font(12, DS::Weight::semibold));
        add("row detail", DS::mono(10));
        add("footer", DS::font(12, DS::Weight::semibold));
        add("fan name", DS::font(12, DS::Weight::medium));
        add("fan speed", DS::mono(13, DS::Weight::semibold));
        add("fan range", DS::mono(9));
        add("custom speed", DS::mono(11));
        add("sensor reading", DS::mono(11, DS::Weight::medium));
        add("eyebrow", DS::font(11, DS::Weight::semibold), 2.2);
        add("caption", DS::font(10, DS::Weight::semibold), 1.6);
    }
    void arabicJoins()
    {
        QFETCH(QFont, font);
        QFETCH(double, tracking);
        const QString text = QStringLiteral("على البطارية");
        // tracked is given the text, so it can leave Arabic text without letter spacing.
        const QFont chosen = DS::tracked(font, tracking, text);
        QFont untracked = chosen;
        untracked.setLetterSpacing(QFont::AbsoluteSpacing, 0);
        const auto laid = [&text](const QFont& f) {
            auto layout = std::make_unique<QTextLayout>(text, f);
            layout->beginLayout();
            layout->createLine();
            layout->endLayout();
            return layout;
        };
        const auto shown = laid(chosen);
        // Equal natural widths with spacing forced to zero show that the chosen font adds no
        // letter spacing to this text.
        QCOMPARE(shown->lineAt(0).naturalTextWidth(), laid(untracked)->lineAt(0).naturalTextWidth());
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : shown->glyphRuns()) {
            glyphs += run.glyphIndexes().size();
            // The run of the Arabic letters (the space between the words may come from the
            // face itself).
            const QString face = run.rawFont().familyName();
            // Only runs whose font covers the Arabic letter tested here draw the Arabic words; a
            // fixed-pitch face would set each letter in its own cell.
            if (run.rawFont().supportsCharacter(QChar(0x0639)))
                QVERIFY2(
                    !QFontDatabase::isFixedPitch(face), qPrintable(face + QStringLiteral(" sets letters in cells")));
        }
        // The text has 12 characters, so fewer glyphs means at least one pair of letters joined
        // into a single glyph.
        QVERIFY2(glyphs < text.size(), qPrintable(QString::number(glyphs) + QStringLiteral(" glyphs")));
    }

    void processDetail()
    {
        const ProcInfo process { 9, QStringLiteral("<b>Web Content</b>"), 137.6, 0, 501 };
        // Markup in a process name is kept as plain text, and 137.6 rounds to 138% with no cap at
        // 100.
        QCOMPARE(PanelTexts::processDetail(process), QStringLiteral("<b>Web Content</b>   138%"));
    }

    void normalized_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("scaled");
        QTest::newRow("empty") << QList<double>() << QList<double>();
        QTest::newRow("all zeros") << QList<double> { 0, 0, 0 } << QList<double> { 0, 0, 0 };
        // Divides by the largest value, but never by less than 1. A peak of 5000 gives 0.25, 1,
        // 0.5; values below one stay as they are; all zeros and an empty list come back unchanged.
        QTest::newRow("peak of 5000 bytes/s") << QList<double> { 1250, 5000, 2500 } << QList<double> { 0.25, 1, 0.5 };
        QTest::newRow("below one: divided by 1") << QList<double> { 0.5, 0.25 } << QList<double> { 0.5, 0.25 };
    }
    void normalized()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, scaled);
        QCOMPARE(PanelTexts::normalized(values), scaled);
    }

    void networkRow()
    {
        QCOMPARE(PanelTexts::networkTitle(std::nullopt), L("Rede"));
        // The network name is shown as given, markup included; with no name the title falls back
        // to "Rede".
        QCOMPARE(PanelTexts::networkTitle(QStringLiteral("Casa <5G>")), QStringLiteral("Casa <5G>"));
        // A detail text that is given replaces the rates and latency built from the numbers.
        QCOMPARE(PanelTexts::networkDetail(QStringLiteral("↓ 1 Mbps   ↑ 2 Mbps"), 10, 20, 5.0),
            QStringLiteral("↓ 1 Mbps   ↑ 2 Mbps"));
        QCOMPARE(PanelTexts::networkDetail(std::nullopt, 900, 2048, std::nullopt),
            QStringLiteral("↑ 900 B/s   ↓ ") + SystemMonitor::rate(2048));
        QCOMPARE(PanelTexts::networkDetail(std::nullopt, 900, 2048, 23.4),
            QStringLiteral("↑ 900 B/s   ↓ ") + SystemMonitor::rate(2048) + QStringLiteral("   23 ms"));
    }

    void temperatureRow()
    {
        // 48.4 gives 48°C; without a fan reading the rpm part is dropped, and 1799.5 rounds up to
        // 1800.
        QCOMPARE(PanelTexts::temperatureDetail(48.4, std::nullopt, Lang::pt), QStringLiteral("Processador 48°C"));
        QCOMPARE(PanelTexts::temperatureDetail(48.4, 1799.5, Lang::pt), QStringLiteral("Processador 48°C   1800 rpm"));
        // Readings are divided by 110 and not clamped, so 121 gives 1.1.
        const QList<double> line = PanelTexts::temperatureLine({ 75, 121 });
        QCOMPARE(line.size(), 2);
        QVERIFY(near(line[0], 75.0 / 110));
        QVERIFY(near(line[1], 1.1));
        QList<double> hour;
        for (int i = 0; i < 100; ++i)
            hour << double(i);
        const QList<double> last = PanelTexts::temperatureLine(hour);
        // Only the last temperatureSamples readings are kept. From 0 to 99 the first kept is 40,
        // so 60 readings remain.
        QCOMPARE(last.size(), PanelTexts::temperatureSamples);
        QVERIFY(near(last.first(), 40.0 / 110));
        QVERIFY(near(last.last(), 99.0 / 110));
    }

    void bluetooth_data()
    {
        QTest::addColumn<QList<BTDevice::Level>>("levels");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QColor>("lowestColor");
        QTest::newRow("unlabelled 80, left 60")
            << QList<BTDevice::Level> { { QString(), 80 }, { L("Esq."), 60 } }
            << QStringLiteral("80%  ·  ") + L("Esq.") + QStringLiteral(" 60%") << DS::text();
        // The lowest level turns to warning at 15 and below; 16 keeps the normal text colour.
        QTest::newRow("lowest at 16") << QList<BTDevice::Level> { { QString(), 16 } } << QStringLiteral("16%")
                                      << DS::text();
        QTest::newRow("lowest at 15") << QList<BTDevice::Level> { { L("Dir."), 90 }, { L("Estojo"), 15 } }
                                      << L("Dir.") + QStringLiteral(" 90%  ·  ") + L("Estojo") + QStringLiteral(" 15%")
                                      << DS::warning();
    }
    void bluetooth()
    {
        QFETCH(QList<BTDevice::Level>, levels);
        QFETCH(QString, detail);
        QFETCH(QColor, lowestColor);
        const BTDevice device { QStringLiteral("AirPods Pro"), QStringLiteral("audio-headphones"), levels };
        QCOMPARE(PanelTexts::bluetoothDetail(device), detail);
        QCOMPARE(PanelTexts::levelColor(device.lowest()), lowestColor);
    }

    void trashRow_data()
    {
        QTest::addColumn<QVariant>("size");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("emptiable");
        // An unknown size shows an ellipsis and cannot be emptied; 0 shows "Vazia"; a single byte
        // already gives the full symbol and the empty action.
        QTest::newRow("not measured yet") << QVariant() << QStringLiteral("trash") << QStringLiteral("…") << false;
        QTest::newRow("empty") << QVariant(0) << QStringLiteral("trash") << L("Vazia") << false;
        QTest::newRow("one byte") << QVariant(1) << QStringLiteral("trash.fill") << Fmt::bytes(1) << true;
        QTest::newRow("full") << QVariant(4'200'000'000LL) << QStringLiteral("trash.fill")
                              << Fmt::bytes(4'200'000'000LL) << true;
    }
    void trashRow()
    {
        QFETCH(QVariant, size);
        QFETCH(QString, symbol);
        QFETCH(QString, detail);
        QFETCH(bool, emptiable);
        const std::optional<qint64> bytes = size.isNull() ? std::nullopt : std::optional<qint64>(size.toLongLong());
        // The parentheses keep the brace list's commas from being read as extra macro arguments.
        QCOMPARE(PanelTexts::trashRow(bytes), (PanelTexts::TrashRow { symbol, detail, emptiable }));
    }

    void volumeDetail()
    {
        QCOMPARE(PanelTexts::volumeDetail(32'000'000'000), Fmt::bytes(32'000'000'000) + u' ' + L("livres"));
    }

    void speedResult_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("result");
        const QString failed = L("Não foi possível medir agora.");
        QTest::newRow("123 and 10 Mbps") << QStringLiteral(
            "{\"download\": 123456789, \"upload\": 9876543, \"ping\": 12}")
                                         << QStringLiteral("↓ 123 Mbps   ↑ 10 Mbps");
        // Empty output, text that is not JSON and a top-level array give the failure text; an
        // object with missing or non-numeric keys gives zeros instead.
        QTest::newRow("nothing") << QString() << failed;
        QTest::newRow("not JSON") << QStringLiteral("not json") << failed;
        QTest::newRow("an array") << QStringLiteral("[1]") << failed;
        QTest::newRow("an object without the keys") << QStringLiteral("{}") << QStringLiteral("↓ 0 Mbps   ↑ 0 Mbps");
        QTest::newRow("keys that are no numbers")
            << QStringLiteral("{\"download\": \"fast\", \"upload\": null}") << QStringLiteral("↓ 0 Mbps   ↑ 0 Mbps");
    }
    void speedResult()
    {
        QFETCH(QString, output);
        QFETCH(QString, result);
        QCOMPARE(PanelTexts::speedResult(output, QStringLiteral("download"), QStringLiteral("upload")), result);
    }

    void dialFraction_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("clamped");
        QTest::addColumn<QPointF>("end"); // on an orbit of radius 10
        // Anything below a thousandth, NaN included, becomes 0.001 so a hairline is still drawn,
        // and anything above 1 becomes 1. End points run clockwise from 12 o'clock, with y growing
        // downward, so a quarter ends at (10, 0).
        QTest::newRow("0: a hairline at 12 o'clock") << 0.0 << 0.001 << QPointF(0, -10);
        QTest::newRow("negative") << -0.5 << 0.001 << QPointF(0, -10);
        QTest::newRow("not a number") << notANumber << 0.001 << QPointF(0, -10);
        QTest::newRow("a quarter: 3 o'clock") << 0.25 << 0.25 << QPointF(10, 0);
        QTest::newRow("whole: back at 12") << 1.0 << 1.0 << QPointF(0, -10);
        QTest::newRow("more than whole") << 1.7 << 1.0 << QPointF(0, -10);
    }
    void dialFraction()
    {
        QFETCH(double, fraction);
        QFETCH(double, clamped);
        QFETCH(QPointF, end);
        QCOMPARE(OrbitDial::clamped(fraction), clamped);
        const QPointF at = OrbitDial::endPoint(10, OrbitDial::clamped(fraction));
        // A 0.1 tolerance admits the hairline's end, which lies about 2π × 0.001 × 10 ≈ 0.063 from
        // the top.
        QVERIFY2(std::abs(at.x() - end.x()) < 0.1 && std::abs(at.y() - end.y()) < 0.1,
            qPrintable(QStringLiteral("%1, %2").arg(at.x()).arg(at.y())));
    }

    void dialRadii()
    {
        // In a 128-pixel square the outer radius is 58, which is 6 in from the edge.
        const double outer = OrbitDial::radius(QSizeF(128, 128));
        QCOMPARE(outer, 58.0);
        QVERIFY(near(OrbitDial::orbitRadius(outer, 0), 58));
        // Each inner orbit is 13.92 smaller, 24 % of 58: 58, 44.08, 30.16.
        QVERIFY(near(OrbitDial::orbitRadius(outer, 1), 44.08));
        QVERIFY(near(OrbitDial::orbitRadius(outer, 2), 30.16));
        // The planet is 0.16 × 58 = 9.28; its glow is about 2.2 times that, 20.416.
        QVERIFY(near(OrbitDial::planetRadius(outer), 9.28));
        QVERIFY(std::abs(OrbitDial::planetGlowRadius(outer) - 20.42) < 0.005);
        // The radius follows the shorter side, so widening either side of 128 changes nothing.
        QCOMPARE(OrbitDial::radius(QSizeF(128, 200)), 58.0);
        QCOMPARE(OrbitDial::radius(QSizeF(300, 128)), 58.0);
        // Each orbit's glow stays between 7 and 11 at any time, a very large t included.
        for (double t : { 0.0, 0.4, 1.3, 787000005.3 }) {
            for (int i = 0; i < 3; ++i) {
                const double g = OrbitDial::glowRadius(i, t);
                QVERIFY(g >= 7 - 1e-9 && g <= 11 + 1e-9);
            }
        }
    }

    // The drawing: a bead in white where each arc ends (clockwise from 12 o'clock), nothing on
    // an orbit without an orb, and a frame's damage covering every bead.
    void dialDrawing()
    {
        // Two orbs on a 128-pixel image with centre 64: a quarter on the outer orbit and a half on
        // the second.
        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QList<OrbitDial::Orb> bodies { { 0.25, Qt::red }, { 0.5, Qt::green } };
        {
            QPainter p(&image);
            OrbitDial::paint(p, QRectF(0, 0, 128, 128), bodies, 0);
        }
        const auto white = [&](QPointF at) {
            const QColor c = image.pixelColor(at.toPoint());
            return c.alpha() > 240 && c.lightness() > 240;
        };
        QVERIFY(white(QPointF(64 + 58, 64))); // outer orbit, a quarter: 3 o'clock
        QVERIFY(white(QPointF(64, 64 + 44.08))); // second orbit, a half: 6 o'clock
        QVERIFY(!white(QPointF(64 - 58, 64))); // not counter-clockwise
        // The image starts transparent and the third orbit has no orb, so nothing is painted at
        // its top.
        QCOMPARE(image.pixelColor(QPoint(64, int(64 - 30.16))).alpha(), 0); // no third orbit
        // The damage covers the beads but not the centre.
        const QRegion damage = OrbitDial::damage(QRectF(0, 0, 128, 128), bodies);
        QVERIFY(damage.contains(QPoint(64 + 58, 64)));
        // 108 is 64 + 44.08, cut to whole pixels.
        QVERIFY(damage.contains(QPoint(64, 108)));
        QVERIFY(!damage.contains(QPoint(64, 64)));

        // No orbs: the planet and its glow only.
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            OrbitDial::paint(p, QRectF(0, 0, 128, 128), {}, 0);
        }
        // Without orbs the planet still paints the centre, while no ring is drawn at the outer
        // radius and the damage is empty.
        QVERIFY(image.pixelColor(64, 64).alpha() > 0);
        QCOMPARE(image.pixelColor(64, 64 - 58).alpha(), 0);
        QVERIFY(OrbitDial::damage(QRectF(0, 0, 128, 128), {}).isEmpty());
    }

    // A detail longer than the row shows one line cut at its end; a row without a trailing
    // view keeps the spacer's room at its end.
    void rowKeepsToOneLine()
    {
        TelemetryRow row(QStringLiteral("wifi"), QStringLiteral("Rede"),
            QStringLiteral("a very long detail\nthat goes on and on and on well past the end of the row"));
        // Width 288, the same width used for the textWidth checks below.
        row.resize(288, row.sizeHint().height());
        const QString shown = row.shownDetail();
        QVERIFY(shown.endsWith(u'…'));
        QVERIFY(!shown.contains(u'\n'));
        // Without a trailing view, the margins of 18, 10, 10 and 6 come off the width; a 64-wide
        // trailing view takes its width plus a further 10.
        QCOMPARE(TelemetryRow::textWidth(288, 0), 288.0 - 18 - 10 - 10 - 6);
        QCOMPARE(TelemetryRow::textWidth(288, 64), 288.0 - 18 - 10 - 10 - 6 - 10 - 64);
    }

    void pillCaption()
    {
        // At width 71 a short caption stays on one line; a long one wraps to at most two lines,
        // the second cut with an ellipsis.
        const QStringList one = PillAction::captionLines(QStringLiteral("Limpar Mac"), 71);
        QCOMPARE(one, QStringList { QStringLiteral("Limpar Mac") });
        const QStringList cut = PillAction::captionLines(
            QStringLiteral("Uma legenda comprida demais para caber em duas linhas estreitas"), 71);
        QCOMPARE(cut.size(), 2);
        QVERIFY(cut.last().endsWith(u'…'));
        // Two lines of the caption face, each line's height rounded up, must fit in captionHeight.
        QVERIFY(cut.size() * std::ceil(QFontMetricsF(DS::font(10, DS::Weight::medium)).height())
            <= PillAction::captionHeight);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(PanelPartsTest)
#include "tst_panelparts.moc"
