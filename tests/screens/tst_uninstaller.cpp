// The app uninstaller page against the real store on fixture bundles under the test's system
// root (Info.plist in XML and in binary) with leftovers in the home's Library: the search, the
// action bar, the detail pane's forms, ticks through the store, and an uninstall that moves
// exactly the ticked items to the Trash.
#include "tests/core/AppFixtures.h"
#include "tests/screens/ListProbe.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/Sound.h"
#include "design/components/ActionBar.h"
#include "design/components/Chip.h"
#include "design/components/ElidedLabel.h"
#include "design/components/PageHeader.h"
#include "platform/Trash.h"
#include "screens/PaintedList.h"
#include "screens/apps/AppDetail.h"
#include "screens/apps/AppListModel.h"
#include "screens/apps/SearchField.h"
#include "screens/apps/Uninstall.h"
#include "screens/apps/UninstallerView.h"
#include "screens/junk/JunkItemDelegate.h"
#include "screens/junk/JunkItemsModel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>

#include <memory>

using AppFixtures::home;
using AppFixtures::sys;

namespace {

// One megabyte in decimal, so 10 * mb is 10,000,000 bytes; the bar rows build their item sizes
// from it, and Fmt::bytes formats them on both sides of the comparison.
constexpr qint64 mb = 1'000'000;

// Builds an app listed under /Applications at version 1.0; every path therefore contains
// "Applications" while no name or identifier does, which the last filter row relies on.
AppInfo app(const QString& name, const QString& id)
{
    return { QStringLiteral("/Applications/") + name + QStringLiteral(".app"), name, id, QStringLiteral("1.0") };
}

// Keeps the input order, so the filter rows check the order of the result as well as its members.
QStringList namesOf(const QList<AppInfo>& apps)
{
    QStringList names;
    for (const AppInfo& each : apps)
        names << each.name;
    return names;
}

// Every item shares one path and name; only the size and the tick differ, since the bar rows vary
// nothing else.
JunkItem item(qint64 size, bool selected)
{
    return JunkItem(QStringLiteral("/nowhere"), QStringLiteral("nowhere"), size, selected);
}

// Creates, sizes and shows the page, then waits until it is exposed; a page that never appears
// only warns, leaving the test's own checks to report what fails. The unique_ptr destroys the page
// at the end of the caller's scope, which comingBack uses to leave the page and come back to it.
std::unique_ptr<UninstallerView> shown(AppState& st)
{
    auto page = std::make_unique<UninstallerView>(st);
    page->resize(860, 700);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        qWarning("the page did not come on screen");
    return page;
}

// Two applications, one of them with leftovers of every kind the store looks for.
struct Fixture {
    // Path of the bundle with an XML Info.plist, version 2.1 and the three leftovers.
    QString editor;
    // Path of the bundle with a binary Info.plist and no version given, which shows as a bare "v"
    // chip.
    QString viewer;
    // In this order: Application Support folder, Caches folder, Preferences plist; uninstalling
    // keeps index 1 unticked.
    QStringList leftovers;
};

// Each leftover gets content (40000, 20000 and 100 bytes) so that none of them is empty; the two
// folders are filled through a file inside, the plist is written directly.
Fixture install()
{
    Fixture made;
    made.editor = AppFixtures::bundle(sys("/Applications/Acme Editor.app"),
        AppFixtures::appInfo(QStringLiteral("com.acme.editor"), QStringLiteral("2.1")), AppFixtures::Format::Xml);
    made.viewer = AppFixtures::bundle(sys("/Applications/Viewer.app"),
        AppFixtures::appInfo(QStringLiteral("org.example.viewer")), AppFixtures::Format::Binary);
    made.leftovers = { home("Library/Application Support/com.acme.editor"), home("Library/Caches/com.acme.editor"),
        home("Library/Preferences/com.acme.editor.plist") };
    TestEnv::writeFile(made.leftovers[0] + QStringLiteral("/state"), QByteArray(40000, 's'));
    TestEnv::writeFile(made.leftovers[1] + QStringLiteral("/cache"), QByteArray(20000, 'c'));
    TestEnv::writeFile(made.leftovers[2], QByteArray(100, 'p'));
    return made;
}

// Keeps the store's order, so indexOf on the result gives the row of the same item in the detail
// pane's list.
QStringList urlsOf(const QList<JunkItem>& items)
{
    QStringList urls;
    for (const JunkItem& each : items)
        urls << each.url;
    return urls;
}

} // namespace

