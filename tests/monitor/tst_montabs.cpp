// The overview, network and disk tabs: the texts they make of the readings (and the figures of
// the processes, sensors and power tabs in a decimal-comma locale), and the tabs
// themselves over a real telemetry engine reading a fixture machine.
#include "tests/monitor/MonFixture.h"
#include "tests/support/TestEnv.h"

#include "core/Defaults.h"
#include "core/L.h"
#include "design/components/Chip.h"
#include "design/theme/DS.h"
#include "monitor/CapacityBar.h"
#include "monitor/CoreBars.h"
#include "monitor/FitLabel.h"
#include "monitor/KV.h"
#include "monitor/LegendDot.h"
#include "monitor/MonCard.h"
#include "monitor/MonDisk.h"
#include "monitor/MonNetwork.h"
#include "monitor/MonOverview.h"
#include "monitor/MonPower.h"
#include "monitor/MonSensors.h"
#include "monitor/ProcRow.h"
#include "monitor/TimeGraph.h"
#include "telemetry/Collector.h"
#include "telemetry/TFmt.h"

#include <QDir>
#include <QProcess>

#include <clocale>
#include <cstdio>

namespace {

using OptionalText = std::optional<QString>;
using OptionalInt = std::optional<qint64>;
using OptionalFlag = std::optional<bool>;

const OptionalText none;

// C's number formatting in a language that writes a decimal comma, built into the test's
// own folder (the machine may have only the C locale); false when that cannot be done.
bool decimalComma()
{
    // The locale is built under the test root, so no system locale needs to be installed and
    // nothing outside the test tree is written.
    const QString folder = TestEnv::root() + QStringLiteral("/locale");
    QDir().mkpath(folder);
    // localedef compiles the de_DE definition with UTF-8 into the folder. Any non-zero exit, such
    // as the tool being absent or the source definition missing, makes the whole test skip rather
    // than fail.
    if (QProcess::execute(QStringLiteral("localedef"),
            { QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                folder + QStringLiteral("/de_DE.UTF-8") })
        != 0)
        return false;
    // LOCPATH makes the C library look for locales in the test folder, so the setlocale call below
    // can find the compiled one.
    qputenv("LOCPATH", QFile::encodeName(folder));
    // Only LC_NUMERIC is switched, which is the category that decides the decimal separator in
    // printf-style formatting.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        return false;
    // Proof that the switch really took effect: 1.5 printed with two decimals must come out as
    // "1,50" before any assertion depends on the comma.
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", 1.5);
    return QByteArray(text) == "1,50";
}

} // namespace

class MonTabsTest : public QObject {
    Q_OBJECT

private slots:
    // Both the C numeric locale and Qt's default locale are German here, so any figure formatted
    // through printf or a default QLocale would show a comma. Every expected text below still
    // carries a point.
    void numbersKeepTheirPoint()
    {
        if (!decimalComma())
            QSKIP("no decimal-comma locale can be made here");
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        // Each of the three loads gets two decimals and they are joined by " · ". The whole number
        // 2 therefore reads "2.00".
        QCOMPARE(MonOverview::loadText({ 1.5, 0.25, 2 }), LF("Carga média %@", QStringLiteral("1.50 · 0.25 · 2.00")));
        // 866.7 is rounded to a whole number, giving "867 Mbps".
        QCOMPARE(MonNetwork::linkSpeedText(866.7), QStringLiteral("867 Mbps"));
        // The processes, sensors and power tabs' own figures.
        QCOMPARE(ProcRow::cpuText(12.34), QStringLiteral("12.3%"));
        QCOMPARE(
            MonSensors::powerSub(18.66), std::optional<QString>(LF("Consumo do Mac: %@", QStringLiteral("18.7 W"))));
        // 86.4 W is shown without decimals, as "86 W".
        QCOMPARE(MonPower::systemWatts(86.4), std::optional<QString>(QStringLiteral("86 W")));
        // Worked example for the power tiles: a voltage of 12346 reads as 12.35 V. Multiplied by
        // an amperage of magnitude 1500, that is 12.346 × 1.5 = 18.519, shown as 18.5 W even
        // though the amperage is negative. Tiles 6 and 8 are the positions that hold these two
        // figures.
        BatteryDetail battery;
        battery.voltage = 12346;
        battery.amperage = -1500;
        const QList<MonPower::Tile> tiles = MonPower::tiles(battery, {}, {}, {});
        QCOMPARE(tiles.at(6).value, QStringLiteral("18.5 W"));
        QCOMPARE(tiles.at(8).value, QStringLiteral("12.35 V"));
        // Both locales go back to C so the tests that follow format as usual.
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(QLocale::c());
    }

