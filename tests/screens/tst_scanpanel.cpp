// The overview's scan panel and the scan intro card: what each shows for every state of the
// store (the real one, scanning the junk fixture home) and for every set of inputs.
#include "tests/core/JunkHome.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/ElidedLabel.h"
#include "design/components/FlowStepper.h"
#include "design/components/RollingNumber.h"
#include "design/components/StatTile.h"
#include "design/components/StyledButton.h"
#include "design/visuals/OrbitMark.h"
#include "design/visuals/SignalLine.h"
#include "screens/ScanIntro.h"
#include "screens/junk/JunkNebula.h"
#include "screens/overview/ScanPanel.h"

#include <QLabel>

#include <memory>

namespace {

// Builds a group whose id and title are both the given string, holding one item of the given size
// under a path made from the id; tileGroups only needs each group's id and size from it.
JunkGroup group(const QString& id, qint64 size)
{
    JunkGroup g;
    g.id = id;
    g.title = id;
    g.items = { JunkItem(QStringLiteral("/") + id, id, size, true) };
    return g;
}

// The real store plus a shown ScanPanel whose two callbacks only count calls, so a test can tell
// whether "Revisar" or "Limpar agora" reached the owner without anything being cleaned.
struct Panel {
    AppState st;
    int reviews = 0;
    int confirms = 0;
    // Declared after the store, so it is destroyed first and never outlives the AppState it was
    // built on.
    std::unique_ptr<ScanPanel> view;

    Panel()
    {
        view = std::make_unique<ScanPanel>(
            st, [this] { ++reviews; }, [this] { ++confirms; });
        view->resize(760, 420);
        view->show();
    }
};

} // namespace

class ScanPanelTest : public QObject {
    Q_OBJECT

private slots:
    // The fixture home is rebuilt before every test, because the "nothing found" row clears it and
    // a later test must scan the full set again; the last test leaves it removed.
    void init() { JunkHome::build(); }
    void cleanupTestCase() { JunkHome::clear(); }

    // Status line, step, body and buttons for each (scanning, scanned) the store goes through.
    void followsTheStore_data()
    {
        // Each row names a stage of the store's scan, the status text expected there, the stepper
        // index (0 until there is a result, 1 after), the body as an int, and the button labels in
        // the order offered.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("body");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("idle") << "idle" << L("Caches, logs, restos de desenvolvimento, mídia e Lixeira.") << 0
                              << int(ScanPanel::Body::idle) << QStringList { L("Iniciar varredura") };
        // The status is read right after scanJunk, before any rule has been named, so the row
        // expects the placeholder filled with an empty string.
        QTest::newRow("scanning") << "scanning" << LF("Verificando: %@", QString()) << 0
                                  << int(ScanPanel::Body::scanning) << QStringList();
        QTest::newRow("result") << "result" << L("Pronto para limpar. Revise ou limpe tudo de uma vez.") << 1
                                << int(ScanPanel::Body::result)
                                << QStringList { L("Varrer de novo"), L("Revisar"), L("Limpar agora") };
        // Differs from the result row only in its buttons: with nothing found there is nothing to
        // clean, so "Limpar agora" is not offered.
        QTest::newRow("nothing found") << "nothing" << L("Pronto para limpar. Revise ou limpe tudo de uma vez.") << 1
                                       << int(ScanPanel::Body::result)
                                       << QStringList { L("Varrer de novo"), L("Revisar") };
        QTest::newRow("rescanning") << "rescanning" << LF("Verificando: %@", QString()) << 0
                                    << int(ScanPanel::Body::scanning) << QStringList();
    }
    void followsTheStore()
    {
        QFETCH(QString, state);
        QFETCH(QString, status);
        QFETCH(int, step);
        QFETCH(int, body);
        QFETCH(QStringList, buttons);
        Panel p;
        // Emptying the home before the scan is what makes this scan find nothing.
        if (state == QLatin1String("nothing"))
            JunkHome::clear();
        // Every stage but idle starts a scan; every stage but scanning waits up to 20 s for it to
        // end.
        if (state != QLatin1String("idle")) {
            p.st.scanJunk();
            if (state != QLatin1String("scanning"))
                QTRY_VERIFY_WITH_TIMEOUT(p.st.junkScanned(), 20000);
        }
        // Clicking rescan on a finished result must restart at once: scanned drops and scanning
        // rises before the click returns.
        if (state == QLatin1String("rescanning")) {
            QTest::mouseClick(p.view->rescanButton(), Qt::LeftButton);
            QVERIFY(!p.st.junkScanned());
            QVERIFY(p.st.junkScanning());
        }
        QCOMPARE(p.view->status(), status);
        QCOMPARE(p.view->stepper()->current(), step);
        QCOMPARE(int(p.view->body()), body);
        QCOMPARE(p.view->offeredButtons(), buttons);
        // An empty result shows no tiles, a zero total, and a clean button that is disabled and
        // drawn at 0.4 opacity.
        if (state == QLatin1String("nothing")) {
            QCOMPARE(p.view->tiles().size(), 0);
            QCOMPARE(p.view->recoverable()->text(), Fmt::bytes(0));
            QVERIFY(!p.view->cleanButton()->isEnabled());
            QCOMPARE(p.view->cleanButton()->opacity(), 0.4);
        }
        // Lets any scan still running finish, so the fixture home is not rebuilt under a live scan
        // by the next init.
        QTRY_VERIFY_WITH_TIMEOUT(!p.st.junkScanning(), 20000);
    }

