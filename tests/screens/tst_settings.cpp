// The settings window: its two tabs, the general form (the sound and login switches, the
// version) and the alerts tab over an alert engine of the test's own (rows by kind, steppers
// that write only when pressed, the test notification seen by a notification server on a
// private session bus).
#include "tests/support/TestEnv.h"
#include "tests/telemetry/NotificationService.h"

#include "core/Defaults.h"
#include "core/L.h"
#include "core/Sound.h"
#include "design/components/Stepper.h"
#include "design/components/Switch.h"
#include "platform/LoginItem.h"
#include "screens/App.h"
#include "screens/AppLook.h"
#include "screens/settings/AlertRuleRow.h"
#include "screens/settings/AlertsSettings.h"
#include "screens/settings/GeneralSettings.h"
#include "screens/settings/SettingsTab.h"
#include "screens/settings/SettingsView.h"
#include "telemetry/AlertEngine.h"
#include "telemetry/NotificationPresenter.h"
#include "telemetry/Prefs.h"
#include "telemetry/Telemetry.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using Kind = AlertRule::Kind;
using Field = RuleDetail::Field;

namespace {

// Readings of this machine, but nothing asked of the network.
TelemetryOptions localTelemetry()
{
    // Probes for a run that never touches the network: ping always yields no reading, and the
    // public address answer is always empty.
    TelemetryOptions options;
    options.probes.ping = [] { return std::optional<double>(); };
    // The empty answer is posted through a zero-delay timer on the context. It arrives on a later
    // turn of the event loop, after the request has returned, and is dropped if the context is
    // destroyed first.
    options.probes.publicIP = [](QObject* context, Collector::Answer<std::optional<QString>> answer) {
        QTimer::singleShot(0, context, [answer] { answer(std::nullopt); });
    };
    return options;
}

// Swaps the sound sink for one that records each cue's name, ignoring volume, for as long as the
// object lives. The destructor puts the previous sink back, so a recorder must be created before
// the action whose cues it checks.
class Cues {
public:
    Cues()
    {
        // setSink hands back the sink it replaced, which is kept for the destructor.
        m_previous = Sound::setSink([this](const QString& name, float) { played << name; });
    }
    ~Cues() { Sound::setSink(m_previous); }
    QStringList played;

private:
    Sound::Sink m_previous;
};

// Makes the autostart folder impossible to create: a file stands in its place.
void blockAutostart(bool blocked)
{
    // The folder is the parent of the login item's entry path. It is removed every time, and when
    // blocked a plain file is written at that path, so creating the folder fails, and with it
    // enabling login.
    const QString folder = QFileInfo(Platform::LoginItem::entryPath()).absolutePath();
    TestEnv::removeTree(folder);
    if (blocked)
        TestEnv::writeFile(folder, "not a folder");
}

QByteArray stored()
{
    // Raw bytes the engine keeps under its storage key. With nothing stored the variant converts
    // to an empty array, which lets tests compare before and after byte for byte.
    return Defaults::standard()->value(AlertEngine::storageKey).toByteArray();
}

// Shows the widget and waits for the window system to expose it, so clicks and visibility checks
// act on a mapped window. A timeout only warns and the test goes on; ownership passes back to the
// caller.
template <typename T> std::unique_ptr<T> shown(std::unique_ptr<T> widget)
{
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget.get()))
        qWarning("not on screen");
    return widget;
}

} // namespace

// Each private slot runs as a test case, with init before each one. The notification server and
// the telemetry live for the whole run.
class SettingsTest : public QObject {
    Q_OBJECT

    NotificationService m_server;
    // One telemetry source shared by every engine the tests build, with probes that stay off the
    // network.
    std::unique_ptr<Telemetry> m_telemetry;

