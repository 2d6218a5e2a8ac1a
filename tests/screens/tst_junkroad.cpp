// The whole junk road in the app's own window, on the junk fixture home: from the overview's
// scan panel through review on the junk page to a confirmed clean and its celebration, with
// nothing touched besides the items chosen.
#include "tests/core/AdminPrompts.h"
#include "tests/core/JunkHome.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/L.h"
#include "core/Sound.h"
#include "design/components/ActionBar.h"
#include "design/components/CheckBox.h"
#include "design/components/StyledButton.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "screens/App.h"
#include "screens/RootView.h"
#include "screens/junk/JunkGroupCard.h"
#include "screens/junk/JunkGroupHeader.h"
#include "screens/junk/JunkView.h"
#include "screens/overview/OverviewView.h"
#include "screens/overview/ScanPanel.h"

#include <QMessageBox>

// Runs the junk flow end to end through the real App and its main window on the JunkHome fixture,
// then compares snapshots of the home taken before and after.
class JunkRoadTest : public QObject {
    Q_OBJECT

private slots:
    void scanReviewClean()
    {
        // The fixture home is built before the snapshot and before the App starts, so the
        // comparison covers everything the app does.
        JunkHome::build();
        AdminRecorder dismissed(false);
        // A no-op sink replaces the sound output for the run, and the previous sink is restored at
        // the end.
        const Sound::Sink previous = Sound::setSink([](const QString&, float) {});
        const auto before = JunkHome::snapshot(TestEnv::home());
        App app(false);
        app.openMain();
        RootView* window = app.mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        AppState& st = app.state();

        auto* overview = qobject_cast<OverviewView*>(window->page());
        QVERIFY(overview);
        QTest::mouseClick(overview->scanPanel()->startButton(), Qt::LeftButton);
        // Scanning reads true right after the click, so the scan starts at once, and QTRY waits up
        // to 20 s for it to finish.
        QVERIFY(st.junkScanning());
        QTRY_VERIFY_WITH_TIMEOUT(st.junkScanned(), 20000);
        QTest::mouseClick(overview->scanPanel()->reviewButton(), Qt::LeftButton);
        QCOMPARE(st.section(), AppSection::junk);
        auto* junk = qobject_cast<JunkView*>(window->page());
        QVERIFY(junk);

        // Untick one whole group.
        JunkGroupCard* xcode = junk->card(QStringLiteral("xcode"));
        QVERIFY(xcode);
        QVERIFY(xcode->header()->box()->on());
        QTest::mouseClick(xcode->header()->box(), Qt::LeftButton);
        // Index 3 ties this check to the fixture's group order, with xcode as the fourth group.
        QCOMPARE(st.junkGroups().at(3).id, QStringLiteral("xcode"));
        for (const JunkItem& item : st.junkGroups().at(3).items)
            QVERIFY(!item.selected);

        QStringList chosen;
        QStringList kept;
        for (const JunkGroup& group : st.junkGroups()) {
            for (const JunkItem& item : group.items) {
                (item.selected ? chosen : kept) << item.url;
                // An entry of the Trash goes with its record.
                if (item.selected && group.id == QLatin1String("trash"))
                    chosen << Platform::trashInfoFolder() + u'/' + item.url.section(u'/', -1)
                            + QStringLiteral(".trashinfo");
            }
        }
        // More than five chosen items makes sure the clean has real work to do.
        QVERIFY(chosen.size() > 5);

        QTest::mouseClick(junk->actionBar()->mainButton(), Qt::LeftButton);
        QMessageBox* dialog = junk->dialog();
        QVERIFY(dialog);
        QAbstractButton* clean = nullptr;
        for (QAbstractButton* each : dialog->buttons()) {
            // The clean button is found by its label, not by its role.
            if (each->text() == L("Limpar"))
                clean = each;
        }
        QVERIFY(clean);
        clean->click();
        // The clean marks the state busy as soon as the button is clicked, and QTRY then waits for
        // it to finish.
        QVERIFY(st.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!st.busy(), 20000);
        QVERIFY(st.celebrate());
        QTRY_VERIFY(window->celebration());
        QCOMPARE(st.message(), std::nullopt);

        // What was cleaned left its groups; what was kept is still listed.
        QStringList listed;
        for (const JunkGroup& group : st.junkGroups()) {
            // Every group still listed keeps at least one item, so a group with nothing left is
            // removed.
            QVERIFY(!group.items.isEmpty());
            for (const JunkItem& item : group.items)
                listed << item.url;
        }
        for (const QString& url : kept)
            QVERIFY2(listed.contains(url), qPrintable(url));
        QVERIFY(junk->card(QStringLiteral("xcode")));
        // The xcode card stays because its items were kept. The trash card is expected to be gone,
        // which holds only if the clean removed every item in that group.
        QVERIFY(!junk->card(QStringLiteral("trash")));

        // Nothing changed besides the chosen items (and the app's own settings).
        chosen << TestEnv::home() + QStringLiteral("/.config");
        // changesBesides lists each difference between the two snapshots outside the chosen paths,
        // and an empty list passes.
        const QStringList changes = JunkHome::changesBesides(before, JunkHome::snapshot(TestEnv::home()), chosen);
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(u'\n')));
        Sound::setSink(previous);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(JunkRoadTest)
#include "tst_junkroad.moc"
