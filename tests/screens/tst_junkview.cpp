// The junk page and its group cards against the real store on the junk fixture home: the
// page's branches, the cards' three-state box, taps, in-place updates across a clean and a
// new scan, the clean question, and the whole road from the overview to a clean.
#include "tests/core/AdminPrompts.h"
#include "tests/core/JunkHome.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/ActionBar.h"
#include "design/components/CheckBox.h"
#include "design/components/Chip.h"
#include "design/components/ElidedLabel.h"
#include "design/components/RevealButton.h"
#include "design/components/StyledButton.h"
#include "design/dress/Appear.h"
#include "design/theme/DS.h"
#include "design/visuals/OrbitMark.h"
#include "platform/Trash.h"
#include "screens/ScanIntro.h"
#include "screens/junk/CleanDialog.h"
#include "screens/junk/JunkGroupCard.h"
#include "screens/junk/JunkGroupHeader.h"
#include "screens/junk/JunkItemDelegate.h"
#include "screens/junk/JunkItemRow.h"
#include "screens/junk/JunkNebula.h"
#include "screens/junk/JunkView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>
#include <QWheelEvent>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<JunkView> shown(AppState& st)
{
    auto page = std::make_unique<JunkView>(st);
    page->resize(860, 700);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        qWarning("the page did not come on screen");
    return page;
}

void scan(AppState& st)
{
    st.setJunkScanned(false);
    st.scanJunk();
    QTRY_VERIFY_WITH_TIMEOUT(st.junkScanned(), 20000);
}

QStringList ids(const QList<JunkGroupCard*>& cards)
{
    QStringList shown;
    for (const JunkGroupCard* card : cards)
        shown << card->groupId();
    return shown;
}

JunkItem item(const QString& name, qint64 size, bool selected)
{
    return JunkItem(QStringLiteral("/nowhere/") + name, name, size, selected);
}

JunkGroup group(const QString& id, QList<JunkItem> items, bool permanent = true)
{
    JunkGroup g;
    g.id = id;
    g.title = id;
    g.detail = QStringLiteral("detail");
    g.symbol = QStringLiteral("trash.fill");
    g.permanent = permanent;
    g.items = std::move(items);
    return g;
}

// Clicks the middle of the header's empty room, away from its box.
void tapHeader(JunkGroupCard* card)
{
    JunkGroupHeader* header = card->header();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, header->height() / 2));
}

} // namespace

class JunkViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() { JunkHome::build(); }
    void cleanupTestCase() { JunkHome::clear(); }

    void branches_data()
    {
        QTest::addColumn<bool>("scanned");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<int>("branch");
        QTest::newRow("before any scan") << false << false << int(JunkView::Branch::intro);
        QTest::newRow("scanning") << false << true << int(JunkView::Branch::intro);
        QTest::newRow("scanning again") << true << true << int(JunkView::Branch::intro);
        QTest::newRow("scanned") << true << false << int(JunkView::Branch::results);
    }
    void branches()
    {
        QFETCH(bool, scanned);
        QFETCH(bool, scanning);
        QFETCH(int, branch);
        QCOMPARE(int(JunkView::branchFor(scanned, scanning)), branch);
    }

    // Before, while and after a scan; a scan started elsewhere shows its progress here.
    void followsTheStore()
    {
        AppState st;
        {
            const auto page = shown(st);
            QVERIFY(page->intro());
            QVERIFY(!page->rescanButton()->isVisibleTo(page.get()));
            QVERIFY(page->intro()->startButton()->isVisibleTo(page.get()));
            QVERIFY(!page->intro()->scanning());
        }
        st.scanJunk(); // from the overview, say
        const auto page = shown(st);
        ScanIntro* intro = page->intro();
        QVERIFY(intro);
        QVERIFY(intro->scanning());
        QVERIFY(intro->logo()->style().fast);
        QVERIFY(!intro->startButton()->isVisibleTo(page.get()));
        QVERIFY(!intro->stopButton()); // a junk scan cannot be stopped here
        QCOMPARE(intro->captionLabel()->text(), L("Encontrado").toUpper());
        QTRY_VERIFY_WITH_TIMEOUT(st.junkLive() > 0, 20000);
        QCOMPARE(intro->liveLabel()->text(), Fmt::bytes(st.junkLive()));
        QTRY_VERIFY_WITH_TIMEOUT(st.junkScanned(), 20000);

        QCOMPARE(page->branch(), JunkView::Branch::results);
        QVERIFY(!page->intro());
        QVERIFY(page->rescanButton()->isVisibleTo(page.get()));
        // The store's order, which is the rules' order, whatever the sizes: the Trash last.
        QStringList order;
        for (const JunkGroup& g : st.junkGroups())
            order << g.id;
        QCOMPARE(ids(page->cards()), order);
        QCOMPARE(order.last(), QStringLiteral("trash"));
        QVERIFY(st.junkGroups().first().total() < st.junkGroups().at(order.indexOf("xcode")).total());
        QCOMPARE(page->actionBar()->disabled(), st.junkSelectedTotal() == 0);

        // Rescanning goes back to the progress display at once.
        QTest::mouseClick(page->rescanButton(), Qt::LeftButton);
        QVERIFY(page->intro());
        QVERIFY(page->intro()->scanning());
        QTRY_VERIFY_WITH_TIMEOUT(st.junkScanned(), 20000);
    }

    void nothingFound()
    {
        JunkHome::clear();
        AppState st;
        const auto page = shown(st);
        scan(st);
        QCOMPARE(page->branch(), JunkView::Branch::results);
        QCOMPARE(page->cards().size(), 0);
        QVERIFY(page->actionBar()->disabled());
        QCOMPARE(page->actionBar()->mainButton()->text(), LF("Limpar %@", Fmt::bytes(0)));
        QVERIFY(page->rescanButton()->isVisibleTo(page.get()));
    }

    // The group box in its three states (and for a group without items), and what a tap on it
    // does to the store.
    void groupBox_data()
    {
        QTest::addColumn<QList<bool>>("selected");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("mixed");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("textColour");
        QTest::addColumn<QList<bool>>("afterTap");
        QTest::newRow("all") << QList<bool> { true, true, true } << true << false << qint64(111) << true
                             << QList<bool> { false, false, false };
        QTest::newRow("some") << QList<bool> { false, true, false } << false << true << qint64(10) << true
                              << QList<bool> { true, true, true };
        QTest::newRow("none") << QList<bool> { false, false, false } << false << false << qint64(111) << false
                              << QList<bool> { true, true, true };
        QTest::newRow("no items") << QList<bool>() << false << false << qint64(0) << false << QList<bool>();
    }
    void groupBox()
    {
        QFETCH(QList<bool>, selected);
        QFETCH(bool, on);
        QFETCH(bool, mixed);
        QFETCH(qint64, size);
        QFETCH(bool, textColour);
        QFETCH(QList<bool>, afterTap);
        QList<JunkItem> items;
        const qint64 sizes[] = { 100, 10, 1 };
        for (qsizetype i = 0; i < selected.size(); ++i)
            items << item(QString::number(i), sizes[i], selected.at(i));
        AppState st;
        st.setJunkGroups({ group(QStringLiteral("g"), items) });
        st.setJunkScanned(true);
        const auto page = shown(st);
        JunkGroupCard* card = page->card(QStringLiteral("g"));
        QVERIFY(card);
        JunkGroupHeader* header = card->header();
        QCOMPARE(header->box()->on(), on);
        QCOMPARE(header->box()->mixed(), mixed);
        QCOMPARE(header->sizeLabel()->text(), Fmt::bytes(size));
        QCOMPARE(header->sizeLabel()->palette().color(QPalette::WindowText), textColour ? DS::text() : DS::muted());
        QCOMPARE(header->countLabel()->text(), LF("%ld itens", selected.size()));

        QSignalSpy changes(&st, &AppState::junkGroupsChanged);
        QTest::mouseClick(header->box(), Qt::LeftButton);
        QList<bool> after;
        for (const JunkItem& each : st.junkGroups().first().items)
            after << each.selected;
        QCOMPARE(after, afterTap);
        QCOMPARE(changes.size(), selected.isEmpty() ? 0 : 1);
        QCOMPARE(header->box()->on(), !afterTap.isEmpty() && afterTap.first());
        QCOMPARE(header->box()->mixed(), false);
        QVERIFY(!card->open()); // the box keeps its own clicks
    }

    // Ticking one item of an unticked group: the minus, and that item's size in the text colour.
    void tickingOneItem()
    {
        AppState st;
        const QList<JunkItem> items { item(QStringLiteral("a"), 100, false), item(QStringLiteral("b"), 7, false) };
        st.setJunkGroups({ group(QStringLiteral("g"), items, false), group(QStringLiteral("p"), items, true) });
        st.setJunkScanned(true);
        const auto page = shown(st);
        JunkGroupCard* card = page->card(QStringLiteral("g"));
        QVERIFY(card->header()->trashChip());
        QCOMPARE(card->header()->trashChip()->sizeHint().isValid(), true);
        QVERIFY(!page->card(QStringLiteral("p"))->header()->trashChip());
        tapHeader(card);
        QVERIFY(card->open());
        QCOMPARE(card->rows().size(), 2);
        QVERIFY(!card->paintedList());
        QTest::mouseClick(card->rows().at(1)->box(), Qt::LeftButton);
        QVERIFY(card->open());
        QVERIFY(card->header()->box()->mixed());
        QCOMPARE(card->header()->sizeLabel()->text(), Fmt::bytes(7));
        QCOMPARE(card->header()->sizeLabel()->palette().color(QPalette::WindowText), DS::text());
        QVERIFY(!page->actionBar()->disabled());
        QCOMPARE(page->actionBar()->mainButton()->text(), LF("Limpar %@", Fmt::bytes(7)));
    }

    // The header opens and closes the card only for a tap that began on it.
    void headerTaps()
    {
        AppState st;
        st.setJunkGroups({ group(QStringLiteral("g"), { item(QStringLiteral("a"), 100, true) }) });
        st.setJunkScanned(true);
        const auto page = shown(st);
        JunkGroupCard* card = page->card(QStringLiteral("g"));
        QCOMPARE(card->header()->chevronAngle(), -90.0);
        tapHeader(card);
        QVERIFY(card->open());
        QTRY_COMPARE(card->header()->chevronAngle(), 0.0);
        QTRY_VERIFY(card->body()->isVisible());

        // Pressed on the box, let go over the header: not a tap on the header.
        QTest::mousePress(card->header()->box(), Qt::LeftButton);
        QTest::mouseRelease(card->header(), Qt::LeftButton, {}, QPoint(card->header()->width() / 2, 10));
        QVERIFY(card->open());
        // The item's own box and its reveal button keep their clicks.
        QTest::mouseClick(card->rows().first()->box(), Qt::LeftButton);
        QVERIFY(!st.junkGroups().first().items.first().selected);
        QTest::mouseClick(card->rows().first()->reveal(), Qt::LeftButton);
        QVERIFY(card->open());

        tapHeader(card);
        QVERIFY(!card->open());
        QTRY_VERIFY(!card->body()->isVisible());
        QTRY_COMPARE(card->header()->chevronAngle(), -90.0);
    }

    // Names are shown as plain text on one line, shortened in the middle.
    void namesArePlainText()
    {
        AppState st;
        const auto page = shown(st);
        scan(st);
        JunkGroupCard* card = page->card(QStringLiteral("caches"));
        tapHeader(card);
        JunkItemRow* hostile = nullptr;
        for (JunkItemRow* row : card->rows()) {
            if (row->name()->text() == JunkHome::hostileName())
                hostile = row;
        }
        QVERIFY(hostile);
        const QStringList lines = hostile->name()->shownLines();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first(), ElidedLabel::oneLine(JunkHome::hostileName()));
        QVERIFY(FS::exists(JunkHome::path(QStringLiteral("Documents/precious/letter.txt"))));
    }

    // A group of thousands: a painted list, one store change per tap of its box, and a click
    // on an item's box in the list ticks that item alone.
    void largeGroup()
    {
        QList<JunkItem> many;
        for (int i = 0; i < 5000; ++i)
            many << item(QStringLiteral("item-%1").arg(i), 10, true);
        AppState st;
        st.setJunkGroups({ group(QStringLiteral("dotcache"), many) });
        st.setJunkScanned(true);
        const auto page = shown(st);
        JunkGroupCard* card = page->card(QStringLiteral("dotcache"));
        tapHeader(card);
        QListView* list = card->paintedList();
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->model()->rowCount(), 5000);
        QCOMPARE(card->rows().size(), 0);

        QSignalSpy changes(&st, &AppState::junkGroupsChanged);
        QTest::mouseClick(card->header()->box(), Qt::LeftButton);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(st.junkSelectedTotal(), qint64(0));

        const QRect first = list->visualRect(list->model()->index(0, 0));
        const auto parts = JunkItemDelegate::parts(QRectF(first), 40, false);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, parts.box.center().toPoint());
        QCOMPARE(changes.size(), 2);
        QVERIFY(st.junkGroups().first().items.first().selected);
        QCOMPARE(st.junkSelectedTotal(), qint64(10));
        QVERIFY(card->header()->box()->mixed());
        // A click on the name is nobody's.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, parts.name.center().toPoint());
        QCOMPARE(changes.size(), 2);
        QVERIFY(card->open());
    }

    // A group of 300 items or more is painted, yet shows one row per item in the card as a
    // small one does: the list is as tall as its rows and the page scrolls it. Its reveal
    // buttons have their tooltip, and a box eases to its new value as a CheckBox does.
    void aLargeGroupLikeASmallOne()
    {
        QList<JunkItem> many;
        for (int i = 0; i < JunkGroupCard::paintedFrom; ++i)
            many << item(QStringLiteral("item-%1").arg(i), 10, false);
        AppState st;
        st.setJunkGroups({ group(QStringLiteral("dotcache"), many) });
        st.setJunkScanned(true);
        const auto page = shown(st);
        JunkGroupCard* card = page->card(QStringLiteral("dotcache"));
        tapHeader(card);
        QListView* list = card->paintedList();
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        const int rows = JunkGroupCard::paintedFrom;
        QCOMPARE(list->height(), rows * JunkItemDelegate::rowHeight());
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        QTRY_VERIFY(page->scroll()->verticalScrollBar()->maximum() >= list->height() - page->height());
        // The wheel over the list is left to the page: the list has nothing to scroll itself.
        const QPointF over(list->viewport()->width() / 2.0, 10);
        QWheelEvent wheel(over, list->viewport()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
        QVERIFY(!wheel.isAccepted());
        QCOMPARE(list->verticalScrollBar()->value(), 0);

        const QRect second = list->visualRect(list->model()->index(1, 0));
        const auto parts = JunkItemDelegate::parts(QRectF(second), 40, false);
        const QPoint reveal = parts.reveal.center().toPoint();
        QHelpEvent tip(QEvent::ToolTip, reveal, list->viewport()->mapToGlobal(reveal));
        QApplication::sendEvent(list->viewport(), &tip);
        QTRY_COMPARE(QToolTip::text(), RevealButton::tip());

        // The fill, seen a little inside the box's top edge, above its mark.
        const auto fill = [&] {
            const QPoint at = (parts.box.topLeft() + QPointF(CheckBox::side / 2, 3)).toPoint();
            return list->viewport()->grab(QRect(at, QSize(1, 1))).toImage().pixelColor(0, 0);
        };
        const auto isPrimary = [](const QColor& color) {
            const QColor primary = DS::primary();
            return std::abs(color.red() - primary.red()) + std::abs(color.green() - primary.green())
                + std::abs(color.blue() - primary.blue())
                < 40;
        };
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, parts.box.center().toPoint());
        QVERIFY(st.junkGroups().first().items.at(1).selected);
        QVERIFY(!isPrimary(fill())); // not filled at once: the fill eases in
        QTRY_VERIFY(isPrimary(fill()));
    }

    void cleanQuestion()
    {
        AppState st;
        const auto page = shown(st);
        scan(st);
        for (const bool trashOn : { true, false }) {
            st.setJunkGroupSelected(QStringLiteral("trash"), trashOn);
            QTest::mouseClick(page->actionBar()->mainButton(), Qt::LeftButton);
            QMessageBox* dialog = page->dialog();
            QVERIFY(dialog);
            QVERIFY(page->confirm());
            QCOMPARE(dialog->text(), LF("Limpar %@?", Fmt::bytes(st.junkSelectedTotal())));
            QCOMPARE(dialog->informativeText(), CleanDialog::cleanMessage(trashOn, true));
            QCOMPARE(dialog->informativeText().endsWith(L("A Lixeira será esvaziada definitivamente.")), trashOn);
            dialog->reject();
            QTRY_VERIFY(!page->confirm());
        }
        // Nothing selected: the button does nothing.
        for (const JunkGroup& g : AppState::JunkGroups(st.junkGroups()))
            st.setJunkGroupSelected(g.id, false);
        QVERIFY(page->actionBar()->disabled());
        QTest::mouseClick(page->actionBar()->mainButton(), Qt::LeftButton);
        QVERIFY(!page->confirm());
    }

    // A clean keeps the cards that stay, open and in place, with the scroll position; a new
    // scan builds its cards anew, closed.
    void cardsSurviveACleanButNotANewScan()
    {
        AdminRecorder dismissed(false);
        AppState st;
        const auto page = shown(st);
        page->resize(860, 500);
        scan(st);
        JunkGroupCard* caches = page->card(QStringLiteral("caches"));
        tapHeader(caches);
        QTRY_VERIFY(caches->body()->isVisible());
        QScrollBar* bar = page->scroll()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 40);
        bar->setValue(40);
        Appear* entrance = Appear::of(caches);
        QVERIFY(entrance);
        entrance->setProgress(1);
        const qsizetype groups = st.junkGroups().size();

        // Only the Trash, which leaves its group; the caches stay.
        for (const JunkGroup& g : AppState::JunkGroups(st.junkGroups()))
            st.setJunkGroupSelected(g.id, g.id == QLatin1String("trash"));
        st.cleanJunk();
        QTRY_VERIFY_WITH_TIMEOUT(!st.busy(), 20000);
        QTRY_COMPARE(st.junkGroups().size(), groups - 1);
        QCOMPARE(page->card(QStringLiteral("caches")), caches);
        QVERIFY(caches->open());
        QVERIFY(caches->body()->isVisible());
        QCOMPARE(Appear::of(caches), entrance);
        QCOMPARE(entrance->progress(), 1.0);
        QCOMPARE(bar->value(), 40);
        QVERIFY(!page->card(QStringLiteral("trash")));

        scan(st);
        JunkGroupCard* fresh = page->card(QStringLiteral("caches"));
        QVERIFY(fresh);
        QVERIFY(!fresh->open());
        QVERIFY(!fresh->body());
    }

    // The cloud behind the page: 480 high at its top, fading out downwards.
    void nebulaBehindThePage()
    {
        AppState st;
        const auto page = shown(st);
        QCOMPARE(page->nebula()->height(), JunkView::nebulaHeight);
        QCOMPARE(page->nebula()->y(), 0);
        QImage layer(QSize(10, 100), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::white);
        {
            QPainter p(&layer);
            JunkNebula::applyMask(p, QRectF(0, 0, 10, 100), JunkNebula::Mask::fadeDown);
        }
        QCOMPARE(qAlpha(layer.pixel(5, 10)), 255);
        QCOMPARE(qAlpha(layer.pixel(5, 45)), 255);
        QVERIFY(qAlpha(layer.pixel(5, 75)) < 200);
        QVERIFY(qAlpha(layer.pixel(5, 99)) < 10);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(JunkViewTest)
#include "tst_junkview.moc"
