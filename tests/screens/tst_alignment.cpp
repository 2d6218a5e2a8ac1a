// Where the pages' parts line up: cards side by side end on one line, the monitor's tabs keep
// their places when the selection moves, and an open junk card's item sizes end in the
// column of the group's size.
#include "tests/core/JunkHome.h"
#include "tests/monitor/MonFixture.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "design/components/RevealButton.h"
#include "monitor/MonCard.h"
#include "monitor/MonNetwork.h"
#include "monitor/MonOverview.h"
#include "monitor/MonTabButton.h"
#include "monitor/MonitorView.h"
#include "screens/junk/JunkGroupCard.h"
#include "screens/junk/JunkGroupHeader.h"
#include "screens/junk/JunkItemDelegate.h"
#include "screens/junk/JunkItemRow.h"
#include "screens/junk/JunkView.h"
#include "telemetry/FanControl.h"
#include "telemetry/Prefs.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

#include <memory>

namespace {

// A window of the main window's content size holding `content` at the top, as a page's
// scrolling content holds it; right to left when asked.
std::unique_ptr<QWidget> window(QWidget* content, Qt::LayoutDirection direction)
{
    auto w = std::make_unique<QWidget>();
    w->setLayoutDirection(direction);
    w->resize(860, 700);
    auto* layout = new QVBoxLayout(w.get());
    layout->addWidget(content);
    layout->addStretch(1);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("the window did not come on screen");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return w;
}

int bottomIn(const QWidget* widget, const QWidget* ancestor)
{
    return widget->mapTo(ancestor, QPoint(0, widget->height())).y();
}

// The x of a text's ink end on the trailing side, in `ancestor`: a label's text or a size
// in a painted row.
int trailingEdge(const QLabel* label, const QWidget* ancestor)
{
    const QRect r = label->contentsRect();
    const double width = QFontMetricsF(label->font()).horizontalAdvance(label->text());
    const bool rtl = label->isRightToLeft();
    const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    double left = r.left();
    if (align & Qt::AlignRight)
        left = r.right() + 1 - width;
    else if (align & Qt::AlignHCenter)
        left = r.left() + (r.width() - width) / 2;
    const double edge = rtl ? left : left + width;
    return label->mapTo(ancestor, QPoint(qRound(edge), 0)).x();
}

} // namespace

class AlignmentTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { MonFixture::write({}); }
    void cleanupTestCase() { JunkHome::clear(); }

    // The cards of one row end on one line, however different their contents.
    void cardsOfARowEndTogether_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("overview") << QStringLiteral("overview") << Qt::LeftToRight;
        QTest::newRow("network") << QStringLiteral("network") << Qt::LeftToRight;
        QTest::newRow("network, right to left") << QStringLiteral("network") << Qt::RightToLeft;
    }
    void cardsOfARowEndTogether()
    {
        QFETCH(QString, tab);
        QFETCH(Qt::LayoutDirection, direction);
        const MonFixture::Machine machine;
        const auto tel = MonFixture::engine(machine);
        tel->acquire(true);
        QVERIFY(MonFixture::collect(*tel, machine, 3, 2));
        QWidget* view = tab == QLatin1String("overview") ? static_cast<QWidget*>(new MonOverview(*tel, 120))
                                                         : new MonNetwork(*tel, 120);
        const auto w = window(view, direction);
        // Cards whose tops meet form a row; each must end where the others of its row end.
        QMap<int, QList<MonCard*>> rows;
        for (MonCard* card : view->findChildren<MonCard*>())
            rows[card->mapTo(view, QPoint()).y()] << card;
        int pairs = 0;
        for (const QList<MonCard*>& row : rows) {
            if (row.size() < 2)
                continue;
            ++pairs;
            for (const MonCard* card : row)
                QCOMPARE(bottomIn(card, view), bottomIn(row.first(), view));
        }
        QVERIFY(pairs > 0);
        // A card alone in its row stays as high as its content.
        for (const QList<MonCard*>& row : rows) {
            if (row.size() == 1)
                QCOMPARE(row.first()->height(), row.first()->sizeHint().height());
        }
        tel->release(true);
    }

    // Selecting a tab makes its title bold; no tab of the bar moves for it.
    void tabsKeepTheirPlaces_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void tabsKeepTheirPlaces()
    {
        QFETCH(Qt::LayoutDirection, direction);
        Prefs prefs;
        AppState state;
        const auto tel = MonFixture::engine({});
        // A fan control that follows neither the system's sleep nor the app's quit.
        FanControl fans(FanControlOptions { {}, {}, false });
        auto* page = new MonitorView(state, *tel, prefs, fans);
        const auto w = window(page, direction);
        const auto places = [page] {
            QList<QRect> shown;
            for (const MonTabButton* button : page->tabButtons())
                shown << QRect(button->mapTo(page, QPoint()), button->size());
            return shown;
        };
        const QList<QRect> before = places();
        for (MonTabButton* button : page->tabButtons()) {
            button->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QVERIFY(button->selected());
            QCOMPARE(places(), before);
        }
    }

    // In an open junk card, the items' sizes end in the column where the group's size ends,
    // for rows of widgets and painted rows alike.
    void sizesInOneColumn_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void sizesInOneColumn()
    {
        QFETCH(Qt::LayoutDirection, direction);
        JunkHome::build();
        AppState st;
        auto* page = new JunkView(st);
        const auto w = window(page, direction);
        st.scanJunk();
        QTRY_VERIFY_WITH_TIMEOUT(st.junkScanned(), 20000);
        JunkGroupCard* card = page->card(QStringLiteral("caches"));
        QVERIFY(card);
        card->toggleOpen();
        QTRY_VERIFY(!card->rows().isEmpty() && card->rows().first()->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int header = trailingEdge(card->header()->sizeLabel(), card);
        for (const JunkItemRow* row : card->rows())
            QCOMPARE(trailingEdge(row->size(), card), header);

        // The painted rows of a large group: the size's rectangle ends where a row of widgets
        // puts its size label's end.
        const JunkItemRow* row = card->rows().first();
        const QRectF painted = JunkItemDelegate::parts(
            QRectF(0, 0, row->width(), JunkItemDelegate::rowHeight()), 40, direction == Qt::RightToLeft)
                                   .size;
        const double end = direction == Qt::RightToLeft ? painted.left() : painted.right();
        QCOMPARE(row->mapTo(card, QPoint(qRound(end), 0)).x(), header);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(AlignmentTest)
#include "tst_alignment.moc"
