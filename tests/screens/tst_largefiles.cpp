// The large-files page against the real store on a home of sparse files: the threshold and
// its label, the order "Mais antigos" gives, the page's branches, a tick repainting its row
// alone, and the whole road from a scan to files in the Trash.
#include "tests/core/AppFixtures.h"
#include "tests/screens/ListProbe.h"
#include "tests/screens/UrlCatcher.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/ActionBar.h"
#include "design/components/StyledButton.h"
#include "monitor/SegmentedPicker.h"
#include "platform/Trash.h"
#include "screens/PaintedList.h"
#include "screens/ScanIntro.h"
#include "screens/large/LargeFileDelegate.h"
#include "screens/large/LargeFilesModel.h"
#include "screens/large/LargeFilesView.h"
#include "screens/large/LargeList.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using AppFixtures::home;

namespace {

constexpr qint64 mb = 1'000'000;

std::unique_ptr<LargeFilesView> shown(AppState& st)
{
    auto page = std::make_unique<LargeFilesView>(st);
    page->resize(860, 700);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        qWarning("the page did not come on screen");
    return page;
}

// Where the parts of a shown row are painted (its date column 60 wide), in the list's direction.
LargeFileDelegate::Parts rowParts(LargeFilesView& page, int row)
{
    const PaintedList* list = page.list();
    return LargeFileDelegate::parts(
        QRectF(list->visualRect(page.model()->index(row, 0))), 60, list->layoutDirection() == Qt::RightToLeft);
}

// A finished scan of the test home at `min` bytes.
void scan(AppState& st, qint64 min)
{
    st.setLargeMin(min);
    st.scanLarge();
    QTRY_VERIFY_WITH_TIMEOUT(st.largeScanned() && !st.largeScanning(), 20000);
}

// Sparse files of 150 MB to 6 GB in the test home, nothing else large.
QStringList sparseHome()
{
    TestEnv::freshFolder(home("Films"));
    TestEnv::freshFolder(home("Backups"));
    const QStringList made { home("Films/trip.mov"), home("Backups/disk.img"), home("Films/Rock & Roll.mkv"),
        home("Backups/old.zip") };
    const qint64 sizes[] = { 150 * mb, 6000 * mb, 900 * mb, 2000 * mb };
    for (qsizetype i = 0; i < made.size(); ++i)
        AppFixtures::sparse(made[i], sizes[i]);
    return made;
}

LargeFile file(const QString& name, qint64 size, std::optional<qint64> accessedSecs)
{
    std::optional<QDateTime> when;
    if (accessedSecs)
        when = QDateTime::fromSecsSinceEpoch(*accessedSecs, Qt::UTC);
    return LargeFile(QStringLiteral("/nowhere/") + name, size, when, false);
}

QStringList names(const LargeFilesModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.data(model.index(row, 0), Qt::DisplayRole).toString();
    return list;
}

} // namespace

class LargeFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        TestEnv::freshFolder(home("Films"));
        TestEnv::freshFolder(home("Backups"));
        TestEnv::freshFolder(Platform::trashFilesFolder());
        TestEnv::freshFolder(Platform::trashInfoFolder());
    }

    void minLabel_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("index");
        QTest::newRow("100 MB") << qint64(100'000'000) << QStringLiteral("100 MB") << 0;
        QTest::newRow("5 GB, decimal") << qint64(5'000'000'000) << QStringLiteral("5 GB") << 3;
        QTest::newRow("no option") << qint64(123) << QString() << -1;
    }
    void minLabel()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, label);
        QFETCH(int, index);
        QCOMPARE(LargeList::minLabel(bytes), label);
        QCOMPARE(LargeList::optionIndex(bytes), index);
    }

    // Oldest first, stable: no date counts as the earliest moment, equal dates keep the
    // store's (largest first) order.
    void oldestFirst_data()
    {
        QTest::addColumn<QList<LargeFile>>("files");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("newer, older") << QList<LargeFile> { file("a", 9, 2000), file("b", 8, 1000) }
                                      << QList<int> { 1, 0 };
        QTest::newRow("equal dates keep the larger first")
            << QList<LargeFile> { file("a", 9, 1000), file("b", 8, 1000), file("c", 7, 500) } << QList<int> { 2, 0, 1 };
        QTest::newRow("missing dates first, in the store's order") << QList<LargeFile> { file("a", 9, 10),
            file("b", 8, std::nullopt), file("c", 7, 5), file("d", 6, std::nullopt) }
                                                                   << QList<int> { 1, 3, 2, 0 };
        QTest::newRow("before 1970 still after a missing date")
            << QList<LargeFile> { file("a", 9, -86400), file("b", 8, std::nullopt) } << QList<int> { 1, 0 };
        QTest::newRow("none") << QList<LargeFile>() << QList<int>();
    }
    void oldestFirst()
    {
        QFETCH(QList<LargeFile>, files);
        QFETCH(QList<int>, order);
        QCOMPARE(LargeList::order(files, true), order);
        QList<int> store;
        for (int i = 0; i < files.size(); ++i)
            store << i;
        QCOMPARE(LargeList::order(files, false), store);
    }

    // The intro names the threshold; the live count is plain ASCII digits without grouping,
    // whatever the locale; "Parar" ends in the results branch.
    void intro()
    {
        for (int i = 0; i < 4100; ++i)
            TestEnv::writeFile(home("Films/many/f%1").arg(i));
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        AppState st;
        st.setLargeMin(5'000'000'000);
        const auto page = shown(st);
        QCOMPARE(page->branch(), LargeFilesView::Branch::intro);
        ScanIntro* intro = page->intro();
        QCOMPARE(intro->titleLabel()->text(), LF("Arquivos acima de %@", QStringLiteral("5 GB")));
        QVERIFY(intro->startButton()->isVisibleTo(page.get()));
        QVERIFY(!page->rescanButton()->isVisibleTo(page.get()));
        QCOMPARE(page->thresholdPicker()->index(), 3);

        // A new threshold renames the card at once.
        QTest::mouseClick(
            page->thresholdPicker(), Qt::LeftButton, {}, ListProbe::segmentPoint(page->thresholdPicker(), 1));
        QCOMPARE(st.largeMin(), qint64(500'000'000));
        QCOMPARE(intro->titleLabel()->text(), LF("Arquivos acima de %@", QStringLiteral("500 MB")));

        QStringList live;
        connect(&st, &AppState::largeProgressChanged, this, [&] {
            if (page->intro())
                live << page->intro()->liveLabel()->text();
        });
        st.scanLarge();
        QVERIFY(intro->stopButton()->isVisibleTo(page.get()));
        QCOMPARE(intro->captionLabel()->text(), L("Itens verificados").toUpper());
        QTRY_VERIFY_WITH_TIMEOUT(live.contains(QStringLiteral("4000")), 20000);
        QVERIFY(live.contains(QStringLiteral("2000")));
        if (page->intro()) // the scan may have ended by now
            QTest::mouseClick(page->intro()->stopButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(st.largeScanned() && !st.largeScanning(), 20000);
        QCOMPARE(page->branch(), LargeFilesView::Branch::results);
    }

    // After a scan: the summary, the ticks through the store (one row repainted for one tick),
    // both sorts, a new threshold that renames the summary but keeps the list, the question.
    void results()
    {
        sparseHome();
        AppState st;
        scan(st, 100 * mb);
        const auto page = shown(st);
        QCOMPARE(page->branch(), LargeFilesView::Branch::results);
        QVERIFY(page->rescanButton()->isVisibleTo(page.get()));
        QCOMPARE(page->summary()->text(), LF("%ld arquivos acima de %@", 4, QStringLiteral("100 MB")));
        LargeFilesModel* model = page->model();
        QCOMPARE(names(*model),
            (QStringList { "disk.img", "old.zip", "Rock & Roll.mkv", "trip.mov" })); // the store's, largest first
        QVERIFY(page->actionBar()->disabled());
        QCOMPARE(page->actionBar()->caption(), LF("%ld selecionados", 0).toUpper());

        PaintedList* list = page->list();
        QCOMPARE(list->height(), 4 * LargeFileDelegate::rowHeight()); // the card ends with its last row
        ListProbe::playEntrancesOut(*page);
        PaintProbe probe(list);
        probe.settle();
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        const QRect third = list->visualRect(model->index(2, 0));
        const auto at = rowParts(*page, 2);
        ListProbe::click(list, at.box.center().toPoint());
        QVERIFY(st.largeFiles().at(2).selected);
        QCOMPARE(probe.painted(), QRegion(third));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(st.largeSelectedTotal(), 900 * mb);
        QVERIFY(!page->actionBar()->disabled());
        QCOMPARE(page->actionBar()->caption(), LF("%ld selecionados", 1).toUpper());

        // Oldest first: the dates the test gives; back to the store's order after.
        AppState::LargeFiles files = st.largeFiles();
        const qint64 secs[] = { 3000, 1000, 2000, 1000 };
        for (qsizetype i = 0; i < files.size(); ++i)
            files[i].accessed = QDateTime::fromSecsSinceEpoch(secs[i], Qt::UTC);
        st.setLargeFiles(files);
        QTest::mouseClick(page->sortPicker(), Qt::LeftButton, {}, ListProbe::segmentPoint(page->sortPicker(), 1));
        QVERIFY(page->sortByAge());
        QCOMPARE(names(*model), (QStringList { "old.zip", "trip.mov", "Rock & Roll.mkv", "disk.img" }));
        // A tick in the sorted list ticks that file, repainting its row only.
        probe.settle();
        const QRect first = list->visualRect(model->index(0, 0));
        ListProbe::click(list, rowParts(*page, 0).box.center().toPoint());
        QVERIFY(st.largeFiles().at(1).selected);
        QCOMPARE(probe.painted(), QRegion(first));
        page->setSortByAge(false);
        QCOMPARE(names(*model), (QStringList { "disk.img", "old.zip", "Rock & Roll.mkv", "trip.mov" }));

        st.setLargeMin(1'000'000'000);
        QCOMPARE(page->summary()->text(), LF("%ld arquivos acima de %@", 4, QStringLiteral("1 GB")));
        QCOMPARE(model->rowCount(), 4);

        page->askToTrash();
        QMessageBox* dialog = page->dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), LF("Mover %@ para a Lixeira?", Fmt::bytes(2900 * mb)));
        dialog->reject();
        QTRY_VERIFY(!page->confirm());
        QVERIFY(FS::exists(home("Backups/old.zip")));
    }

    // Clicks on a row as a person makes them: the box ticks the file and the reveal button
    // shows it, and neither is a click of the row; anywhere else is the row's and ticks nothing.
    void rowClicks_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("revealed");
        QTest::addColumn<int>("rowClicks");
        QTest::newRow("box") << "box" << false << true << false << 0;
        QTest::newRow("reveal button") << "reveal" << false << false << true << 0;
        QTest::newRow("name") << "name" << false << false << false << 1;
        QTest::newRow("box, right to left") << "box" << true << true << false << 0;
        QTest::newRow("reveal button, right to left") << "reveal" << true << false << true << 0;
    }
    void rowClicks()
    {
        QFETCH(QString, part);
        QFETCH(bool, rightToLeft);
        QFETCH(bool, ticked);
        QFETCH(bool, revealed);
        QFETCH(int, rowClicks);
        UrlCatcher desktop;
        sparseHome();
        AppState st;
        scan(st, 100 * mb);
        const auto page = shown(st);
        if (rightToLeft)
            page->setLayoutDirection(Qt::RightToLeft);
        ListProbe::playEntrancesOut(*page);
        PaintedList* list = page->list();
        const int row = 2;
        QCOMPARE(page->model()->file(row).url, home("Films/Rock & Roll.mkv"));
        const auto at = rowParts(*page, row);
        const QRectF area = part == QLatin1String("box") ? at.box
            : part == QLatin1String("reveal")            ? at.reveal
                                                         : at.name;
        QSignalSpy clicks(list, &QAbstractItemView::clicked);
        ListProbe::click(list, area.center().toPoint());
        QCOMPARE(clicks.size(), rowClicks);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(st.largeFiles().at(i).selected, ticked && i == row);
        if (revealed)
            QTRY_COMPARE(desktop.urls, QList<QUrl> { QUrl::fromLocalFile(home("Films")) });
        else
            QVERIFY(desktop.urls.isEmpty());
    }

    // A press on one button let go over another (of another row or of its own) acts on
    // neither, nor is it a click of a row; a whole click after it still acts, on its own row.
    void pressedOnOneButtonReleasedOnAnother_data()
    {
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("releasedRow");
        QTest::addColumn<QString>("released");
        QTest::newRow("reveal button, on another row's") << "reveal" << 2 << "reveal";
        QTest::newRow("box, on another row's") << "box" << 2 << "box";
        QTest::newRow("box, on its reveal button") << "box" << 0 << "reveal";
        QTest::newRow("reveal button, on its box") << "reveal" << 0 << "box";
    }
    void pressedOnOneButtonReleasedOnAnother()
    {
        QFETCH(QString, pressed);
        QFETCH(int, releasedRow);
        QFETCH(QString, released);
        UrlCatcher desktop;
        sparseHome();
        AppState st;
        scan(st, 100 * mb);
        const auto page = shown(st);
        ListProbe::playEntrancesOut(*page);
        PaintedList* list = page->list();
        QWidget* viewport = list->viewport();
        const auto point = [&page](int row, const QString& part) {
            const auto at = rowParts(*page, row);
            return (part == QLatin1String("box") ? at.box : at.reveal).center().toPoint();
        };
        QCOMPARE(page->model()->file(0).url, home("Backups/disk.img"));
        QCOMPARE(page->model()->file(2).url, home("Films/Rock & Roll.mkv"));
        QSignalSpy clicks(list, &QAbstractItemView::clicked);
        QTest::mousePress(viewport, Qt::LeftButton, {}, point(0, pressed));
        QTest::mouseMove(viewport, point(releasedRow, released));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, point(releasedRow, released));
        for (const LargeFile& file : st.largeFiles())
            QVERIFY(!file.selected);
        QVERIFY(clicks.isEmpty());

        ListProbe::click(list, point(0, QStringLiteral("reveal")));
        // Handed on in order: anything the first release revealed would come first.
        QTRY_VERIFY(!desktop.urls.isEmpty());
        QCOMPARE(desktop.urls, QList<QUrl> { QUrl::fromLocalFile(home("Backups")) });
        QVERIFY(clicks.isEmpty());
    }

    void nothingFound()
    {
        AppState st;
        scan(st, 5'000'000'000);
        const auto page = shown(st);
        QCOMPARE(page->branch(), LargeFilesView::Branch::results);
        QCOMPARE(page->summary()->text(), LF("%ld arquivos acima de %@", 0, QStringLiteral("5 GB")));
        QCOMPARE(page->model()->rowCount(), 0);
        QVERIFY(page->actionBar()->disabled());
    }

    // The whole road: scan, a stopped scan, sort, tick two, confirm; the two files sit in the
    // Trash with their records and leave the list.
    void toTheTrash()
    {
        const QStringList made = sparseHome();
        AppState st;
        const auto page = shown(st);
        st.setLargeMin(100 * mb);
        QTest::mouseClick(page->intro()->startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(st.largeScanned() && !st.largeScanning(), 20000);
        QCOMPARE(page->model()->rowCount(), 4);

        QTest::mouseClick(page->rescanButton(), Qt::LeftButton);
        QCOMPARE(page->branch(), LargeFilesView::Branch::intro);
        QTest::mouseClick(page->intro()->stopButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(st.largeScanned() && !st.largeScanning(), 20000);
        QCOMPARE(page->branch(), LargeFilesView::Branch::results);
        if (page->model()->rowCount() < 4) // stopped before it found them all: scan again
            scan(st, 100 * mb);

        page->setSortByAge(true);
        PaintedList* list = page->list();
        QStringList ticked;
        for (const int row : { 0, 2 }) {
            ticked << page->model()->file(row).url;
            ListProbe::click(list, rowParts(*page, row).box.center().toPoint());
        }
        page->askToTrash();
        QMessageBox* dialog = page->dialog();
        QVERIFY(dialog);
        for (QAbstractButton* button : dialog->buttons()) {
            if (dialog->buttonRole(button) == QMessageBox::DestructiveRole)
                button->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!st.busy() && st.largeFiles().size() == 2, 20000);
        QCOMPARE(page->model()->rowCount(), 2);
        for (const QString& url : ticked) {
            const QString name = url.section(u'/', -1);
            QVERIFY2(!FS::exists(url), qPrintable(url));
            QVERIFY(FS::exists(Platform::trashFilesFolder() + u'/' + name));
            QVERIFY(QFile::exists(Platform::trashInfoFolder() + u'/' + name + QStringLiteral(".trashinfo")));
        }
        for (const QString& url : made) {
            if (!ticked.contains(url))
                QVERIFY(FS::exists(url));
        }
        QVERIFY(st.celebrate());
    }
};

HALCYRA_TEST_MAIN_WIDGETS(LargeFilesTest)
#include "tst_largefiles.moc"