    // The status line names each rule as the store reports it, and the running total rolls
    // to what the store has found.
    void scanningShowsEachRule()
    {
        Panel p;
        QStringList shown;
        // Connected before scanJunk, so the status line is recorded on every report of the current
        // rule, the first one included.
        connect(&p.st, &AppState::junkCurrentChanged, this, [&] { shown << p.view->status(); });
        p.st.scanJunk();
        QTRY_VERIFY_WITH_TIMEOUT(p.st.junkScanned(), 20000);
        // Expects exactly 1 + 2 * 11 = 23 reports; the second names the app caches rule and the
        // last the Trash rule.
        QCOMPARE(shown.size(), 1 + 2 * 11);
        QCOMPARE(shown.value(1), LF("Verificando: %@", L("Caches de apps")));
        QCOMPARE(shown.last(), LF("Verificando: %@", L("Lixeira")));
    }

    void tilesShowTheLargestFourStably()
    {
        // Sizes 10, 500, 70, 500, 3 and 90: the four largest are b and d (tied at 500, kept in
        // input order), then f (90) and c (70); a and e are dropped.
        const AppState::JunkGroups groups { group(QStringLiteral("a"), 10), group(QStringLiteral("b"), 500),
            group(QStringLiteral("c"), 70), group(QStringLiteral("d"), 500), group(QStringLiteral("e"), 3),
            group(QStringLiteral("f"), 90) };
        QStringList ids;
        for (const ScanPanel::Tile& tile : ScanPanel::tileGroups(groups))
            ids << tile.id;
        QCOMPARE(ids, (QStringList { "b", "d", "f", "c" }));
        // With fewer than four groups every group gets a tile; the list is not padded.
        QCOMPARE(ScanPanel::tileGroups({ groups.at(0), groups.at(4) }).size(), 2);
    }

    // The tiles count every item, selected or not; the recoverable total and the clean
    // button follow the selection; "Limpar agora" only asks the owner.
    void resultFollowsTheSelection()
    {
        Panel p;
        p.st.scanJunk();
        QTRY_VERIFY_WITH_TIMEOUT(p.st.junkScanned(), 20000);
        // Taken before any deselection, so the tile count can be checked again once nothing is
        // selected.
        const QList<ScanPanel::Tile> expected = ScanPanel::tileGroups(p.st.junkGroups());
        QCOMPARE(p.view->tiles().size(), 4);
        QCOMPARE(p.view->recoverable()->text(), Fmt::bytes(p.st.junkSelectedTotal()));
        // Snapshot of the home before the clicks, to prove at the end that neither button deleted
        // anything.
        const auto before = JunkHome::snapshot(TestEnv::home());
        QTest::mouseClick(p.view->cleanButton(), Qt::LeftButton);
        QCOMPARE(p.confirms, 1);
        QVERIFY(!p.st.busy());
        QTest::mouseClick(p.view->reviewButton(), Qt::LeftButton);
        QCOMPARE(p.reviews, 1);

        QList<StatTile*> tiles = p.view->tiles();
        // Iterates over a copy, so the loop does not walk a list that each deselection may
        // replace.
        for (const JunkGroup& g : AppState::JunkGroups(p.st.junkGroups()))
            p.st.setJunkGroupSelected(g.id, false);
        // Compares widget pointers: a change of selection updates the existing tiles instead of
        // rebuilding them.
        QCOMPARE(p.view->tiles(), tiles); // the same tiles, in place
        QCOMPARE(ScanPanel::tileGroups(p.st.junkGroups()).size(), expected.size());
        QCOMPARE(p.view->recoverable()->text(), Fmt::bytes(0));
        QVERIFY(!p.view->cleanButton()->isEnabled());
        QCOMPARE(p.view->offeredButtons(), (QStringList { L("Varrer de novo"), L("Revisar") }));
        // An empty list of allowed changes: the home must be exactly as before.
        QCOMPARE(JunkHome::changesBesides(before, JunkHome::snapshot(TestEnv::home()), {}), QStringList());
    }