    // A fresh engine per test over the shared telemetry. The engine gets a raw pointer, so it must
    // be gone before cleanupTestCase resets the telemetry, which each test's local scope ensures.
    [[nodiscard]] std::unique_ptr<AlertEngine> engine()
    {
        AlertEngineOptions options;
        options.telemetry = m_telemetry.get();
        return std::make_unique<AlertEngine>(options);
    }

private slots:
    // The notification server on the private bus is started and serving before the presenter is
    // installed. The telemetry is built once for all tests.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_server.serve(true));
        NotificationPresenter::shared().install();
        m_telemetry = std::make_unique<Telemetry>(localTelemetry());
    }

    // Each test starts from empty defaults, and so from the engine's default rules, Celsius, an
    // autostart folder that can be created and no recorded notifications. That way
    // testNotification counts only its own click.
    void init()
    {
        Defaults::standard()->clear();
        Prefs::shared().setUseFahrenheit(false);
        blockAutostart(false);
        m_server.calls.clear();
    }

    void cleanupTestCase() { m_telemetry.reset(); }

    // Each part falls back on its own: with no short version the text reads 1.4.1, and with no
    // build number it reads 1, as the rows show.
    void versionText_data()
    {
        QTest::addColumn<std::optional<QString>>("shortVersion");
        QTest::addColumn<std::optional<QString>>("build");
        QTest::addColumn<QString>("text");
        QTest::newRow("neither given") << std::optional<QString>() << std::optional<QString>()
                                       << QStringLiteral("Halcyra 1.4.1 (1)");
        QTest::newRow("both") << std::optional<QString>("2.3.0") << std::optional<QString>("417")
                              << QStringLiteral("Halcyra 2.3.0 (417)");
        QTest::newRow("no build number") << std::optional<QString>("1.0.0") << std::optional<QString>()
                                         << QStringLiteral("Halcyra 1.0.0 (1)");
        QTest::newRow("no version") << std::optional<QString>() << std::optional<QString>("9")
                                    << QStringLiteral("Halcyra 1.4.1 (9)");
    }
    void versionText()
    {
        QFETCH(std::optional<QString>, shortVersion);
        QFETCH(std::optional<QString>, build);
        QFETCH(QString, text);
        QCOMPARE(GeneralSettings::versionText(shortVersion, build), text);
    }

    // The build's own: the project's version, and its build number when the build was given one.
    void buildVersion()
    {
        // BUILD_NUMBER is empty when the build was given none. That is passed as nullopt, so the
        // fallback of 1 applies as in the rows above.
        const QString build = QStringLiteral(BUILD_NUMBER);
        QCOMPARE(GeneralSettings::version(),
            GeneralSettings::versionText(
                QStringLiteral(PROJECT_VERSION), build.isEmpty() ? std::nullopt : std::optional(build)));
        // The form's label shows exactly the computed version.
        const auto general = std::make_unique<GeneralSettings>();
        QCOMPARE(general->versionLabel()->text(), GeneralSettings::version());
    }

    // The window is a fixed 580 by 520 and follows the app's layout direction. Alerts is the first
    // tab and is current on opening; clicking the second tab swaps which page is visible and moves
    // the checked mark, with one tab checked at a time.
    void window()
    {
        const auto alerts = engine();
        const auto view = shown(std::make_unique<SettingsView>(*alerts));
        QCOMPARE(view->size(), QSize(580, 520));
        QCOMPARE(view->layoutDirection(), appLayoutDirection());
        QStringList titles;
        QStringList symbols;
        for (const SettingsTab* tab : view->tabs()) {
            titles << tab->text();
            symbols << tab->symbol();
        }
        QCOMPARE(titles, QStringList({ L("Alertas"), L("Geral") }));
        QCOMPARE(symbols, QStringList({ "bell.badge", "gearshape" }));
        QCOMPARE(view->currentTab(), 0);
        QVERIFY(view->alerts()->isVisible());
        QTest::mouseClick(view->tabs().at(1), Qt::LeftButton);
        QCOMPARE(view->currentTab(), 1);
        QVERIFY(view->general()->isVisible());
        QVERIFY(!view->alerts()->isVisible());
        QVERIFY(view->tabs().at(1)->isChecked());
        QVERIFY(!view->tabs().at(0)->isChecked());
    }

    // The rules' list scrolls with the app's scroll bar, which lies over the view's trailing
    // edge: on the right, or on the left right to left. No switch reaches into its lane, and
    // the rows end where the footer's button does.
    void switchesClearOfTheScrollBar_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void switchesClearOfTheScrollBar()
    {
        QFETCH(Qt::LayoutDirection, direction);
        // The app's look is applied before the view is built, since the scroll bar that overlays
        // the trailing edge comes from it.
        AppLook::apply(*qApp);
        const auto alerts = engine();
        auto view = std::make_unique<SettingsView>(*alerts);
        // The direction is set before showing, so the first layout is already mirrored.
        view->setLayoutDirection(direction);
        view = shown(std::move(view));
        QScrollBar* bar = view->alerts()->findChild<QScrollArea*>()->verticalScrollBar();
        // Waits with retries, since the bar may appear only once layout has settled.
        QTRY_VERIFY(bar->isVisible());
        // Rectangles are mapped into the view's coordinates so the bar, the switches and the test
        // button can be compared directly.
        const QRect lane(bar->mapTo(view.get(), QPoint()), bar->size());
        // The bar sits left of the view's centre exactly when the direction is right to left.
        QCOMPARE(lane.center().x() < view->rect().center().x(), direction == Qt::RightToLeft);
        QList<AlertRuleRow*> rows = view->alerts()->rows();
        QVERIFY(!rows.isEmpty());
        const QRect test(
            view->alerts()->testButton()->mapTo(view.get(), QPoint()), view->alerts()->testButton()->size());
        for (AlertRuleRow* row : rows) {
            const QRect on(row->onSwitch()->mapTo(view.get(), QPoint()), row->onSwitch()->size());
            // A switch must lie wholly before or wholly after the bar's span; on failure the
            // message gives both spans.
            QVERIFY2(on.right() < lane.left() || on.left() > lane.right(),
                qPrintable(QStringLiteral("switch %1..%2, bar %3..%4")
                               .arg(on.left())
                               .arg(on.right())
                               .arg(lane.left())
                               .arg(lane.right())));
            // Each switch's trailing edge lines up with the test button's: right edges in left to
            // right, left edges in right to left.
            QCOMPARE(direction == Qt::RightToLeft ? on.left() : on.right(),
                direction == Qt::RightToLeft ? test.left() : test.right());
        }
    }

    // Switching sounds on plays "tick" once; switching them off plays nothing. Both are stored.
    void soundSwitch_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QStringList>("cues");
        QTest::newRow("on") << false << QStringList { "tick" };
        QTest::newRow("off") << true << QStringList();
    }
    void soundSwitch()
    {
        QFETCH(bool, before);
        QFETCH(QStringList, cues);
        // The setting is set before the form is built, since the form reads it on construction.
        Sound::setEnabled(before);
        // The recorder starts before the form, so any cue played while building the form would
        // also show up and fail the comparison.
        Cues played;
        const auto general = shown(std::make_unique<GeneralSettings>());
        QCOMPARE(general->soundSwitch()->isChecked(), before);
        QTest::mouseClick(general->soundSwitch(), Qt::LeftButton);
        QCOMPARE(general->sound(), !before);
        QCOMPARE(Sound::enabled(), !before);
        // Only turning sound on plays a tick; turning it off plays nothing.
        QCOMPARE(played.played, cues);
    }

    // A refused login change puts the switch back and shows why; a later success switches it
    // and leaves the error in place.
    void loginFailsThenSucceeds()
    {
        // With a file where the autostart folder should be, enabling login fails.
        blockAutostart(true);
        const auto general = shown(std::make_unique<GeneralSettings>());
        Switch* login = general->loginSwitch();
        QVERIFY(!login->isChecked());
        QVERIFY(!general->errorLabel()->isVisible());
        // Counts toggled signals from here on.
        QSignalSpy toggled(login, &QAbstractButton::toggled);
        QTest::mouseClick(login, Qt::LeftButton);
        QCOMPARE(toggled.size(), 1); // putting it back announced nothing
        // The switch is unchecked again, with its knob back at position 0.
        QVERIFY(!login->isChecked());
        QCOMPARE(login->position(), 0.0);
        QVERIFY(!general->login());
        // The failure is kept as a non-empty error message and shown in the label word for word,
        // while the platform still reports login off.
        QVERIFY(general->err());
        QVERIFY(!general->err()->isEmpty());
        QVERIFY(general->errorLabel()->isVisible());
        QCOMPARE(general->errorLabel()->text(), *general->err());
        QVERIFY(!Platform::LoginItem::enabled());
        // Kept to prove that the later success does not clear it.
        const QString error = *general->err();

        // Once unblocked, the same click enables login, and the error text stays as it was and
        // still visible.
        blockAutostart(false);
        QTest::mouseClick(login, Qt::LeftButton);
        QVERIFY(login->isChecked());
        QVERIFY(general->login());
        QVERIFY(Platform::LoginItem::enabled());
        QCOMPARE(general->err(), std::optional(error));
        QVERIFY(general->errorLabel()->isVisible());

        // A third click turns login off again, leaving the platform disabled for the tests that
        // follow.
        QTest::mouseClick(login, Qt::LeftButton);
        QVERIFY(!general->login());
        QVERIFY(!Platform::LoginItem::enabled());
    }

    // The window is made anew at each opening: its switches read again, its error gone.
    void eachOpeningBuildsAnew()
    {
        App app(false);
        app.openSettings();
        auto* first = app.settingsWindow()->findChild<SettingsView*>();
        QVERIFY(first);
        blockAutostart(true);
        // Leaves the first window's form with an error, to prove it is not carried over.
        QTest::mouseClick(first->general()->loginSwitch(), Qt::LeftButton);
        QVERIFY(first->general()->err());
        // A guarded pointer becomes null once the closed window is deleted. Waiting on it shows
        // that closing destroys the window rather than hiding it.
        QPointer<QWidget> closed = app.settingsWindow();
        closed->close();
        QTRY_VERIFY(!closed);

        blockAutostart(false);
        // setEnabled returns an error only on failure, so nullopt here means login is now enabled
        // outside the form. Sound is also turned off; the new window must pick up both changes.
        QVERIFY(!Platform::LoginItem::setEnabled(true));
        Sound::setEnabled(false);
        app.openSettings();
        auto* second = app.settingsWindow()->findChild<SettingsView*>();
        QVERIFY(second);
        // The second form has no error and shows login on and sound off, read afresh at
        // construction.
        QCOMPARE(second->general()->err(), std::nullopt);
        QVERIFY(!second->general()->errorLabel()->isVisible());
        QVERIFY(second->general()->loginSwitch()->isChecked());
        QVERIFY(!second->general()->soundSwitch()->isChecked());
        // Login is turned back off so later tests start disabled.
        QVERIFY(Platform::LoginItem::setEnabled(false) == std::nullopt);
        app.settingsWindow()->close();
    }

    // A stepper writes only on a press, the press's result kept within the range; a value
    // stored outside the range shows as it is.
    void steppers_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("index"); // which stepper of the row
        QTest::addColumn<double>("before");
        QTest::addColumn<bool>("up");
        QTest::addColumn<double>("after");
        QTest::addColumn<QString>("labelBefore");
        QTest::addColumn<QString>("labelAfter");
        // Worked rows with a step of 5: disk stays at 500 at the top and at 5 at the bottom. A
        // stored 3, below the range, shows as 3, goes to 8 on plus and stays 3 on minus.
        QTest::newRow("disk at 500, +") << Kind::diskLow << 0 << 500.0 << true << 500.0
                                        << LF("Menos de %ld GB livres", 500) << LF("Menos de %ld GB livres", 500);
        QTest::newRow("disk at 5, −") << Kind::diskLow << 0 << 5.0 << false << 5.0 << LF("Menos de %ld GB livres", 5)
                                      << LF("Menos de %ld GB livres", 5);
        QTest::newRow("disk stored at 3, +") << Kind::diskLow << 0 << 3.0 << true << 8.0
                                             << LF("Menos de %ld GB livres", 3) << LF("Menos de %ld GB livres", 8);
        QTest::newRow("disk stored at 3, −") << Kind::diskLow << 0 << 3.0 << false << 3.0
                                             << LF("Menos de %ld GB livres", 3) << LF("Menos de %ld GB livres", 3);
        QTest::newRow("processor at 100, +")
            << Kind::cpuHigh << 0 << 100.0 << true << 100.0 << LF("Acima de %ld%%", 100) << LF("Acima de %ld%%", 100);
        // 95 plus 5 gives 100, the processor's cap, and 100 stays 100.
        QTest::newRow("processor at 95, +")
            << Kind::cpuHigh << 0 << 95.0 << true << 100.0 << LF("Acima de %ld%%", 95) << LF("Acima de %ld%%", 100);
        // Index 1 is the processor's minutes stepper, and 1 minute is its floor. Memory's only
        // stepper, index 0, is minutes, and 30 is its ceiling.
        QTest::newRow("processor for 1 min, −")
            << Kind::cpuHigh << 1 << 1.0 << false << 1.0 << LF("por %ld min", 1) << LF("por %ld min", 1);
        QTest::newRow("memory for 30 min, +") << Kind::memPressure << 0 << 30.0 << true << 30.0
                                              << LF("Por mais de %ld min", 30) << LF("Por mais de %ld min", 30);
        // A fractional 12.9 moves by whole steps to 17.9 or 7.9, keeping the fraction, while the
        // label truncates to 12, 17 or 7.
        QTest::newRow("battery at 12.9, +") << Kind::batteryLow << 0 << 12.9 << true << 17.9
                                            << LF("Em %ld%% ou menos", 12) << LF("Em %ld%% ou menos", 17);
        QTest::newRow("bluetooth at 12.9, −")
            << Kind::btLow << 0 << 12.9 << false << 7.9 << LF("Em %ld%% ou menos", 12) << LF("Em %ld%% ou menos", 7);
        // The full battery target stays at 50 on minus.
        QTest::newRow("full battery at 50, −") << Kind::batteryFull << 0 << 50.0 << false << 50.0
                                               << LF("Ao chegar em %ld%%", 50) << LF("Ao chegar em %ld%%", 50);
    }
    void steppers()
    {
        QFETCH(Kind, kind);
        QFETCH(int, index);
        QFETCH(double, before);
        QFETCH(bool, up);
        QFETCH(double, after);
        QFETCH(QString, labelBefore);
        QFETCH(QString, labelAfter);
        QList<AlertRule> rules = AlertRule::defaults();
        // Rules are indexed by kind, so the defaults list must hold one rule per kind in kind
        // order.
        AlertRule& rule = rules[qsizetype(kind)];
        // The rule is switched on so its steppers are usable, since an off rule greys them.
        rule.on = true;
        (index == 0 && kind != Kind::memPressure ? rule.value : rule.minutes) = before;
        // The rules are stored before the engine is built, so the engine starts from them. The
        // saved bytes are the baseline for proving what was written.
        Defaults::standard()->setValue(AlertEngine::storageKey, *AlertRule::encode(rules));
        const QByteArray data = stored();

        const auto alerts = engine();
        // Counts each time the engine announces new rules, that is, each write.
        QSignalSpy writes(alerts.get(), &AlertEngine::rulesChanged);
        const auto tab = shown(std::make_unique<AlertsSettings>(*alerts));
        AlertRuleRow* row = tab->row(kind);
        QVERIFY(row);
        Stepper* stepper = row->steppers().at(index);
        QCOMPARE(stepper->text(), labelBefore);
        QCOMPARE(stored(), data); // showing the rule wrote nothing
        QCOMPARE(writes.size(), 0);

        QTest::mouseClick(up ? stepper->plusButton() : stepper->minusButton(), Qt::LeftButton);
        const AlertRule now = AlertsSettings::read(alerts->rules(), kind);
        // The field bound to this stepper is looked up by kind and index and compared to the
        // expected value.
        QCOMPARE(RuleDetail::get(now, RuleDetail::steppers(kind).at(index).field), after);
        QCOMPARE(stepper->text(), labelAfter);
        // A press that leaves the value unchanged writes nothing. A change writes once, and the
        // stored bytes then decode to the engine's rules.
        QCOMPARE(writes.size(), after == before ? 0 : 1);
        QCOMPARE(stored() == data, after == before);
        if (after != before)
            QCOMPARE(AlertRule::decode(stored()), std::optional(alerts->rules()));
    }

    // The temperature reads in the unit chosen; the stepper still moves degrees Celsius by 5.
    void temperatureInFahrenheit()
    {
        // Fahrenheit is chosen before the tab is built; init puts Celsius back for later tests.
        Prefs::shared().setUseFahrenheit(true);
        const auto alerts = engine();
        QList<AlertRule> rules = alerts->rules();
        // 85 °C for 2 minutes, switched on.
        rules[qsizetype(Kind::tempHigh)] = { Kind::tempHigh, true, 85, 2 };
        alerts->setRules(rules);
        const auto tab = shown(std::make_unique<AlertsSettings>(*alerts));
        Stepper* degrees = tab->row(Kind::tempHigh)->steppers().first();
        // 85 °C shows as 185 °F: 85 times 9/5 plus 32.
        QCOMPARE(degrees->text(), LF("Acima de %@", QStringLiteral("185°F")));
        // Plus adds 5 to the stored Celsius value, giving 90 °C, which shows as 194 °F.
        QTest::mouseClick(degrees->plusButton(), Qt::LeftButton);
        QCOMPARE(AlertsSettings::read(alerts->rules(), Kind::tempHigh).value, 90.0);
        QCOMPARE(degrees->text(), LF("Acima de %@", QStringLiteral("194°F")));
        // Switching the unit relabels the shown stepper in place, with no rebuild.
        Prefs::shared().setUseFahrenheit(false);
        QCOMPARE(degrees->text(), LF("Acima de %@", QStringLiteral("90°C")));
    }

    // A rule that is off has its steppers greyed and unusable; switching it on through its
    // switch frees them and goes to the engine.
    void offRuleIsGreyed()
    {
        // The processor rule is off by default.
        const auto alerts = engine();
        const auto tab = shown(std::make_unique<AlertsSettings>(*alerts));
        AlertRuleRow* row = tab->row(Kind::cpuHigh);
        QVERIFY(!row->onSwitch()->isChecked());
        QVERIFY(!row->detail()->isEnabled());
        Stepper* percent = row->steppers().first();
        QVERIFY(!percent->plusButton()->isEnabled());
        // A click on a disabled button does nothing: the rule still equals the third default, the
        // processor's.
        QTest::mouseClick(percent->plusButton(), Qt::LeftButton);
        QCOMPARE(AlertsSettings::read(alerts->rules(), Kind::cpuHigh), AlertRule::defaults().at(2));

        // Switching on goes straight to the engine and enables the row's detail and steppers.
        QTest::mouseClick(row->onSwitch(), Qt::LeftButton);
        QVERIFY(AlertsSettings::read(alerts->rules(), Kind::cpuHigh).on);
        QVERIFY(row->detail()->isEnabled());
        QVERIFY(percent->plusButton()->isEnabled());
        // From the default 90, one step of 5 gives 95.
        QTest::mouseClick(percent->plusButton(), Qt::LeftButton);
        QCOMPARE(AlertsSettings::read(alerts->rules(), Kind::cpuHigh).value, 95.0);
    }

    // Rows are kept by kind, in the engine's order, and follow changes made elsewhere in place.
    void rowsFollowTheEngine()
    {
        const auto alerts = engine();
        const auto tab = shown(std::make_unique<AlertsSettings>(*alerts));
        QList<Kind> kinds;
        for (const AlertRuleRow* row : tab->rows())
            kinds << row->kind();
        // Rows follow allKinds order, and the internet and public address rows have no steppers.
        QCOMPARE(kinds, QList<Kind>(AlertRule::allKinds.begin(), AlertRule::allKinds.end()));
        QVERIFY(tab->row(Kind::internet)->steppers().isEmpty());
        QVERIFY(tab->row(Kind::publicIP)->steppers().isEmpty());
        // Kept to show that the rows are the same widgets after the engine changes.
        const QList<AlertRuleRow*> before = tab->rows();

        QList<AlertRule> rules = alerts->rules();
        rules[0] = { Kind::diskLow, true, 40, 0 };
        // Setting rules elsewhere updates the existing disk row's switch and label, here to 40,
        // without building new rows.
        alerts->setRules(rules);
        QCOMPARE(tab->rows(), before);
        QVERIFY(tab->row(Kind::diskLow)->onSwitch()->isChecked());
        QCOMPARE(tab->row(Kind::diskLow)->steppers().first()->text(), LF("Menos de %ld GB livres", 40));
    }

    // What the binding reads for a kind the engine lacks, and that a write of it is dropped.
    void bindingOfAMissingKind()
    {
        const QList<AlertRule> onlyCpu { { Kind::cpuHigh, true, 80, 3 } };
        // For a kind absent from the list, read returns a fixed fallback: the disk kind, off,
        // value 10, minutes 0. It is not a rule of the asked kind.
        QCOMPARE(AlertsSettings::read(onlyCpu, Kind::btLow), (AlertRule { Kind::diskLow, false, 10, 0 }));
        QCOMPARE(AlertsSettings::read(onlyCpu, Kind::cpuHigh), onlyCpu.first());
        // Writing a missing kind returns nullopt and changes nothing. Writing a present kind
        // returns the list with that rule replaced.
        QCOMPARE(AlertsSettings::written(onlyCpu, Kind::btLow, { Kind::btLow, true, 5, 0 }), std::nullopt);
        const AlertRule changed { Kind::cpuHigh, true, 85, 3 };
        QCOMPARE(AlertsSettings::written(onlyCpu, Kind::cpuHigh, changed), std::optional(QList<AlertRule> { changed }));
    }

    // The test button's notification, as the desktop's notification server receives it.
    void testNotification()
    {
        const auto alerts = engine();
        const auto tab = shown(std::make_unique<AlertsSettings>(*alerts));
        // Delivery goes over the session bus, so the count is awaited with retries. init cleared
        // earlier calls, so exactly one is expected.
        QTest::mouseClick(tab->testButton(), Qt::LeftButton);
        QTRY_COMPARE(m_server.calls.size(), 1);
        // The server records the summary and body that the presenter sent.
        QCOMPARE(m_server.calls.first().summary, QStringLiteral("Halcyra"));
        QCOMPARE(m_server.calls.first().body, L("As notificações do Halcyra estão funcionando."));
    }
};

HALCYRA_TEST_MAIN_WIDGETS(SettingsTest)
#include "tst_settings.moc"