    // Captions for the cores card. With no efficiency cores it is a plain count. Otherwise the
    // performance cores are the total minus the efficiency cores: 10 − 4 = 6. When the efficiency
    // count exceeds the total, the performance count stays at 0 rather than going to −4. An unread
    // count of −1 falls back to the plain count.
    void coresCaption_data()
    {
        QTest::addColumn<qint64>("efficiency");
        QTest::addColumn<int>("cores");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no efficiency cores") << qint64(0) << 8 << LF("%ld núcleos", 8);
        QTest::newRow("4 of 10") << qint64(4) << 10 << LF("%ld de desempenho · %ld de eficiência", 6, 4);
        QTest::newRow("more than there are") << qint64(12) << 8 << LF("%ld de desempenho · %ld de eficiência", 0, 12);
        QTest::newRow("none read") << qint64(-1) << 0 << LF("%ld núcleos", 0);
    }
    void coresCaption()
    {
        QFETCH(qint64, efficiency);
        QFETCH(int, cores);
        QFETCH(QString, caption);
        QCOMPARE(MonOverview::coresSub(efficiency, cores), caption);
    }

    // Bar height scales with the load fraction on a 54-point range: 0.5 gives 27. It is clamped at
    // the top, so 3 also gives 54. At the bottom it never falls below 2, which holds for negative
    // input too.
    void coreBars()
    {
        QCOMPARE(CoreBars::barHeight(0), 2.0); // an idle core still shows
        QCOMPARE(CoreBars::barHeight(-1), 2.0);
        QCOMPARE(CoreBars::barHeight(0.5), 27.0);
        QCOMPARE(CoreBars::barHeight(1), 54.0);
        QCOMPARE(CoreBars::barHeight(3), 54.0);
    }

    void addressText()
    {
        // A missing address and a missing latency each become a dash, joined by a dot padded with
        // two spaces on each side.
        QCOMPARE(MonOverview::addressText(none, std::nullopt), QStringLiteral("—  ·  —"));
        // A latency of 23.4 ms is rounded to a whole "23 ms".
        QCOMPARE(
            MonOverview::addressText(QStringLiteral("192.168.1.20"), 23.4), QStringLiteral("192.168.1.20  ·  23 ms"));
    }

    // Signal bands as these rows pin them: −40 to −55 dBm is "excelente", −56 to −67 is "bom", −68
    // to −75 is "regular", and −76 or lower is "fraco". Each row checks a band edge.
    void signal_data()
    {
        QTest::addColumn<OptionalInt>("rssi");
        QTest::addColumn<QString>("text");
        // The expected text is the reading, " dBm · ", and the translated word. A missing reading
        // is a lone dash, and the word is then ignored.
        const auto row = [](const char* name, OptionalInt rssi, const char* word) {
            QTest::newRow(name) << rssi
                                << (rssi ? QString::number(*rssi) + QStringLiteral(" dBm · ")
                                               + L(QString::fromUtf8(word))
                                         : QStringLiteral("—"));
        };
        row("-55", -55, "excelente");
        row("-40", -40, "excelente");
        row("-56", -56, "bom");
        row("-67", -67, "bom");
        row("-68", -68, "regular");
        row("-75", -75, "regular");
        row("-76", -76, "fraco");
        row("none", std::nullopt, "");
    }
    void signal()
    {
        QFETCH(OptionalInt, rssi);
        QFETCH(QString, text);
        QCOMPARE(MonNetwork::signal(rssi), text);
    }