    // The cloud behind the panel eases towards the store's density, from wherever it is.
    void nebulaFollowsTheDensity()
    {
        Panel p;
        JunkNebula* nebula = p.view->nebula();
        // Before any scan the cloud sits at 0.5; scanJunk sets the target to 0.25 at once, while
        // the density only eases towards it.
        QCOMPARE(nebula->density(), 0.5);
        p.st.scanJunk();
        QCOMPARE(nebula->target(), 0.25);
        QVERIFY(nebula->density() > 0.25); // easing, not jumping
        QTRY_VERIFY_WITH_TIMEOUT(p.st.junkScanned(), 20000);
        // Once the scan ends, the density must reach whatever the store reports within 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(nebula->density(), p.st.nebulaDensity(), 5000);
    }

    // The intro card's variants follow its two inputs alone.
    void introVariants_data()
    {
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("wave");
        // Idle cards offer the start button with the label given; a scanning card offers the
        // localized stop label only when a stop action exists.
        QTest::newRow("idle") << false << false << "Start" << ScanIntro::waveHeightIdle;
        QTest::newRow("idle, stoppable") << false << true << "Start" << ScanIntro::waveHeightIdle;
        QTest::newRow("scanning, stoppable") << true << true << L("Parar") << ScanIntro::waveHeightScanning;
        QTest::newRow("scanning, no stop") << true << false << QString() << ScanIntro::waveHeightScanning;
    }
    void introVariants()
    {
        QFETCH(bool, scanning);
        QFETCH(bool, stop);
        QFETCH(QString, button);
        QFETCH(int, wave);
        int started = 0;
        int stopped = 0;
        // Left empty when the row has no stop action; the "scanning, no stop" row then expects no
        // button at all.
        std::function<void()> stopAction;
        if (stop)
            stopAction = [&stopped] { ++stopped; };
        ScanIntro intro(
            QStringLiteral("Scan"), QStringLiteral("What it covers."), scanning, QStringLiteral("1,5 GB"),
            QStringLiteral("found"), QStringLiteral("Start"), [&started] { ++started; }, stopAction);
        intro.resize(760, 240);
        intro.show();
        QStringList offered;
        // Gathers the text of each button that exists and is visible within the card, in
        // start-then-stop order.
        for (StyledButton* each : { intro.startButton(), intro.stopButton() }) {
            if (each && each->isVisibleTo(&intro))
                offered << each->text();
        }
        QCOMPARE(offered, button.isEmpty() ? QStringList() : QStringList { button });
        // The logo spins fast only while scanning but is animated in every variant.
        QCOMPARE(intro.logo()->style().fast, scanning);
        QVERIFY(intro.logo()->style().animated);
        QCOMPARE(intro.wave()->params().active, scanning);
        QCOMPARE(intro.wave()->height(), wave);
        QCOMPARE(intro.liveLabel()->isVisibleTo(&intro), scanning);
        // The caption in capitals whatever case it came in; the figure exactly as given.
        QCOMPARE(intro.captionLabel()->text(), QStringLiteral("FOUND"));
        QCOMPARE(intro.liveLabel()->text(), QStringLiteral("1,5 GB"));
        // Clicks the one offered button; exactly one callback must run, the stop callback while
        // scanning and the start callback otherwise.
        if (!button.isEmpty()) {
            QTest::mouseClick(scanning ? intro.stopButton() : intro.startButton(), Qt::LeftButton);
            QCOMPARE(started + stopped, 1);
            QCOMPARE(stopped, scanning ? 1 : 0);
        }
    }

    void introDetailKeepsToTwoLines()
    {
        const QString detail = QStringLiteral("Caches of apps and browsers, logs, developer tools, media caches, "
                                              "installers and the Trash, and much more that goes on and on.");
        ScanIntro intro(
            QStringLiteral("Scan"), detail, false, QString(), QStringLiteral("Found"), QStringLiteral("Start"), [] {});
        // At 330 px wide the detail needs more than two lines, so the label must cut it.
        intro.resize(330, 300);
        intro.show();
        // The lines as drawn: exactly two, the second ending in an ellipsis (U+2026).
        const QStringList lines = intro.detailLabel()->shownLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
        // The label must be at least as tall as its text needs at its current width, so the second
        // line is not clipped.
        QVERIFY(intro.detailLabel()->height() >= intro.detailLabel()->heightForWidth(intro.detailLabel()->width()));
    }
};

HALCYRA_TEST_MAIN_WIDGETS(ScanPanelTest)
#include "tst_scanpanel.moc"