class UninstallerTest : public QObject {
    Q_OBJECT

private slots:
    // Routes every sound to a recorder of name and volume, keeping the previous sink so
    // cleanupTestCase can put it back.
    void initTestCase()
    {
        m_silence = Sound::setSink([this](const QString& name, float volume) { m_sounds << qMakePair(name, volume); });
    }
    void cleanupTestCase()
    {
        Sound::setSink(m_silence);
        AppFixtures::clear();
    }
    // Runs before each test: fixture bundles from an earlier test are removed and the sound count
    // starts at zero, which thePage's count of two relies on.
    void init()
    {
        AppFixtures::clear();
        m_sounds.clear();
    }

    // Caseless containment in the name or the identifier; the text as typed.
    void filterApps_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty: all, in order") << QString() << QStringList { "Foo", "Bar Tool", "Photo" };
        // Only com.acme.foo and com.acme.photo contain it, in lower case, so the match ignores
        // case and reads identifiers.
        QTest::newRow("only in identifiers, other case") << QStringLiteral("ACME") << QStringList { "Foo", "Photo" };
        QTest::newRow("fo") << QStringLiteral("fo") << QStringList { "Foo" };
        QTest::newRow("foo") << QStringLiteral("foo") << QStringList { "Foo" };
        // Only "Bar Tool" contains a space; a trimmed search would have been empty and shown all
        // three.
        QTest::newRow("a space is not trimmed") << QStringLiteral(" ") << QStringList { "Bar Tool" };
        // Every path contains this word, yet no app matches.
        QTest::newRow("the path plays no part") << QStringLiteral("Applications") << QStringList();
    }
    void filterApps()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        const QList<AppInfo> apps { app("Foo", "com.acme.foo"), app("Bar Tool", "org.example.bar"),
            app("Photo", "com.acme.photo") };
        QCOMPARE(namesOf(Uninstall::filterApps(apps, search)), shown);
    }

    // The count of ticked items while an app is chosen; disabled by the bytes, not the count.
    void bar_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QList<JunkItem>>("files");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("disabled");
        // Without a chosen app the caption says so and the bar is disabled, whatever the files.
        QTest::newRow("no app") << false << QList<JunkItem>() << L("Nenhum app selecionado") << qint64(0) << true;
        // Two ticked items counted, but zero bytes keeps the bar disabled.
        QTest::newRow("ticked items of 0 bytes")
            << true << QList<JunkItem> { item(0, true), item(0, true) } << LF("%ld itens", 2) << qint64(0) << true;
        // Only the ticked item counts: one item and 10 MB of the 15 listed.
        QTest::newRow("one ticked item of 10 MB")
            << true << QList<JunkItem> { item(10 * mb, true), item(5 * mb, false) } << LF("%ld itens", 1)
            << qint64(10 * mb) << false;
        // Nothing ticked gives a count of zero, zero bytes and a disabled bar.
        QTest::newRow("nothing ticked") << true << QList<JunkItem> { item(5 * mb, false) } << LF("%ld itens", 0)
                                        << qint64(0) << true;
    }
    void bar()
    {
        QFETCH(bool, chosen);
        QFETCH(QList<JunkItem>, files);
        QFETCH(QString, caption);
        QFETCH(qint64, value);
        QFETCH(bool, disabled);
        // Any path marks an app as chosen; std::nullopt stands for none.
        const Uninstall::Bar shown
            = Uninstall::bar(chosen ? std::optional(QStringLiteral("/Applications/X.app")) : std::nullopt, files);
        QCOMPARE(shown.caption, caption);
        // The row gives raw bytes; the bar shows them formatted.
        QCOMPARE(shown.value, Fmt::bytes(value));
        QCOMPARE(shown.disabled, disabled);
    }

    // The list from the store, sizes arriving row by row, the search, the choice, the forms of
    // the detail pane, a tick, and the question.
    void thePage()
    {
        const Fixture fixture = install();
        AppState st;
        // The applications are listed asynchronously, hence the waiting comparisons that follow.
        const auto page = shown(st); // lists the applications
        AppListModel* apps = page->apps();
        QTRY_COMPARE(apps->rowCount(), 2);
        // Set up after the rows arrive, so it counts only resets caused by sizes coming in.
        QSignalSpy resets(apps, &QAbstractItemModel::modelReset);
        QTRY_COMPARE(st.appSizes().size(), 2);
        QCOMPARE(resets.size(), 0); // sizes repaint their rows
        QVERIFY(apps->data(apps->index(0), AppListModel::SizeRole).toLongLong() > 0);
        QCOMPARE(page->header()->subLabel()->text(),
            LF("%ld apps encontrados. Escolha um para ver o app e tudo o que ele espalhou pela Biblioteca.", 2));
        QCOMPARE(page->detail()->form(), AppDetail::Form::empty);
        // The action bar shows the caption upper-cased, unlike Uninstall::bar's own text.
        QCOMPARE(page->actionBar()->caption(), L("Nenhum app selecionado").toUpper());
        QVERIFY(page->actionBar()->disabled());

        // Only the viewer's identifier contains "example", so this checks the caseless match on
        // the live page.
        QTest::keyClicks(page->search()->edit(), QStringLiteral("EXAMPLE"));
        QCOMPARE(apps->rowCount(), 1);
        QCOMPARE(apps->app(0).url, fixture.viewer);
        page->search()->edit()->clear();
        QCOMPARE(apps->rowCount(), 2);

        PaintedList* list = page->list();
        // Row 0 is Acme Editor; choosing it plays one tick sound at volume 0.25.
        ListProbe::click(list, ListProbe::rowPoint(list, 0));
        QCOMPARE(m_sounds, (QList<QPair<QString, float>> { { QStringLiteral("tick"), 0.25f } }));
        QCOMPARE(st.selectedApp(), std::optional(fixture.editor));
        QVERIFY(apps->data(apps->index(0), AppListModel::ChosenRole).toBool());
        // Read right after the click, before the event loop runs, so the pane is still loading;
        // the files form follows once the store has scanned.
        QCOMPARE(page->detail()->form(), AppDetail::Form::loading);
        QTRY_COMPARE(page->detail()->form(), AppDetail::Form::files);
        QCOMPARE(page->detail()->nameLabel()->text(), QStringLiteral("Acme Editor"));
        QCOMPARE(page->detail()->bundleLabel()->text(), QStringLiteral("com.acme.editor"));
        QCOMPARE(page->detail()->versionChip()->text(), QStringLiteral("v2.1"));
        QCOMPARE(urlsOf(st.appFiles()).first(), fixture.editor); // the bundle first
        // The bundle plus the three leftovers, all ticked, as the caption of 4 items shows.
        QCOMPARE(page->detail()->filesModel()->rowCount(), 4);
        QCOMPARE(page->actionBar()->caption(), LF("%ld itens", 4).toUpper());

        // A tick is one store call, repainting its row, on the page at rest.
        ListProbe::playEntrancesOut(*page);
        PaintedList* files = page->detail()->files();
        PaintProbe probe(files);
        probe.settle();
        QSignalSpy fileResets(page->detail()->filesModel(), &QAbstractItemModel::modelReset);
        const QRect second = files->visualRect(files->model()->index(1, 0));
        // These values go to JunkItemDelegate::parts to find the tick box of row 1, with the
        // layout direction so that a mirrored layout is hit in the right place.
        const JunkItemDelegate::Padding padding { 18, 18, 8, 18 };
        ListProbe::click(files,
            JunkItemDelegate::parts(QRectF(second), 40, files->layoutDirection() == Qt::RightToLeft, padding)
                .box.center()
                .toPoint());
        QVERIFY(!st.appFiles().at(1).selected);
        // Only row 1's rectangle is repainted and the model is not reset, so the tick changed one
        // row through the store.
        QCOMPARE(probe.painted(), QRegion(second));
        QCOMPARE(fileResets.size(), 0);
        // Unticking one item drops the count from 4 to 3.
        QCOMPARE(page->actionBar()->caption(), LF("%ld itens", 3).toUpper());

        // Choosing the same app again lists its items afresh, all ticked.
        ListProbe::click(list, ListProbe::rowPoint(list, 0));
        // A second click on the chosen row still plays its sound.
        QCOMPARE(m_sounds.size(), 2);
        QTRY_COMPARE(page->detail()->form(), AppDetail::Form::files);
        // Choosing again rebuilds the file list with every item ticked, undoing the earlier
        // untick.
        QVERIFY(
            std::all_of(st.appFiles().cbegin(), st.appFiles().cend(), [](const JunkItem& f) { return f.selected; }));

        page->askToUninstall();
        QMessageBox* dialog = page->dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), L("Desinstalar?"));
        QCOMPARE(dialog->informativeText(), L("O app será fechado e os itens marcados vão para a Lixeira."));
        dialog->reject();
        // Rejecting the dialog clears the pending confirmation and leaves the bundle in place.
        QTRY_VERIFY(!page->confirm());
        QVERIFY(FS::exists(fixture.editor));

        // The version chip of an app without one.
        ListProbe::click(list, ListProbe::rowPoint(list, 1));
        // Row 1 is the viewer, whose Info.plist gives no version.
        QTRY_COMPARE(page->detail()->form(), AppDetail::Form::files);
        QCOMPARE(page->detail()->versionChip()->text(), QStringLiteral("v"));
    }

    // Coming back to the page: the search is empty again, the chosen app still chosen.
    void comingBack()
    {
        const Fixture fixture = install();
        AppState st;
        {
            // This page lives only inside the braces; the store outlives it.
            const auto page = shown(st);
            QTRY_COMPARE(page->apps()->rowCount(), 2);
            QTest::keyClicks(page->search()->edit(), QStringLiteral("viewer"));
            // The app is chosen through the store directly, not through the list.
            st.selectApp(fixture.editor);
        }
        // A new page on the same store: the typed search is not carried over, the choice is.
        const auto page = shown(st);
        QCOMPARE(page->search()->edit()->text(), QString());
        QCOMPARE(page->apps()->rowCount(), 2);
        QTRY_COMPARE(page->detail()->form(), AppDetail::Form::files);
        QCOMPARE(page->detail()->nameLabel()->text(), QStringLiteral("Acme Editor"));
    }

    // Choose, untick one leftover, uninstall: exactly the ticked items reach the Trash.
    void uninstalling()
    {
        const Fixture fixture = install();
        // Emptied first so the listing below holds only what this uninstall moves.
        TestEnv::freshFolder(Platform::trashFilesFolder());
        AppState st;
        const auto page = shown(st);
        QTRY_COMPARE(page->apps()->rowCount(), 2);
        ListProbe::click(page->list(), ListProbe::rowPoint(page->list(), 0));
        QTRY_COMPARE(page->detail()->form(), AppDetail::Form::files);
        const QString kept = fixture.leftovers[1];
        const int row = int(urlsOf(st.appFiles()).indexOf(kept));
        // Above 0, because the bundle always comes first at row 0.
        QVERIFY(row > 0);
        PaintedList* files = page->detail()->files();
        const QRect rect = files->visualRect(files->model()->index(row, 0));
        const JunkItemDelegate::Padding padding { 18, 18, 8, 18 };
        ListProbe::click(files,
            JunkItemDelegate::parts(QRectF(rect), 40, files->layoutDirection() == Qt::RightToLeft, padding)
                .box.center()
                .toPoint());
        QVERIFY(!st.appFiles().at(row).selected);

        page->askToUninstall();
        QMessageBox* dialog = page->dialog();
        QVERIFY(dialog);
        // The uninstall is confirmed by the button with the destructive role, not by its label.
        for (QAbstractButton* button : dialog->buttons()) {
            if (dialog->buttonRole(button) == QMessageBox::DestructiveRole)
                button->click();
        }
        // Moving items to the Trash may take a while; the store ends not busy and with no app
        // chosen.
        QTRY_VERIFY_WITH_TIMEOUT(!st.busy() && !st.selectedApp(), 20000);
        QStringList trashed;
        for (const FS::Child& child : FS::children(Platform::trashFilesFolder(), true))
            trashed << child.path.section(u'/', -1);
        // Sorted so that the order in which items were moved does not matter.
        trashed.sort();
        // The bundle, the Application Support folder and the plist; the unticked Caches folder
        // stays behind.
        QCOMPARE(trashed, (QStringList { "Acme Editor.app", "com.acme.editor", "com.acme.editor.plist" }));
        QVERIFY(FS::exists(kept));
        QVERIFY(FS::exists(fixture.viewer));
        // The uninstalled app leaves the list, and the detail pane goes back to empty.
        QCOMPARE(page->apps()->rowCount(), 1);
        QCOMPARE(page->detail()->form(), AppDetail::Form::empty);
    }

private:
    // The sink in place before the test case, put back in cleanupTestCase.
    Sound::Sink m_silence;
    // Each sound played since init, as name and volume.
    QList<QPair<QString, float>> m_sounds;
};

HALCYRA_TEST_MAIN_WIDGETS(UninstallerTest)
#include "tst_uninstaller.moc"