    // An explicit false for online wins over everything, even when an interface is known. An
    // unknown state, before the first probe, is treated like online. Without an interface,
    // anything but false reads "Sem conexão".
    void connectionCaption_data()
    {
        QTest::addColumn<OptionalFlag>("online");
        QTest::addColumn<OptionalText>("iface");
        QTest::addColumn<QString>("caption");
        const OptionalText en0 = QStringLiteral("en0");
        QTest::newRow("offline with an interface") << OptionalFlag(false) << en0 << L("Sem internet");
        QTest::newRow("before the first probe") << OptionalFlag() << en0 << LF("Interface %@", QStringLiteral("en0"));
        QTest::newRow("online") << OptionalFlag(true) << en0 << LF("Interface %@", QStringLiteral("en0"));
        QTest::newRow("no interface") << OptionalFlag(true) << none << L("Sem conexão");
        QTest::newRow("nothing known") << OptionalFlag() << none << L("Sem conexão");
        QTest::newRow("offline, no interface") << OptionalFlag(false) << none << L("Sem internet");
    }
    void connectionCaption()
    {
        QFETCH(OptionalFlag, online);
        QFETCH(OptionalText, iface);
        QFETCH(QString, caption);
        QCOMPARE(MonNetwork::connectionSub(online, iface), caption);
    }

    void wifiAndVpn()
    {
        // The network name is returned exactly as given. Markup in it is neither escaped nor
        // stripped.
        QCOMPARE(
            MonNetwork::wifiSub({ QStringLiteral("<b>Casa</b>"), -60, {}, {}, {} }), QStringLiteral("<b>Casa</b>"));
        // A signal reading without a name gives the generic Wi-Fi caption. A wholly empty reading
        // means the radio is off or not joined to a network.
        QCOMPARE(MonNetwork::wifiSub({ std::nullopt, -60, {}, {}, {} }), L("Rede Wi-Fi"));
        QCOMPARE(MonNetwork::wifiSub({}), L("Desligado ou sem rede"));
        // A VPN interface name yields a "connected" text in the success colour. No interface
        // yields "off" in the plain text colour.
        const MonNetwork::Row on = MonNetwork::vpnRow(QStringLiteral("utun3"));
        QCOMPARE(on.text, LF("Conectada (%@)", QStringLiteral("utun3")));
        QCOMPARE(on.color, DS::success());
        const MonNetwork::Row off = MonNetwork::vpnRow(none);
        QCOMPARE(off.text, L("Desligada"));
        QCOMPARE(off.color, DS::text());
        QCOMPARE(MonNetwork::noiseText(-92), QStringLiteral("-92 dBm"));
        QCOMPARE(MonNetwork::noiseText(std::nullopt), QStringLiteral("—"));
        QCOMPARE(MonNetwork::linkSpeedText(std::nullopt), QStringLiteral("—"));
        QCOMPARE(MonNetwork::channelText(149), QStringLiteral("149"));
        // A span of 120 gets a 600-second latency window, while a span of 3600 keeps its own
        // length.
        QCOMPARE(MonNetwork::latencyWindow(120), 600.0);
        QCOMPARE(MonNetwork::latencyWindow(3600), 3600.0);
    }

    // The caption names the latency probe's first target, and is found in the text table.
    void latencyCaption()
    {
        // The caption key is built from the first ping target, and the key must exist in the text
        // table. Otherwise L would fall back and the comparison below would not prove a
        // translation was found.
        const QString key = QStringLiteral("Tempo de resposta até a internet (%1)").arg(Collector::firstPingTarget);
        QVERIFY(I18N_MON().contains(key));
        QCOMPARE(MonNetwork::latencyCaption(), L(key));
        // The English entry shows that the default first target is 1.1.1.1.
        QCOMPARE(L(key, Lang::en), QStringLiteral("Response time to the internet (1.1.1.1)"));
        // A stored pingTarget1 setting replaces the default target in the caption, and the default
        // no longer appears.
        Defaults::standard()->setValue(QStringLiteral("pingTarget1"), QStringLiteral("9.9.9.9"));
        QVERIFY(MonNetwork::latencyCaption().contains(QStringLiteral("9.9.9.9")));
        QVERIFY(!MonNetwork::latencyCaption().contains(Collector::firstPingTarget));
        // The setting is removed so later tests see the default target again.
        Defaults::standard()->remove(QStringLiteral("pingTarget1"));
    }

