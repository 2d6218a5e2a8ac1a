// The overview page: its figures as text, its sampler's life, what it loads on appearing,
// its shortcut cards and its clean question, against the real store.
#include "tests/core/AppFixtures.h"
#include "tests/core/JunkHome.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/Sound.h"
#include "design/components/MeterBar.h"
#include "design/components/StyledButton.h"
#include "design/theme/DS.h"
#include "platform/SystemPaths.h"
#include "screens/junk/CleanDialog.h"
#include "screens/overview/GaugeCard.h"
#include "screens/overview/OverviewTexts.h"
#include "screens/overview/OverviewView.h"
#include "screens/overview/ScanPanel.h"
#include "screens/overview/ShortcutCard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>

#include <limits>
#include <memory>

namespace {

// The page as the root view shows it: in a window, on screen.
std::unique_ptr<OverviewView> shown(AppState& st)
{
    // Waits for the window to be exposed because the page runs its appearing steps (sampler poll,
    // store reread, list loads) only once on screen; a failed wait only warns, so the test's own
    // checks report the failure.
    auto page = std::make_unique<OverviewView>(st);
    page->resize(860, 700);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        qWarning("the page did not come on screen");
    return page;
}

// Returns the first button whose visible text equals the title exactly, or nullptr when none
// matches.
QAbstractButton* button(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* each : box->buttons()) {
        if (each->text() == title)
            return each;
    }
    return nullptr;
}

} // namespace

