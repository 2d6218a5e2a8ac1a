// The monitor page's frame: which tab and window it shows from the stored choices, the tab
// bar and the picker, and that it keeps the telemetry engine collecting exactly while it is
// on screen.
#include "tests/monitor/MonFixture.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/Sound.h"
#include "monitor/MonDisk.h"
#include "monitor/MonNetwork.h"
#include "monitor/MonOverview.h"
#include "monitor/MonTabButton.h"
#include "monitor/MonitorView.h"
#include "monitor/SegmentedPicker.h"
#include "monitor/TimeGraph.h"
#include "telemetry/FanControl.h"
#include "telemetry/Prefs.h"

#include <QApplication>
#include <QScrollArea>
#include <QSoundEffect>
#include <QVBoxLayout>

#include <memory>

namespace {

void store(const char* key, const QVariant& value)
{
    if (value.isValid())
        Defaults::standard()->setValue(QLatin1String(key), value);
    else
        Defaults::standard()->remove(QLatin1String(key));
}

// The fan control the sensors tab shows: not following the system's sleep or the app's quit.
FanControl& fans()
{
    static FanControl fan(FanControlOptions { {}, {}, false });
    return fan;
}

MonTabButton* buttonOf(MonitorView& page, MonTab tab)
{
    for (MonTabButton* button : page.tabButtons()) {
        if (button->tab() == tab)
            return button;
    }
    return nullptr;
}

// A window as the main window holds the page: shown, with the page in it.
struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MonitorView* page;
    Window(AppState& state, Telemetry& tel, Prefs& prefs)
    {
        window->resize(900, 700);
        auto* layout = new QVBoxLayout(window.get());
        page = new MonitorView(state, tel, prefs, fans(), window.get());
        layout->addWidget(page);
    }
};

} // namespace

class MonitorViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MonFixture::write({}); }

    void init()
    {
        store("monitorTab", {});
        store("monitorLong", {});
    }

    void storedChoices_data()
    {
        QTest::addColumn<QVariant>("tab");
        QTest::addColumn<QVariant>("longWindow");
        QTest::addColumn<MonTab>("shown");
        QTest::addColumn<double>("window");
        QTest::newRow("first launch") << QVariant() << QVariant() << MonTab::overview << 120.0;
        QTest::newRow("empty text") << QVariant(QString()) << QVariant(false) << MonTab::overview << 120.0;
        QTest::newRow("a title, not a tab")
            << QVariant(QStringLiteral("Processos")) << QVariant() << MonTab::overview << 120.0;
        QTest::newRow("misspelt") << QVariant(QStringLiteral("sensores ")) << QVariant() << MonTab::overview << 120.0;
        QTest::newRow("network, an hour")
            << QVariant(QStringLiteral("network")) << QVariant(true) << MonTab::network << 3600.0;
        QTest::newRow("disk, \"true\"") << QVariant(QStringLiteral("disk")) << QVariant(QStringLiteral("true"))
                                        << MonTab::disk << 3600.0;
        QTest::newRow("window \"no\": two minutes")
            << QVariant() << QVariant(QStringLiteral("no")) << MonTab::overview << 120.0;
    }
    void storedChoices()
    {
        QFETCH(QVariant, tab);
        QFETCH(QVariant, longWindow);
        QFETCH(MonTab, shown);
        QFETCH(double, window);
        store("monitorTab", tab);
        store("monitorLong", longWindow);
        Prefs prefs;
        AppState state;
        const auto tel = MonFixture::engine({});
        MonitorView page(state, *tel, prefs, fans());
        QCOMPARE(page.tab(), shown);
        QCOMPARE(page.window(), window);
        QCOMPARE(page.windowPicker()->index(), window == 3600 ? 1 : 0);
        for (MonTabButton* button : page.tabButtons())
            QCOMPARE(button->selected(), button->tab() == shown);
        const auto* view = qobject_cast<MonTabView*>(page.content());
        QVERIFY(view);
        QCOMPARE(view->window(), window);
        // What was stored stays until the user picks a tab.
        QCOMPARE(Defaults::standard()->value(QStringLiteral("monitorTab")), tab);
    }

    void choosingATab()
    {
        store("monitorTab", QStringLiteral("Processos"));
        Prefs prefs;
        AppState state;
        const auto tel = MonFixture::engine({});
        MonitorView page(state, *tel, prefs, fans());
        QWidget* overview = page.content();
        QVERIFY(qobject_cast<MonOverview*>(overview));

        // The tab already shown: the tick, the value stored, the same view.
        buttonOf(page, MonTab::overview)->click();
        QCOMPARE(Defaults::standard()->value(QStringLiteral("monitorTab")).toString(), QStringLiteral("overview"));
        QCOMPARE(page.content(), overview);
        const QPointer<QSoundEffect> tick = Sound::live().value(QStringLiteral("tick"));
        QVERIFY(tick);
        QCOMPARE(tick->volume(), 0.25f);

        buttonOf(page, MonTab::network)->click();
        QVERIFY(qobject_cast<MonNetwork*>(page.content()));
        QVERIFY(buttonOf(page, MonTab::network)->selected());
        QVERIFY(!buttonOf(page, MonTab::overview)->selected());
        QCOMPARE(Prefs().monitorTab(), QStringLiteral("network")); // the next launch opens it

        // Built afresh at each switch.
        buttonOf(page, MonTab::disk)->click();
        QVERIFY(qobject_cast<MonDisk*>(page.content()));
        buttonOf(page, MonTab::overview)->click();
        QVERIFY(qobject_cast<MonOverview*>(page.content()));
        QVERIFY(page.content() != overview);
        buttonOf(page, MonTab::sensors)->click();
        QCOMPARE(page.tab(), MonTab::sensors);
        QVERIFY(page.content());
    }

    // A new window reaches the graphs of the tab shown at once.
    void choosingTheWindow()
    {
        Prefs prefs;
        AppState state;
        const auto tel = MonFixture::engine({});
        MonitorView page(state, *tel, prefs, fans());
        page.resize(900, 700);
        SegmentedPicker* picker = page.windowPicker();
        picker->resize(150, SegmentedPicker::thickness);
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() * 3 / 4, picker->height() / 2));
        QVERIFY(prefs.monitorLong());
        QCOMPARE(Prefs().monitorLong(), true);
        auto* overview = qobject_cast<MonOverview*>(page.content());
        for (TimeGraph* graph : overview->graphs())
            QCOMPARE(graph->window(), 3600.0);
        buttonOf(page, MonTab::network)->click();
        auto* network = qobject_cast<MonNetwork*>(page.content());
        QCOMPARE(network->trafficGraph()->window(), 3600.0);
        QCOMPARE(network->latencyGraph()->window(), 3600.0);
        prefs.setMonitorLong(false); // from anywhere else
        QCOMPARE(picker->index(), 0);
        QCOMPARE(network->trafficGraph()->window(), 120.0);
        QCOMPARE(network->latencyGraph()->window(), 600.0);
    }

    // However the content's height changes (a tab switched, a card come), the scroll area
    // gives it at least the height it needs: the cards are never squeezed.
    void contentNeverSqueezed()
    {
        const MonFixture::Machine machine;
        MonFixture::write(machine);
        store("monitorTab", QStringLiteral("disk"));
        Prefs prefs;
        AppState state;
        const auto tel = MonFixture::engine(machine);
        QVERIFY(MonFixture::collect(*tel, machine, 3, 2));
        Window w(state, *tel, prefs);
        w.window->resize(860, 700);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QWidget* content = w.page->scrollArea()->widget();
        const auto fits = [content] { return content->height() >= content->minimumSizeHint().height(); };
        // The first frame after a click already shows the new tab at its full height.
        for (const MonTab tab : { MonTab::overview, MonTab::network, MonTab::disk, MonTab::sensors, MonTab::disk }) {
            prefs.setMonitorTab(MonTabs::rawValue(tab));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            QVERIFY2(fits(), qPrintable(MonTabs::rawValue(tab)));
        }
        // A stick ejected, then plugged in again.
        MonFixture::Machine without = machine;
        without.volume = false;
        MonFixture::write(without);
        QVERIFY(MonFixture::collect(*tel, without, 1, 2));
        QTRY_VERIFY(!qobject_cast<MonDisk*>(w.page->content())->externalCard());
        QTRY_VERIFY(fits());
        MonFixture::write(machine);
        QVERIFY(MonFixture::collect(*tel, machine, 1, 2));
        QTRY_VERIFY(qobject_cast<MonDisk*>(w.page->content())->externalCard());
        QTRY_VERIFY(fits());
    }

    void acquiresWhileOnScreen()
    {
        Prefs prefs;
        AppState state;
        const auto tel = MonFixture::engine({});
        Window w(state, *tel, prefs);
        QCOMPARE(tel->clients(), 0);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QCOMPARE(tel->clients(), 1);
        QCOMPARE(tel->procClients(), 1);

        // Tabs never acquire, and switching neither acquires nor releases.
        for (const MonTab tab : { MonTab::network, MonTab::disk, MonTab::processes, MonTab::overview })
            buttonOf(*w.page, tab)->click();
        QCOMPARE(tel->clients(), 1);
        QCOMPARE(tel->procClients(), 1);

        // Minimising the window keeps the page's readings.
        w.window->showMinimized();
        QCoreApplication::processEvents();
        w.window->showNormal();
        QCoreApplication::processEvents();
        QCOMPARE(tel->clients(), 1);

        // Leaving the page and coming back.
        w.page->hide();
        QCOMPARE(tel->clients(), 0);
        QCOMPARE(tel->procClients(), 0);
        w.page->show();
        QCOMPARE(tel->clients(), 1);
        QCOMPARE(tel->procClients(), 1);

        // The page deleted, as the root view does when another page is chosen.
        delete w.page;
        QCOMPARE(tel->clients(), 0);
        QCOMPARE(tel->procClients(), 0);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MonitorViewTest)
#include "tst_monitorview.moc"