    // SMART rules as these rows show them. No status yet is an ellipsis in muted. "Verified" and
    // "Failing" match exactly, ignoring case. "not supported" matches anywhere in the text,
    // ignoring case. Any other status, including "Verified!" with extra characters, is shown
    // lowercased in the warning colour.
    void smart_data()
    {
        QTest::addColumn<OptionalText>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("not read yet") << none << QStringLiteral("…") << DS::muted();
        QTest::newRow("Verified") << OptionalText(QStringLiteral("Verified")) << L("Verificado") << DS::success();
        QTest::newRow("VERIFIED") << OptionalText(QStringLiteral("VERIFIED")) << L("Verificado") << DS::success();
        QTest::newRow("Failing") << OptionalText(QStringLiteral("Failing")) << L("Falhando: faça backup")
                                 << DS::danger();
        QTest::newRow("failing") << OptionalText(QStringLiteral("failing")) << L("Falhando: faça backup")
                                 << DS::danger();
        QTest::newRow("Not Supported") << OptionalText(QStringLiteral("Not Supported")) << L("Não informado")
                                       << DS::muted();
        QTest::newRow("containing it") << OptionalText(QStringLiteral("Disk NOT SUPPORTED here")) << L("Não informado")
                                       << DS::muted();
        QTest::newRow("anything else") << OptionalText(QStringLiteral("About To Fail"))
                                       << QStringLiteral("about to fail") << DS::warning();
        QTest::newRow("verified, and more")
            << OptionalText(QStringLiteral("Verified!")) << QStringLiteral("verified!") << DS::warning();
    }
    void smart()
    {
        QFETCH(OptionalText, status);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const MonDisk::Smart smart = MonDisk::smartText(status);
        QCOMPARE(smart.text, text);
        QCOMPARE(smart.color, color);
    }