class OverviewTest : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from empty app fixtures and an empty junk home, so bundles, autostart
    // entries or junk made by one test do not change another's counts.
    void init()
    {
        AppFixtures::clear();
        JunkHome::clear();
    }

    // The percent text truncates: 0.999 gives 99.9 and shows "99%", 0.505 gives 50.5 and shows
    // "50%"; a NaN or infinite fraction shows "0%" rather than a nonsense figure.
    void percentages_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("truncated, not rounded") << 0.999 << "99%";
        QTest::newRow("zero") << 0.0 << "0%";
        QTest::newRow("whole") << 1.0 << "100%";
        QTest::newRow("a half") << 0.505 << "50%";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0%";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0%";
    }
    void percentages()
    {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(OverviewTexts::percent(fraction), text);
    }

    // The disk meter's one colour rule, its fill and its line, by the free fraction (a disk
    // whose total reads as zero has a free fraction of 1).
    void diskMeter_data()
    {
        // The rows bracket the warning edge between 0.12 and 0.125 free; in use is the truncated
        // rest, so 0.12 free gives 88 and 0.125 free gives 87.5, shown as 87.
        QTest::addColumn<double>("free");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("inUse");
        QTest::newRow("12 % free warns") << 0.12 << true << 88;
        QTest::newRow("12.5 % free does not") << 0.125 << false << 87;
        QTest::newRow("nothing free") << 0.0 << true << 100;
        QTest::newRow("no total: all free, empty meter") << 1.0 << false << 0;
    }
    void diskMeter()
    {
        QFETCH(double, free);
        QFETCH(bool, warning);
        QFETCH(int, inUse);
        QCOMPARE(OverviewTexts::diskWarning(free), warning);
        // The meter's colour follows only the warning flag: the warning colour when it warns, the
        // primary colour otherwise.
        QCOMPARE(OverviewTexts::diskMeterColor(free), warning ? DS::warning() : DS::primary());
        QCOMPARE(OverviewTexts::diskInUse(free), LF("%ld%% em uso", inUse));
    }

    void shortcutTexts()
    {
        using OverviewTexts::Shortcut;
        // Until a scan has run, the card shows a dash whatever count it is given; the 5 here is
        // ignored.
        QCOMPARE(OverviewTexts::largeFiles(false, 0), (Shortcut { QStringLiteral("—"), L("não analisado") }));
        QCOMPARE(OverviewTexts::largeFiles(false, 5), (Shortcut { QStringLiteral("—"), L("não analisado") }));
        QCOMPARE(OverviewTexts::largeFiles(true, 0), (Shortcut { QStringLiteral("0"), L("encontrados") }));
        QCOMPARE(OverviewTexts::apps(12), (Shortcut { QStringLiteral("12"), L("instalados") }));
        QCOMPARE(OverviewTexts::startupItems(3), (Shortcut { QStringLiteral("3"), L("itens em segundo plano") }));
    }

    // The large-file card before any scan and after a scan of a home without large files.
    void largeFilesCardFollowsTheStore()
    {
        AppState st;
        const auto page = shown(st);
        QCOMPARE(page->largeCard()->value(), QStringLiteral("—"));
        QCOMPARE(page->largeCard()->sub(), L("não analisado"));
        // The scan runs asynchronously, so the test polls the store for up to 20 s; the home holds
        // no large files after init, so the card then reads "0".
        st.scanLarge();
        QTRY_VERIFY_WITH_TIMEOUT(st.largeScanned(), 20000);
        QCOMPARE(page->largeCard()->value(), QStringLiteral("0"));
        QCOMPARE(page->largeCard()->sub(), L("encontrados"));
    }

    // On appearing: the sampler starts, the store's figures are read again, and the two lists
    // load only while they are empty; leaving stops the page's sampler alone.
    void appearingLoadsWhatIsMissing()
    {
        // One bundled app and one autostart entry make each list hold exactly one item, which the
        // cards then show as "1".
        AppFixtures::bundle(AppFixtures::sys(QStringLiteral("/Applications/Tool.app")),
            AppFixtures::appInfo(QStringLiteral("com.example.tool"), QStringLiteral("1.0")));
        const QString autostart = Platform::configHome() + QStringLiteral("/autostart");
        // The guard removes the autostart folder even when a check fails and the test returns
        // early.
        const auto tidy = qScopeGuard([autostart] { TestEnv::removeTree(autostart); });
        TestEnv::writeFile(
            autostart + QStringLiteral("/agent.desktop"), "[Desktop Entry]\nName=Agent\nExec=/usr/bin/true\n");
        AppState st;
        // A second, independent sampler shows that hiding the page stops the page's own sampler
        // and leaves this one polling.
        SystemMonitor panel; // the menu-bar panel's own sampler
        panel.start();
        {
            const auto page = shown(st);
            QVERIFY(page->monitor().polling());
            QTRY_COMPARE_WITH_TIMEOUT(st.apps().size(), 1, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(st.agents().size(), 1, 20000);
            QCOMPARE(page->appsCard()->value(), QStringLiteral("1"));
            QCOMPARE(page->startupCard()->value(), QStringLiteral("1"));
            page->hide();
            QVERIFY(!page->monitor().polling());
            QVERIFY(panel.polling());
            page->show();
            QVERIFY(page->monitor().polling());
        }
        QVERIFY(panel.polling());

        // A second visit reads the figures again but lists nothing again.
        QSignalSpy disk(&st, &AppState::diskChanged);
        QSignalSpy apps(&st, &AppState::appsChanged);
        QSignalSpy agents(&st, &AppState::agentsChanged);
        const auto again = shown(st);
        QCOMPARE(disk.size(), 1);
        // Gives any asynchronous list load time to emit before the counts are checked as zero.
        QTest::qWait(500);
        QCOMPARE(apps.size(), 0);
        QCOMPARE(agents.size(), 0);
        QCOMPARE(again->appsCard()->value(), QStringLiteral("1"));
    }

    // Appearing polls the page's sampler first, then reads the store's figures again, then
    // asks for the two lists; nothing of it runs before the page is on screen.
    void appearingRunsInOrder()
    {
        // The page is built and shown by hand rather than through shown(), so the signal order can
        // be recorded from before it appears.
        AppState st;
        QStringList steps;
        OverviewView page(st);
        page.resize(860, 700);
        connect(&page.monitor(), &SystemMonitor::memChanged, &page, [&steps] { steps << QStringLiteral("poll"); });
        connect(&st, &AppState::memChanged, &page, [&steps] { steps << QStringLiteral("stats"); });
        connect(&st, &AppState::appsChanged, &page, [&steps] { steps << QStringLiteral("apps"); });
        connect(&st, &AppState::agentsChanged, &page, [&steps] { steps << QStringLiteral("agents"); });
        // With the slots connected and the page hidden, 50 ms pass with no step recorded, showing
        // nothing runs before the page is on screen.
        QTest::qWait(50);
        QCOMPARE(steps, QStringList());
        page.show();
        // On screen once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The poll and the store reread have both run by the time exposure is reported; the two
        // lists arrive later and in either order, so only their presence is checked.
        QCOMPARE(steps.mid(0, 2), (QStringList { QStringLiteral("poll"), QStringLiteral("stats") }));
        QTRY_VERIFY_WITH_TIMEOUT(
            steps.contains(QStringLiteral("apps")) && steps.contains(QStringLiteral("agents")), 20000);
        // Four steps in all means each signal fired once.
        QCOMPARE(steps.size(), 4);
    }

    void gaugesShowTheSampler()
    {
        AppState st;
        const auto page = shown(st);
        SystemMonitor& mon = page->monitor();
        // The expected texts come from the page's own sampler at this moment, since it reads the
        // real machine's disk, memory and CPU.
        QCOMPARE(page->diskCard()->value(), Fmt::bytes(mon.disk().free));
        QCOMPARE(page->diskCard()->sub(), LF("livres de %@", Fmt::bytes(mon.disk().total)));
        // The meter is filled with the used share, one minus the free fraction.
        QCOMPARE(page->diskMeter()->fraction(), 1 - mon.diskFreeFraction());
        QCOMPARE(page->diskInUse()->text(), OverviewTexts::diskInUse(mon.diskFreeFraction()));
        QCOMPARE(page->memoryCard()->value(), OverviewTexts::percent(mon.memFraction()));
        QCOMPARE(page->cpuCard()->value(), OverviewTexts::percent(mon.cpu()));
        QCOMPARE(page->cpuCard()->sub(), L("carga média agora"));
    }

    // The shortcuts only change the section: no sound.
    void shortcutsLeadToTheirPages_data()
    {
        QTest::addColumn<int>("card");
        QTest::addColumn<AppSection>("section");
        QTest::newRow("apps") << 0 << AppSection::uninstaller;
        QTest::newRow("large files") << 1 << AppSection::large;
        QTest::newRow("startup") << 2 << AppSection::startup;
    }
    void shortcutsLeadToTheirPages()
    {
        QFETCH(int, card);
        QFETCH(AppSection, section);
        AppState st;
        const auto page = shown(st);
        QStringList cues;
        // Cues go to a capturing sink while the card is clicked; the previous sink is restored
        // before the checks, so a failing check does not leave it installed for later tests.
        const Sound::Sink before = Sound::setSink([&cues](const QString& name, float) { cues << name; });
        // The order here matches the card indices in the data rows: 0 apps, 1 large files, 2
        // startup.
        ShortcutCard* cards[] = { page->appsCard(), page->largeCard(), page->startupCard() };
        QTest::mouseClick(cards[card], Qt::LeftButton, {}, QPoint(30, 20));
        Sound::setSink(before);
        QCOMPARE(st.section(), section);
        QCOMPARE(cues, QStringList());
    }

    void cleanMessages_data()
    {
        QTest::addColumn<bool>("trash");
        QTest::addColumn<bool>("closeApps");
        QTest::addColumn<QString>("message");
        // The junk page adds the sentence about closing apps; a selected Trash appends its own
        // sentence after a single space in either case.
        const QString base = L("Caches e logs são apagados (os apps recriam o que precisarem). Instaladores e Archives "
                               "vão para a Lixeira.");
        const QString junk = L("Caches e logs são apagados (os apps recriam o que precisarem). Instaladores e Archives "
                               "vão para a Lixeira. Feche os apps abertos para um resultado melhor.");
        const QString trash = L("A Lixeira será esvaziada definitivamente.");
        QTest::newRow("overview") << false << false << base;
        QTest::newRow("overview, Trash selected") << true << false << base + u' ' + trash;
        QTest::newRow("junk page") << false << true << junk;
        QTest::newRow("junk page, Trash selected") << true << true << junk + u' ' + trash;
    }
    void cleanMessages()
    {
        QFETCH(bool, trash);
        QFETCH(bool, closeApps);
        QFETCH(QString, message);
        QCOMPARE(CleanDialog::cleanMessage(trash, closeApps), message);
        // The title embeds the byte total through Fmt::bytes.
        QCOMPARE(CleanDialog::title(1500000000), LF("Limpar %@?", Fmt::bytes(1500000000)));
    }

    // "Limpar agora" asks first; the question names the selection as it stands when it opens
    // and gains the Trash sentence only while the Trash group has a selection; cancelling
    // changes nothing.
    void cleanNowAsksFirst()
    {
        // The snapshot is taken after the scan, so the final comparison shows that opening and
        // cancelling the question changes no file in the home.
        JunkHome::build();
        AppState st;
        const auto page = shown(st);
        st.scanJunk();
        QTRY_VERIFY_WITH_TIMEOUT(st.junkScanned(), 20000);
        const auto before = JunkHome::snapshot(TestEnv::home());

        // Runs with the Trash group selected and then unselected, so the question is opened twice.
        for (const bool trashOn : { true, false }) {
            st.setJunkGroupSelected(QStringLiteral("trash"), trashOn);
            // The store's flag must follow the Trash group's selection before the question is
            // opened.
            QVERIFY(st.trashWillEmpty() == trashOn);
            QTest::mouseClick(page->scanPanel()->cleanButton(), Qt::LeftButton);
            // The page reports an open question through confirm() and exposes its box through
            // dialog().
            QVERIFY(page->confirm());
            QMessageBox* dialog = page->dialog();
            QVERIFY(dialog);
            // The title is built from the selected total read when the box opens.
            QCOMPARE(dialog->text(), CleanDialog::title(st.junkSelectedTotal()));
            QCOMPARE(dialog->informativeText(), CleanDialog::cleanMessage(trashOn, false));
            button(dialog, L("Cancelar"))->click();
            // The box may close after the click returns, so the test polls until the page no
            // longer reports a question.
            QTRY_VERIFY(!page->confirm());
        }
        QVERIFY(!st.busy());
        // No busy work was started, and an empty list means no file in the home was added, removed
        // or changed.
        QCOMPARE(JunkHome::changesBesides(before, JunkHome::snapshot(TestEnv::home()), {}), QStringList());
    }
};

// Builds the widget-test main for this class from the support macro.
HALCYRA_TEST_MAIN_WIDGETS(OverviewTest)
#include "tst_overview.moc"
