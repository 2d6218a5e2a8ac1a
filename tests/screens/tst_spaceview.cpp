// The disk-space page against its real SpaceModel on a fixture tree of 1,200 children with
// hostile names: what it derives from paths, its history, the rows that may not be picked
// (the system's, anything in the Trash), a move handed on with its sizes, the folder chooser
// outliving nothing, and the walks it starts staying off what is mounted below a child.
#include "tests/core/HeldPool.h"
#include "tests/core/JunkHome.h"
#include "tests/core/LinkedPlaces.h"
#include "tests/screens/ListProbe.h"
#include "tests/support/Mounts.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/Sound.h"
#include "core/SpaceModel.h"
#include "design/components/ActionBar.h"
#include "design/components/Spinner.h"
#include "design/components/StyledButton.h"
#include "design/visuals/OrbitMap.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"
#include "screens/PaintedList.h"
#include "screens/space/LocationMenu.h"
#include "screens/space/SpaceEntriesModel.h"
#include "screens/space/SpaceEntryDelegate.h"
#include "screens/space/SpaceNav.h"
#include "screens/space/SpacePaths.h"
#include "screens/space/SpaceView.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>

#include <memory>

namespace {

constexpr int treeSize = 1200;

QString home(const QString& relative = {})
{
    return relative.isEmpty() ? TestEnv::home() : TestEnv::home() + u'/' + relative;
}

// A folder of four files, the largest "big.bin", for quick clicks on its rows.
QString quick(const QString& relative = {})
{
    return relative.isEmpty() ? home(QStringLiteral("quick")) : home(QStringLiteral("quick/") + relative);
}

QString tree(const QString& relative = {})
{
    return relative.isEmpty() ? home(QStringLiteral("tree")) : home(QStringLiteral("tree/") + relative);
}

// The tree: 1,200 children, among them the largest file, a folder "Rock & Roll" holding a
// deep chain, a name made of everything a shell could misread, and a hidden file.
void buildTree()
{
    TestEnv::freshFolder(tree());
    TestEnv::writeFile(tree(QStringLiteral("big.bin")), QByteArray(100'000, 'b'));
    for (int i = 0; i < treeSize - 4; ++i) {
        const QString name = QStringLiteral("c%1").arg(i, 4, 10, QLatin1Char('0'));
        if (i % 10 == 0)
            TestEnv::writeFile(tree(name + QStringLiteral("/inside")), QByteArray(1000 + i, 'x'));
        else
            TestEnv::writeFile(tree(name), QByteArray(i, 'x'));
    }
    TestEnv::writeFile(tree(QStringLiteral("Rock & Roll/a/b/c/d/e/f")), "deep");
    TestEnv::writeFile(tree(JunkHome::hostileName()), QByteArray(5000, 'h'));
    TestEnv::writeFile(tree(QStringLiteral(".hidden")), "h");
}

std::unique_ptr<SpaceView> shown(AppState& st)
{
    auto page = std::make_unique<SpaceView>(st);
    page->resize(860, 700);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        qWarning("the page did not come on screen");
    return page;
}

bool loaded(const SpaceView& page)
{
    return !page.model().loading();
}

QStringList crumbNames(const SpaceView& page)
{
    QStringList names;
    for (const CrumbButton* crumb : page.nav()->crumbs())
        names << crumb->name();
    return names;
}

int rowNamed(const SpaceView& page, const QString& name)
{
    return page.entries()->rowOf(page.model().current() + u'/' + name);
}

QPoint boxOf(const SpaceView& page, int row)
{
    PaintedList* list = page.list();
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    return SpaceEntryDelegate::parts(QRectF(rect), 40, list->layoutDirection() == Qt::RightToLeft)
        .box.center()
        .toPoint();
}

SizeEntry entry(const QString& url, qint64 size, bool isDir = false)
{
    return { url, size, isDir };
}

// A folder holding one folder, "inner", of five files f1 to f5 of 10 to 50 kB, made smallest
// last so that no listing order is already the order by size; beside it `larger` files that
// come before it once sorted.
QString hoverFolder(int larger = 0)
{
    const QString folder = TestEnv::freshFolder(home(QStringLiteral("hovering")));
    for (int i = 5; i >= 1; --i)
        TestEnv::writeFile(folder + QStringLiteral("/inner/f%1").arg(i), QByteArray(i * 10'000, 'f'));
    for (int i = 0; i < larger; ++i)
        TestEnv::writeFile(folder + QStringLiteral("/larger%1").arg(i), QByteArray(200'000 + i * 4096, 'l'));
    return folder;
}

// The rows drawn lit.
QList<int> hoveredRows(const SpaceView& page)
{
    const SpaceEntriesModel* rows = page.entries();
    QList<int> lit;
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->data(rows->index(row), SpaceEntriesModel::HoveredRole).toBool())
            lit << row;
    }
    return lit;
}

} // namespace

class SpaceViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        buildTree();
        m_silence = Sound::setSink([this](const QString& name, float volume) { m_sounds << qMakePair(name, volume); });
    }
    void cleanupTestCase() { Sound::setSink(m_silence); }
    void init() { m_sounds.clear(); }

    void crumbs_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("crumbs");
        QTest::newRow("/") << QStringLiteral("/") << QStringList();
        QTest::newRow("/home") << QStringLiteral("/home") << QStringList { "/home" };
        QTest::newRow("six levels deep: the five nearest")
            << QStringLiteral("/Users/name/Documents/a/b/c")
            << QStringList { "/Users/name", "/Users/name/Documents", "/Users/name/Documents/a",
                   "/Users/name/Documents/a/b", "/Users/name/Documents/a/b/c" };
        QTest::newRow("five levels: all")
            << QStringLiteral("/a/b/c/d/e") << QStringList { "/a", "/a/b", "/a/b/c", "/a/b/c/d", "/a/b/c/d/e" };
        QTest::newRow("a trailing slash") << QStringLiteral("/home/name/") << QStringList { "/home", "/home/name" };
    }
    void crumbs()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, crumbs);
        QCOMPARE(SpacePaths::crumbs(current), crumbs);
    }

    void centerName_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("name");
        QTest::newRow("/") << QStringLiteral("/") << QStringLiteral("Macintosh HD");
        QTest::newRow("home") << QStringLiteral("/home/name") << QStringLiteral("name");
        QTest::newRow("a trailing slash") << QStringLiteral("/home/name/") << QStringLiteral("name");
        QTest::newRow("an ampersand") << QStringLiteral("/x/Rock & Roll") << QStringLiteral("Rock & Roll");
    }
    void centerName()
    {
        QFETCH(QString, current);
        QFETCH(QString, name);
        QCOMPARE(SpacePaths::centerName(current), name);
    }

    // In the list's order, never for good, a size not measured yet as 0.
    void itemsToMove()
    {
        const QList<SizeEntry> entries { entry("/f/big", 5000), entry("/f/unmeasured", -1, true), entry("/f/left", 7),
            entry("/f/empty", 0) };
        const QList<Cleaner::Entry> items
            = SpacePaths::itemsToMove(entries, { "/f/empty", "/f/unmeasured", "/f/big", "/f/gone" });
        QCOMPARE(items.size(), 3);
        const QStringList urls { items[0].url, items[1].url, items[2].url };
        QCOMPARE(urls, (QStringList { "/f/big", "/f/unmeasured", "/f/empty" }));
        QCOMPARE(items[0].size, qint64(5000));
        QCOMPARE(items[1].size, qint64(0));
        QCOMPARE(items[2].size, qint64(0));
        for (const Cleaner::Entry& item : items)
            QVERIFY(!item.permanent);
        QVERIFY(SpacePaths::itemsToMove(entries, {}).isEmpty());
    }

    void locked_data()
    {
        const QString trash = Platform::trashFilesFolder();
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("resolvedFolder");
        QTest::addColumn<bool>("locked");
        QTest::newRow("a file of the tree") << tree("c0001") << tree() << false;
        QTest::newRow("directly in /") << QStringLiteral("/home") << QStringLiteral("/") << true;
        QTest::newRow("the Trash folder") << trash << trash.section(u'/', 0, -2) << true;
        QTest::newRow("in the Trash") << trash + QStringLiteral("/old.bin") << trash << true;
        QTest::newRow("deep in the Trash") << trash + QStringLiteral("/a/b") << trash + QStringLiteral("/a") << true;
        QTest::newRow("in the Trash through a link") << home("link/old.bin") << trash << true;
        QTest::newRow("beside the Trash folder")
            << trash + QStringLiteral("-not") << trash.section(u'/', 0, -2) << false;
        QTest::newRow("the home's hidden items") << home(".hidden") << home() << true;
    }
    void locked()
    {
        QFETCH(QString, path);
        QFETCH(QString, resolvedFolder);
        QFETCH(bool, locked);
        QCOMPARE(SpacePaths::locked(path, resolvedFolder, Platform::trashFilesFolder()), locked);
    }

    // Protected places reached through links, a home that is one, and the Trash's own folders
    // at home and on a volume are locked where they really lie; their neighbours stay free.
    void lockedWhereItReallyLies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("setting");
        for (const LinkedPlaces::Case& place : LinkedPlaces::cases())
            QTest::newRow(place.name) << place.path << place.guarded << int(place.setting);
    }
    void lockedWhereItReallyLies()
    {
        QFETCH(QString, path);
        QFETCH(bool, locked);
        QFETCH(int, setting);
        const LinkedPlaces::Scene scene { LinkedPlaces::Setting(setting) };
        if (!scene.ready())
            QSKIP("mounting a volume needs root");
        const QString folder = FS::resolved(path.section(u'/', 0, -2)).value_or(QString());
        QVERIFY(!folder.isEmpty());
        QCOMPARE(SpacePaths::locked(path, folder, Platform::trashFilesFolder()), locked);
    }

    // Every way between folders, and what it leaves in the history; the selection is gone
    // after each.
    void history_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("hidden");
        const QString deep = QStringLiteral("open:Rock & Roll/a/b/c/d/e");
        QTest::newRow("a crumb") << QStringList { deep, "crumb:a" } << tree("Rock & Roll/a")
                                 << QStringList { home(), tree("Rock & Roll/a/b/c/d/e") } << false;
        QTest::newRow("the last crumb adds nothing")
            << QStringList { deep, "crumb:e" } << tree("Rock & Roll/a/b/c/d/e") << QStringList { home() } << false;
        QTest::newRow("Pasta pessoal at home adds nothing")
            << QStringList { "home" } << home() << QStringList() << false;
        QTest::newRow("Pasta pessoal elsewhere")
            << QStringList { deep, "home" } << home() << QStringList { home(), tree("Rock & Roll/a/b/c/d/e") } << false;
        QTest::newRow("back") << QStringList { deep, "open:c0000", "back" } << tree("Rock & Roll/a/b/c/d/e")
                              << QStringList { home() } << false;
        QTest::newRow("back twice, then nothing")
            << QStringList { deep, "back", "back", "back" } << home() << QStringList() << false;
        QTest::newRow("hidden files keep the history")
            << QStringList { deep, "hidden" } << tree("Rock & Roll/a/b/c/d/e") << QStringList { home() } << true;
        QTest::newRow("the sun goes back") << QStringList { deep, "sun" } << home() << QStringList() << false;
        QTest::newRow("the sun with no history") << QStringList { "sun" } << home() << QStringList() << false;
    }
    void history()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, current);
        QFETCH(QStringList, history);
        QFETCH(bool, hidden);
        AppState st;
        const auto page = shown(st);
        SpaceModel& m = page->model();
        QCOMPARE(m.current(), home()); // opened on appear, with no history
        QVERIFY(m.history().isEmpty());
        for (const QString& step : steps) {
            QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
            if (!m.entries().isEmpty())
                m.toggle(m.entries().last());
            const QString verb = step.section(u':', 0, 0);
            const QString what = step.section(u':', 1);
            if (verb == QLatin1String("open")) {
                page->openFolder(tree(what));
            } else if (verb == QLatin1String("crumb")) {
                const QList<CrumbButton*> crumbs = page->nav()->crumbs();
                const auto found = std::find_if(crumbs.cbegin(), crumbs.cend(),
                    [&what](const CrumbButton* crumb) { return crumb->name() == what; });
                QVERIFY(found != crumbs.cend());
                QTest::mouseClick(*found, Qt::LeftButton);
            } else if (verb == QLatin1String("home")) {
                page->locationMenu()->homeAction()->trigger();
            } else if (verb == QLatin1String("back")) {
                QTest::mouseClick(page->nav()->backButton(), Qt::LeftButton);
            } else if (verb == QLatin1String("hidden")) {
                page->locationMenu()->hiddenAction()->trigger();
            } else if (verb == QLatin1String("sun")) {
                OrbitMap* map = page->map();
                QTest::mouseClick(map, Qt::LeftButton, {}, map->rect().center());
            }
            QVERIFY(m.selected().isEmpty() || verb == QLatin1String("back") || verb == QLatin1String("sun"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QCOMPARE(m.current(), current);
        QCOMPARE(m.history(), history);
        QCOMPARE(m.showHidden(), hidden);
        QCOMPARE(page->locationMenu()->hiddenAction()->isChecked(), hidden);
        QCOMPARE(page->nav()->backButton()->isEnabled(), !history.isEmpty());
        QCOMPARE(page->nav()->backButton()->opacity(), history.isEmpty() ? SpaceNav::backOpacity : 1.0);
    }

    // The tree as the page lists it: every child, the hostile name as plain text, the crumbs
    // with their ampersand, sizes in batches that repaint rows rather than reset the list.
    void theTree()
    {
        AppState st;
        const auto page = shown(st);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QSignalSpy resets(page->entries(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(page->entries(), &QAbstractItemModel::dataChanged);
        page->openFolder(tree());
        QCOMPARE(page->entries()->rowCount(), treeSize - 1); // the hidden one is not shown
        QVERIFY(page->nav()->spinner()->isVisibleTo(page.get()));
        QCOMPARE(page->map()->scene().centerName, QStringLiteral("tree"));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QVERIFY(!page->nav()->spinner()->isVisibleTo(page.get()));
        QCOMPARE(resets.size(), 2); // the listing, then the final order
        QVERIFY(!changes.isEmpty() || page->model().entries().first().size >= 0);
        QCOMPARE(page->nav()->totalLabel()->text(), Fmt::bytes(page->model().total()));
        QCOMPARE(page->nav()->countLabel()->text(), QStringLiteral("· ") + LF("%ld itens", treeSize - 1));
        QCOMPARE(page->entries()->entry(0).url, tree(QStringLiteral("big.bin"))); // the largest first

        const int hostile = rowNamed(*page, JunkHome::hostileName());
        QVERIFY(hostile >= 0);
        QCOMPARE(page->entries()->data(page->entries()->index(hostile), Qt::DisplayRole).toString(),
            JunkHome::hostileName());
        QVERIFY(!page->entries()->locked(hostile));

        page->openFolder(tree(QStringLiteral("Rock & Roll/a")));
        const QStringList names = crumbNames(*page);
        QVERIFY(names.size() <= 5);
        QCOMPARE(names.mid(names.size() - 3), (QStringList { "tree", "Rock & Roll", "a" }));
        // Shown as it stands: no keyboard mnemonic is made of the ampersand.
        QVERIFY(page->nav()->crumbs().at(names.size() - 2)->text().isEmpty());
        QCOMPARE(page->nav()->crumbs().at(names.size() - 2)->folder(), tree(QStringLiteral("Rock & Roll")));
        QVERIFY(page->nav()->crumbs().last()->current());
    }

    // A tick is one store call repainting its row; hovering writes the model only on a change.
    void ticksAndHover()
    {
        AppState st;
        const auto page = shown(st);
        page->openFolder(tree());
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        PaintedList* list = page->list();
        ListProbe::playEntrancesOut(*page);
        PaintProbe probe(list);
        probe.settle();
        QSignalSpy picks(&page->model(), &SpaceModel::selectedChanged);
        ListProbe::click(list, boxOf(*page, 1));
        QCOMPARE(picks.size(), 1);
        QVERIFY(page->model().selected().contains(page->entries()->entry(1).id()));
        QCOMPARE(probe.painted(), QRegion(list->visualRect(page->entries()->index(1))));
        QCOMPARE(page->actionBar()->caption(), LF("%ld selecionados", 1).toUpper());
        QCOMPARE(page->actionBar()->value(), Fmt::bytes(page->entries()->entry(1).size));
        QVERIFY(!page->actionBar()->disabled());
        QCOMPARE(page->map()->scene().selected, page->model().selected());

        // A click on a file's row picks nothing; on a folder's row opens it, silently.
        const int file = rowNamed(*page, QStringLiteral("c1191"));
        list->scrollTo(page->entries()->index(file));
        ListProbe::click(list, ListProbe::rowPoint(list, file));
        QCOMPARE(page->model().current(), tree());
        const int folder = rowNamed(*page, QStringLiteral("c1190"));
        list->scrollTo(page->entries()->index(folder));
        QSignalSpy hovers(&page->model(), &SpaceModel::hoveredChanged);
        QTest::mouseMove(list->viewport(), ListProbe::rowPoint(list, folder));
        QTest::mouseMove(list->viewport(), ListProbe::rowPoint(list, folder) + QPoint(5, 1));
        QCOMPARE(hovers.size(), 1);
        QCOMPARE(page->model().hovered(), std::optional(tree(QStringLiteral("c1190"))));
        QVERIFY(page->entries()->data(page->entries()->index(folder), SpaceEntriesModel::HoveredRole).toBool());
        page->hoverRow(-1);
        QCOMPARE(hovers.size(), 2);
        QCOMPARE(page->model().hovered(), std::nullopt);
        page->hoverRow(-1);
        QCOMPARE(hovers.size(), 2);
        ListProbe::click(list, ListProbe::rowPoint(list, folder));
        QCOMPARE(page->model().current(), tree(QStringLiteral("c1190")));
        QVERIFY(m_sounds.isEmpty());
    }

    // Clicks on the rows as a person makes them: a box ticks its child, a folder's too (the
    // only way to pick one), a locked one's nothing; anywhere else on a folder's row opens it
    // and on a file's row does nothing. The action bar counts what is ticked.
    void rowClicks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onBox");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<bool>("opened");
        QTest::newRow("file box") << "notes.txt" << true << false << true << false;
        QTest::newRow("folder box") << "Clips" << true << false << true << false;
        QTest::newRow("locked folder box") << "Documents" << true << false << false << false;
        QTest::newRow("folder row") << "Clips" << false << false << false << true;
        QTest::newRow("file row") << "notes.txt" << false << false << false << false;
        QTest::newRow("locked folder row") << "Documents" << false << false << false << true;
        QTest::newRow("folder box, right to left") << "Clips" << true << true << true << false;
        QTest::newRow("folder row, right to left") << "Clips" << false << true << false << true;
    }
    void rowClicks()
    {
        QFETCH(QString, name);
        QFETCH(bool, onBox);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, picked);
        QFETCH(bool, opened);
        TestEnv::writeFile(home(QStringLiteral("notes.txt")), QByteArray(3000, 'n'));
        TestEnv::writeFile(home(QStringLiteral("Clips/trip.mov")), QByteArray(9000, 'c'));
        TestEnv::writeFile(home(QStringLiteral("Documents/letter.txt")), QByteArray(2000, 'd'));
        AppState st;
        const auto page = shown(st);
        if (rightToLeft)
            page->setLayoutDirection(Qt::RightToLeft);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        ListProbe::playEntrancesOut(*page);
        PaintedList* list = page->list();
        const int row = rowNamed(*page, name);
        QVERIFY(row >= 0);
        QCOMPARE(page->entries()->locked(row), name == QLatin1String("Documents"));
        list->scrollTo(page->entries()->index(row));
        ListProbe::click(list, onBox ? boxOf(*page, row) : ListProbe::rowPoint(list, row));
        QCOMPARE(page->model().current(), opened ? home(name) : home());
        QCOMPARE(page->model().history(), opened ? QStringList { home() } : QStringList());
        QCOMPARE(page->model().selected(), picked ? QSet<QString> { home(name) } : QSet<QString>());
        QCOMPARE(page->actionBar()->caption(), LF("%ld selecionados", picked ? 1 : 0).toUpper());
        QCOMPARE(page->actionBar()->disabled(), !picked);
    }

    // A double click on a folder's row is one gesture: it opens that folder, one level deeper,
    // whatever row of the folder it opened comes under the pointer (here always a folder).
    // On a file's row it opens nothing.
    void doubleClicks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("opened");
        QTest::newRow("folder row") << "Takes" << home(QStringLiteral("Takes"));
        QTest::newRow("file row") << "notes.txt" << home();
    }
    void doubleClicks()
    {
        QFETCH(QString, name);
        QFETCH(QString, opened);
        TestEnv::writeFile(home(QStringLiteral("notes.txt")), QByteArray(3000, 'n'));
        for (int i = 0; i < 40; ++i)
            TestEnv::writeFile(home(QStringLiteral("Takes/take%1/clip.mov").arg(i)), QByteArray(100 * (i + 1), 'c'));
        AppState st;
        const auto page = shown(st);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        ListProbe::playEntrancesOut(*page);
        PaintedList* list = page->list();
        const int row = rowNamed(*page, name);
        QVERIFY(row >= 0);
        list->scrollTo(page->entries()->index(row));
        ListProbe::doubleClick(list, ListProbe::rowPoint(list, row));
        QCOMPARE(page->model().current(), opened);
        QCOMPARE(page->model().history(), opened == home() ? QStringList() : QStringList { home() });

        // The next click is a click again.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        if (opened != home()) {
            const QString first = page->entries()->entry(0).url;
            ListProbe::click(list, ListProbe::rowPoint(list, 0));
            QCOMPARE(page->model().current(), first);
            QCOMPARE(page->model().history(), (QStringList { home(), opened }));
        }
    }

    // A quick second click on a box is its second click, also when the rows were listed anew
    // between the two (the measuring's final sort landing there), as long as the same child
    // lies under it: the largest file's box ticked, then unticked. Where the new listing put
    // another child there, the second press was not meant for that one and does nothing.
    void aQuickSecondClickOnABox_data()
    {
        QTest::addColumn<QString>("listedAnew"); // "", "others re-sorted", "another first"
        QTest::addColumn<QSet<QString>>("picked");
        QTest::newRow("the rows as they were") << "" << QSet<QString>();
        QTest::newRow("the other rows re-sorted") << "others re-sorted" << QSet<QString>();
        QTest::newRow("another child sorted under the box")
            << "another first" << QSet<QString> { quick(QStringLiteral("big.bin")) };
    }
    void aQuickSecondClickOnABox()
    {
        QFETCH(QString, listedAnew);
        QFETCH(QSet<QString>, picked);
        const QString folder = TestEnv::freshFolder(quick());
        TestEnv::writeFile(folder + QStringLiteral("/big.bin"), QByteArray(100'000, 'b'));
        for (const char* name : { "/a.bin", "/b.bin", "/c.bin" })
            TestEnv::writeFile(folder + QString::fromLatin1(name), QByteArray(3000, 'x'));
        AppState st;
        const auto page = shown(st);
        page->openFolder(folder);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        ListProbe::playEntrancesOut(*page);
        SpaceModel& m = page->model();
        const SpaceEntriesModel& rows = *page->entries();
        QCOMPARE(rows.entry(0).url, quick(QStringLiteral("big.bin")));
        QString first = rows.entry(0).url; // once listed anew
        QSignalSpy resets(page->entries(), &QAbstractItemModel::modelReset);
        const auto relist = [&] {
            QCOMPARE(m.selected(), QSet<QString> { quick(QStringLiteral("big.bin")) });
            if (listedAnew.isEmpty())
                return;
            // The three others in the opposite order, whatever their order was.
            SpaceModel::Results sizes;
            for (int row = 1; row <= 3; ++row)
                sizes.append({ rows.entry(row).url, row * 1000 });
            if (listedAnew == QLatin1String("another first")) {
                sizes.first().second = 500'000;
                first = sizes.first().first;
            }
            m.apply(sizes, m.token());
            m.finishMeasuring(m.token());
            QCOMPARE(resets.size(), 1);
            QCOMPARE(rows.entry(0).url, first);
        };
        ListProbe::doubleClick(page->list(), boxOf(*page, 0), relist);
        QCOMPARE(m.selected(), picked);
        QCOMPARE(rows.entry(0).url, first);
    }

    // The highlight follows the pointer through every new listing of the rows under it.
    // Opened from its row: the child that comes under the pointer is lit, listed and sorted.
    void hoverOpeningFromARow()
    {
        const QString folder = hoverFolder();
        AppState st;
        const auto page = shown(st);
        page->openFolder(folder);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        PaintedList* list = page->list();
        SpaceModel& m = page->model();
        QTest::mouseMove(list->viewport(), ListProbe::rowPoint(list, 0));
        QCOMPARE(m.hovered(), std::optional(folder + QStringLiteral("/inner")));
        ListProbe::click(list, ListProbe::rowPoint(list, 0));
        QCOMPARE(m.current(), folder + QStringLiteral("/inner"));
        QCOMPARE(m.hovered(), std::optional(page->entries()->entry(0).id()));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QCOMPARE(m.hovered(), std::optional(page->entries()->entry(0).id()));
        QCOMPARE(hoveredRows(*page), QList<int> { 0 });
    }

    // Back with the pointer on the back button, from a folder opened from a row below its
    // last child: nothing lit.
    void hoverGoingBack()
    {
        const QString folder = hoverFolder(6);
        AppState st;
        const auto page = shown(st);
        page->openFolder(folder);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        PaintedList* list = page->list();
        const int inner = rowNamed(*page, QStringLiteral("inner"));
        QCOMPARE(inner, 6);
        QTest::mouseMove(list->viewport(), ListProbe::rowPoint(list, inner));
        ListProbe::click(list, ListProbe::rowPoint(list, inner));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QCOMPARE(page->entries()->rowCount(), 5);
        QTest::mouseMove(page->nav()->backButton());
        QTest::mouseClick(page->nav()->backButton(), Qt::LeftButton);
        QCOMPARE(page->model().current(), folder);
        QCOMPARE(page->model().hovered(), std::nullopt);
        QCOMPARE(hoveredRows(*page), QList<int>());
    }

    // Sorted by size under a pointer that stays put: the child that comes under it is lit.
    void hoverSorting()
    {
        const QString inner = hoverFolder() + QStringLiteral("/inner");
        AppState st;
        const auto page = shown(st);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        PaintedList* list = page->list();
        SpaceEntriesModel* rows = page->entries();
        SpaceModel& m = page->model();
        HeldPool held; // the sizes wait until the pointer rests on a row
        page->openFolder(inner);
        QCOMPARE(rows->rowCount(), 5);
        // A row whose child moves once sorted, the largest first.
        const auto sortedAt = [&inner](int row) { return inner + QStringLiteral("/f%1").arg(5 - row); };
        int row = 0;
        while (row < 5 && rows->entry(row).url == sortedAt(row))
            ++row;
        QVERIFY(row < 5);
        QTRY_COMPARE(list->indexAt(ListProbe::rowPoint(list, row)).row(), row); // laid out
        QTest::mouseMove(list->viewport(), ListProbe::rowPoint(list, row));
        QCOMPARE(m.hovered(), std::optional(rows->entry(row).id()));
        held.release();
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QCOMPARE(rows->entry(row).url, sortedAt(row));
        QCOMPARE(m.hovered(), std::optional(sortedAt(row)));
        QCOMPARE(hoveredRows(*page), QList<int> { row });
    }

    // At "/": no crumbs, the sun's own name, and not one child that may be picked; a folder's
    // planet still opens it, with the tick at a quarter of the volume.
    void theWholeDisk()
    {
        AppState st;
        const auto page = shown(st);
        page->locationMenu()->wholeDiskAction()->trigger();
        SpaceModel& m = page->model();
        QCOMPARE(m.current(), QStringLiteral("/"));
        QVERIFY(page->nav()->crumbs().isEmpty());
        QCOMPARE(page->map()->scene().centerName, QStringLiteral("Macintosh HD"));
        QVERIFY(page->entries()->rowCount() > 0);
        for (int row = 0; row < page->entries()->rowCount(); ++row)
            QVERIFY2(page->entries()->locked(row), qPrintable(page->entries()->entry(row).url));
        ListProbe::click(page->list(), boxOf(*page, 0));
        QVERIFY(m.selected().isEmpty());
        const auto file
            = std::find_if(m.entries().cbegin(), m.entries().cend(), [](const SizeEntry& each) { return !each.isDir; });
        if (file != m.entries().cend()) {
            page->tapPlanet(*file);
            QVERIFY(m.selected().isEmpty());
        }
        page->tapPlanet(entry(QStringLiteral("/home"), 1, true));
        QCOMPARE(m.current(), QStringLiteral("/home"));
        QCOMPARE(m_sounds, (QList<QPair<QString, float>> { { QStringLiteral("tick"), 0.25f } }));
    }

    // Nothing in the Trash may be picked, whichever way the page got there; the Trash's own
    // folder neither.
    void theTrash()
    {
        const QString trash = Platform::trashFilesFolder();
        TestEnv::freshFolder(trash);
        TestEnv::writeFile(trash + QStringLiteral("/old.bin"), QByteArray(3000, 'o'));
        TestEnv::writeFile(trash + QStringLiteral("/folder/inside"), "i");
        TestEnv::removeTree(home(QStringLiteral("link")));
        QVERIFY(QFile::link(trash, home(QStringLiteral("link"))));
        AppState st;
        const auto page = shown(st);
        for (const QString& folder : { trash, home(QStringLiteral("link")), trash + QStringLiteral("/folder") }) {
            page->openFolder(folder);
            QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
            QVERIFY(page->entries()->rowCount() > 0);
            for (int row = 0; row < page->entries()->rowCount(); ++row) {
                QVERIFY(page->entries()->locked(row));
                ListProbe::click(page->list(), boxOf(*page, row));
                page->toggleRow(row);
                const SizeEntry& shown = page->entries()->entry(row);
                if (!shown.isDir)
                    page->tapPlanet(shown);
            }
            QVERIFY(page->model().selected().isEmpty());
            QVERIFY(page->actionBar()->disabled());
        }
        page->openFolder(trash.section(u'/', 0, -2));
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QVERIFY(page->entries()->locked(rowNamed(*page, QStringLiteral("files"))));
    }

    // A confirmed move hands the picked children on, in the list's order, as moves to the
    // Trash with sizes not measured yet as 0; then the folder is listed again, nothing picked.
    void aMove()
    {
        AppState st;
        const auto page = shown(st);
        page->openFolder(tree());
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QList<QList<Cleaner::Entry>> moves;
        std::function<void()> then;
        page->setPerform([&](QList<Cleaner::Entry> items, std::function<void()> done) {
            moves << items;
            then = std::move(done);
        });
        const SizeEntry measured = page->entries()->entry(0);
        {
            HeldPool held; // the measuring of the next listing waits
            page->reload();
            QVERIFY(page->model().loading());
            page->toggleRow(rowNamed(*page, QStringLiteral("c0003")));
            page->toggleRow(rowNamed(*page, QStringLiteral("c0002")));
            QCOMPARE(page->actionBar()->caption(), LF("%ld selecionados", 2).toUpper());
            page->askToMove();
            QMessageBox* dialog = page->dialog();
            QVERIFY(dialog);
            QCOMPARE(dialog->text(), LF("Mover %ld itens (%@) para a Lixeira?", 2, Fmt::bytes(0)));
            for (QAbstractButton* button : dialog->buttons()) {
                if (dialog->buttonRole(button) == QMessageBox::DestructiveRole)
                    button->click();
            }
        }
        QCOMPARE(moves.size(), 1);
        QCOMPARE(moves[0].size(), 2);
        QCOMPARE(moves[0][0].url, tree(QStringLiteral("c0002"))); // the listing's order
        QCOMPARE(moves[0][1].url, tree(QStringLiteral("c0003")));
        for (const Cleaner::Entry& item : moves[0]) {
            QCOMPARE(item.size, qint64(0));
            QVERIFY(!item.permanent);
        }
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QVERIFY(!page->model().selected().isEmpty()); // until the move is done
        QSignalSpy listings(&page->model(), &SpaceModel::loadingChanged);
        then();
        QVERIFY(page->model().selected().isEmpty());
        QVERIFY(page->model().loading());
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);

        // Measured children go with their sizes.
        page->toggleRow(0);
        page->askToMove();
        page->dialog()->buttons().first()->click();
        for (QAbstractButton* button : page->dialog() ? page->dialog()->buttons() : QList<QAbstractButton*>()) {
            if (page->dialog()->buttonRole(button) == QMessageBox::DestructiveRole)
                button->click();
        }
        QVERIFY(moves.size() >= 2);
        QCOMPARE(moves.last().size(), 1);
        QCOMPARE(moves.last()[0].url, measured.url);
        QCOMPARE(moves.last()[0].size, measured.size);
    }

    // The chooser is a folder dialog of the page, opened without waiting; what it yields is
    // opened, and a page deleted meanwhile takes it along.
    void theChooser()
    {
        AppState st;
        auto page = shown(st);
        page->chooseFolder();
        QPointer<QFileDialog> chooser = page->chooser();
        QVERIFY(chooser);
        QCOMPARE(chooser->fileMode(), QFileDialog::Directory);
        QVERIFY(chooser->testOption(QFileDialog::ShowDirsOnly));
        QCOMPARE(chooser->windowModality(), Qt::WindowModal);
        QVERIFY(chooser->isVisible());
        page->chooseFolder(); // one chooser at a time
        QCOMPARE(page->chooser(), chooser.data());
        emit chooser->fileSelected(tree(QStringLiteral("c0000")));
        QCOMPARE(page->model().current(), tree(QStringLiteral("c0000")));
        QCOMPARE(page->model().history(), QStringList { home() });
        chooser->reject();
        QTRY_VERIFY(!chooser);

        page->chooseFolder();
        chooser = page->chooser();
        QVERIFY(chooser);
        page.reset(); // as when the menu-bar panel switches pages under the open chooser
        QVERIFY(!chooser);
        QCoreApplication::processEvents();
    }

    // A sizing that never ends (every walker held) keeps no scan or cleaning waiting.
    void aSizingThatNeverEnds()
    {
        TestEnv::freshFolder(home(QStringLiteral("Films")));
        for (int i = 0; i < 3; ++i)
            TestEnv::writeFile(home(QStringLiteral("Films/clip%1.mov").arg(i)), QByteArray(200'000, 'm'));
        // A package is one file of its whole size, measured by the walkers' code.
        for (int i = 0; i < 4; ++i)
            TestEnv::writeFile(
                home(QStringLiteral("Films/Trip.photoslibrary/Masters/%1/p").arg(i)), QByteArray(90'000, 'p'));
        AppState st;
        const auto page = shown(st);
        HeldPool held;
        page->openWholeDisk();
        st.setLargeMin(150'000);
        st.scanLarge();
        QTRY_VERIFY_WITH_TIMEOUT(st.largeScanned() && !st.largeScanning(), 20000);
        QCOMPARE(st.largeFiles().size(), 4);
        QVERIFY(st.largeFiles().first().url.endsWith(QStringLiteral("Trip.photoslibrary")));
        const QString doomed = TestEnv::writeFile(home(QStringLiteral("Films/doomed/x")), QByteArray(4096, 'd'));
        st.perform({ { home(QStringLiteral("Films/doomed")), true, 4096 } }, {});
        QTRY_VERIFY_WITH_TIMEOUT(!st.busy(), 20000);
        QVERIFY(!FS::exists(doomed));
        QVERIFY(page->model().loading());
    }

    // What is mounted below a child is not that child's: a tmpfs and a bind mount made in the
    // test's own mount namespace count nothing.
    void mountsBelowAChild_data()
    {
        QTest::addColumn<bool>("bind");
        QTest::newRow("tmpfs") << false;
        QTest::newRow("bind mount") << true;
    }
    void mountsBelowAChild()
    {
        QFETCH(bool, bind);
        const QString parent = TestEnv::freshFolder(home(QStringLiteral("mounts")));
        TestEnv::writeFile(parent + QStringLiteral("/child/own"), QByteArray(8192, 'o'));
        const QString point = TestEnv::freshFolder(parent + QStringLiteral("/child/mounted"));
        const QString source = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/elsewhere"));
        TestEnv::writeFile(source + QStringLiteral("/big"), QByteArray(4'000'000, 'b'));
        std::unique_ptr<Mounts::Mount> mount;
        if (bind)
            mount = std::make_unique<Mounts::Bind>(source, point);
        else
            mount = std::make_unique<Mounts::Tmpfs>(point);
        if (!mount->mounted())
            QSKIP("this process may not mount (not root?)");
        if (!bind)
            TestEnv::writeFile(point + QStringLiteral("/big"), QByteArray(4'000'000, 'b'));

        AppState st;
        const auto page = shown(st);
        page->openFolder(parent);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(*page), 20000);
        QCOMPARE(page->entries()->rowCount(), 1);
        const qint64 child = page->entries()->entry(0).size;
        QVERIFY2(child >= 8192 && child < 1'000'000, qPrintable(QString::number(child)));
    }

private:
    Sound::Sink m_silence;
    QList<QPair<QString, float>> m_sounds;
};

HALCYRA_TEST_MAIN_WIDGETS(SpaceViewTest)
#include "tst_spaceview.moc"