    // Widths for a 200-point bar. Used is (total − free) / total × 200: with 1000 total and 400
    // free that is 600 / 1000 × 200 = 120. Purgeable is 100 / 1000 × 200 = 20. The two widths are
    // not shrunk to fit: 180 + 100 exceeds 200 in the fourth row. Free space above the total
    // clamps used to 0.
    void capacityBar_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("purgeable");
        QTest::addColumn<double>("used");
        QTest::addColumn<double>("faint");
        QTest::newRow("60 % used, 10 % purgeable") << qint64(1000) << qint64(400) << qint64(100) << 120.0 << 20.0;
        QTest::newRow("total 0") << qint64(0) << qint64(0) << qint64(0) << 0.0 << 0.0;
        // With a zero total, a single purgeable byte still fills the whole 200 for the faint part,
        // while used stays 0.
        QTest::newRow("total 0, a stray purgeable byte") << qint64(0) << qint64(0) << qint64(1) << 0.0 << 200.0;
        QTest::newRow("used and purgeable above the total")
            << qint64(1000) << qint64(100) << qint64(500) << 180.0 << 100.0;
        QTest::newRow("free above the total") << qint64(1000) << qint64(1500) << qint64(0) << 0.0 << 0.0;
    }
    void capacityBar()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, free);
        QFETCH(qint64, purgeable);
        QFETCH(double, used);
        QFETCH(double, faint);
        const CapacityBar::Widths w = CapacityBar::widths({ total, free, purgeable }, 200);
        QCOMPARE(w.used, used);
        QCOMPARE(w.purgeable, faint);
    }

    // The tabs over a real engine reading the fixture machine.
    void overviewOfAMachine()
    {
        // The fixture machine has no graphics reading, has Wi-Fi, and reports memory pressure.
        // Each test writes its machine before building the engine, and pairs acquire with release
        // at the end.
        const MonFixture::Machine machine { .gpu = false, .wifi = true, .volume = false, .pressure = true };
        MonFixture::write(machine);
        const auto tel = MonFixture::engine(machine);
        tel->acquire(true);
        QVERIFY(MonFixture::collect(*tel, machine, 5, 2));
        MonOverview overview(*tel, 120);
        const CoreSnap& s = tel->snap();
        // The fixture reports 10 cores, 4 of them efficiency cores, which gives the 6/4 caption on
        // card 4.
        QCOMPARE(s.cores.size(), 10);
        const QList<MonCard*> cards = overview.cards();
        QCOMPARE(cards[0]->value(), std::optional<QString>(TFmt::pct(s.cpu)));
        QCOMPARE(cards[4]->sub(), std::optional<QString>(LF("%ld de desempenho · %ld de eficiência", 6, 4)));
        QCOMPARE(overview.coreBars()->efficiency(), 4);
        QCOMPARE(overview.coreBars()->cores(), s.cores);
        // The network card shows the download rate after a down arrow. The following check ensures
        // the rate is a real reading rather than an empty zero.
        QCOMPARE(cards[2]->value(), std::optional<QString>(QStringLiteral("↓ ") + TFmt::rate(s.down)));
        QVERIFY(s.down > 0);
        // No graphics reading: the legend shows the dash; critical pressure shows in red.
        const QList<Chip*> chips = overview.findChildren<Chip*>();
        // Exactly one Chip appears on this machine.
        QCOMPARE(chips.size(), 1);
        QVERIFY(overview.findChild<LegendDot*>() != nullptr);
        bool dash = false;
        for (const LegendDot* dot : overview.findChildren<LegendDot*>())
            dash = dash || dot->text() == LF("Gráficos %@", QStringLiteral("—"));
        QVERIFY(dash);
        // Series 1 stays empty without a graphics reading. Series 0 holds the whole CPU history,
        // one sample per entry.
        QVERIFY(overview.graphs()[0]->series().at(1).samples.isEmpty());
        QCOMPARE(overview.graphs()[0]->series().at(0).samples.size(), tel->cpuH().size());
        tel->release(true);
    }

    // In a narrow window the processor card's load text yields first: no legend name is cut
    // while the load text still takes more than nothing.
    void theLoadTextYieldsFirst()
    {
        const MonFixture::Machine machine { .gpu = true, .wifi = false, .volume = false, .pressure = false };
        MonFixture::write(machine);
        const auto tel = MonFixture::engine(machine);
        tel->acquire(true);
        QVERIFY(MonFixture::collect(*tel, machine, 5, 2));
        MonOverview overview(*tel, 120);
        QList<LegendDot*> legend;
        FitLabel* load = nullptr;
        for (LegendDot* dot : overview.cards()[0]->findChildren<LegendDot*>())
            legend << dot;
        for (FitLabel* label : overview.cards()[0]->findChildren<FitLabel*>()) {
            if (label->text() == MonOverview::loadText(tel->snap().load))
                load = label;
        }
        QCOMPARE(legend.size(), 2);
        QVERIFY(load);
        overview.show();
        bool yielded = false;
        // Sweeps the width from 1400 down to 500 in steps of 10. sendPostedEvents lets each resize
        // lay out before sizes are read. Whenever a legend dot is narrower than its size hint, the
        // load label must already be at or below its minimum size hint.
        for (int width = 1400; width >= 500; width -= 10) {
            overview.resize(width, 900);
            QCoreApplication::sendPostedEvents();
            const bool whole = load->shownText() == load->text();
            yielded = yielded || !whole;
            for (const LegendDot* dot : legend) {
                if (dot->width() < dot->sizeHint().width())
                    QVERIFY2(load->width() <= load->minimumSizeHint().width(),
                        qPrintable(QStringLiteral("at %1: \"%2\" cut while the load shows \"%3\"")
                                       .arg(width)
                                       .arg(dot->text(), load->shownText())));
            }
        }
        // The load text must have been shortened at some width, or the sweep never narrowed the
        // card enough to test anything.
        QVERIFY(yielded);
        tel->release(true);
    }

    void networkOfAMachine()
    {
        const MonFixture::Machine machine;
        MonFixture::write(machine);
        const auto tel = MonFixture::engine(machine);
        tel->acquire(true);
        QVERIFY(MonFixture::collect(*tel, machine, 4, 2));
        MonNetwork network(*tel, 120);
        // The default fixture network name contains markup characters, and the card shows them
        // literally.
        QCOMPARE(network.wifiCard()->sub(), std::optional<QString>(QStringLiteral("Casa <5G> & Co")));
        QCOMPARE(network.connectionCard()->sub(), std::optional<QString>(LF("Interface %@", QStringLiteral("eth0"))));
        QCOMPARE(network.latencyCard()->value(), std::optional<QString>(TFmt::ms(tel->ping())));
        // The 120 passed to the tab gives the 600-second latency window seen in wifiAndVpn.
        QCOMPARE(network.latencyGraph()->window(), 600.0);
        bool publicShown = false;
        // Passes if any key/value row pairs the public-IP label with the fixture's address.
        for (const KV* row : network.findChildren<KV*>())
            publicShown
                = publicShown || (row->key() == L("IP público") && row->value() == QStringLiteral("203.0.113.7"));
        QVERIFY(publicShown);
        tel->release(true);
    }

    // Without a source of disk health on this system, the probe's answer shows as not reported
    // rather than as not measured yet.
    void diskHealthWithoutASource()
    {
        MonFixture::Machine machine;
        machine.systemDiskHealth = true;
        MonFixture::write(machine);
        const auto tel = MonFixture::engine(machine);
        MonDisk disk(*tel, 120);
        // Before acquire and collection there is no SMART answer, so the text is the ellipsis.
        QCOMPARE(MonDisk::smartText(tel->smart()).text, QStringLiteral("…"));
        tel->acquire(true);
        QVERIFY(MonFixture::collect(*tel, machine, 1, 2));
        // QTRY_VERIFY polls until the answer arrives or the wait times out, since it is not
        // guaranteed to be ready right after collection.
        QTRY_VERIFY(tel->smart().has_value());
        QCOMPARE(MonDisk::smartText(tel->smart()).text, L("Não informado"));
        QCOMPARE(disk.internalCard()->title(), L("Disco interno")); // no model either
        tel->release(true);
    }

    // The volumes are listed again with each snapshot, not with any other change.
    void diskOfAMachine()
    {
        // This machine has no external volume to begin with, so no external card exists after the
        // first collection.
        const MonFixture::Machine machine { .gpu = true, .wifi = true, .volume = false };
        MonFixture::write(machine);
        const auto tel = MonFixture::engine(machine);
        tel->acquire(true);
        QVERIFY(MonFixture::collect(*tel, machine, 2, 2));
        MonDisk disk(*tel, 120);
        QCOMPARE(disk.internalCard()->title(), QStringLiteral("Samsung SSD 980 PRO 1TB"));
        QVERIFY(!disk.externalCard());

        // A stick is plugged in: it shows with the next snapshot.
        const QString stick = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/media/STICK"));
        // The second mountinfo line mounts /dev/sdb1 on the fresh stick folder. Together with the
        // removable flag of 1 below, this is what makes it count as an external volume.
        TestEnv::writeFile(TestEnv::systemRoot() + QStringLiteral("/proc/self/mountinfo"),
            "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n35 22 8:17 / " + stick.toUtf8() + " rw - vfat /dev/sdb1 rw\n");
        TestEnv::writeFile(TestEnv::systemRoot() + QStringLiteral("/sys/class/block/sdb1/removable"), "1\n");
        // A SMART change alone must not relist volumes, so the card stays absent until the next
        // snapshot.
        emit tel->smartChanged(); // another change: no new listing
        QCoreApplication::processEvents();
        QVERIFY(!disk.externalCard());
        // The next collection brings the snapshot, and with it the stick's card, named after its
        // mount folder.
        QVERIFY(MonFixture::collect(*tel, machine, 1, 2));
        QCoreApplication::processEvents();
        QVERIFY(disk.externalCard());
        QCOMPARE(disk.volumes().size(), 1);
        QCOMPARE(disk.volumes().first().name, QStringLiteral("STICK"));

        // And goes with the one after it is ejected.
        TestEnv::writeFile(
            TestEnv::systemRoot() + QStringLiteral("/proc/self/mountinfo"), "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n");
        // With only the root mount left, the snapshot after this rewrite drops the external card.
        QVERIFY(MonFixture::collect(*tel, machine, 1, 2));
        QCoreApplication::processEvents();
        QVERIFY(!disk.externalCard());
        tel->release(true);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MonTabsTest)
#include "tst_montabs.moc"
