// What painting a long list costs in memory: a junk group of 20,000 items opened in the real junk
// page, in a window of 1080 x 700, faded in and scrolled through, may not make any buffer larger
// than twice the window's pixels. Every allocation of the process is watched through the address
// sanitizer's hooks while the window paints; a drawing cache sized to the whole card (hundreds of
// thousands of points tall) shows as one of gigabytes.
#include "tests/support/ManyJunkItems.h"
#include "tests/support/SanitizerHooks.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/JunkGroup.h"
#include "screens/junk/JunkGroupCard.h"
#include "screens/junk/JunkGroupHeader.h"
#include "screens/junk/JunkView.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <atomic>
#include <memory>

#include <cstddef>

namespace {

const QSize windowSize(1080, 700);
constexpr int items = 20000;

// The largest single allocation made while `watching` holds; any thread.
std::atomic<bool> watching { false };
std::atomic<size_t> largest { 0 };

[[maybe_unused]] void allocated(const volatile void*, size_t size)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) { }
}

[[maybe_unused]] void freed(const volatile void*) { }

// An application that watches allocations only while a window paints (an update request that
// repaints what is dirty, or a widget's paint event), not while the page builds its rows.
class PaintWatch : public QApplication {
public:
    using QApplication::QApplication;
    bool enabled = false;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const bool paint = enabled && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint);
        const bool outer = paint && !watching.exchange(true);
        const bool done = QApplication::notify(receiver, event);
        if (outer)
            watching = false;
        return done;
    }
};

} // namespace

class PaintMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
#if defined(HALCYRA_ALLOCATION_HOOKS)
        QVERIFY(__sanitizer_install_malloc_and_free_hooks(allocated, freed) != 0);
#else
        QSKIP("allocations are watched through the address sanitizer's hooks");
#endif
    }

    // Opened with a tap on its header, faded in, then scrolled down with the wheel, a screen at
    // a time, by the page that holds it.
    void aLongJunkCardPaintsWithinTheWindow()
    {
        AppState st;
        st.setJunkGroups({ ManyJunkItems::group(QStringLiteral("dotcache"), items) });
        st.setJunkScanned(true);
        JunkView page(st);
        page.resize(windowSize);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        JunkGroupCard* card = page.card(QStringLiteral("dotcache"));
        QVERIFY(card);

        auto* app = static_cast<PaintWatch*>(qApp);
        largest = 0;
        app->enabled = true;
        JunkGroupHeader* header = card->header();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, header->height() / 2));
        QVERIFY(card->open());
        QTRY_VERIFY_WITH_TIMEOUT(card->body() && !card->body()->graphicsEffect(), 20000);
        page.repaint();
        QTRY_VERIFY(card->height() > items * 10);

        QScrollBar* bar = page.scroll()->verticalScrollBar();
        QWidget* viewport = page.scroll()->viewport();
        for (int turn = 0; turn < 8; ++turn) {
            const int before = bar->value();
            const QPointF over(viewport->width() / 2.0, viewport->height() / 2.0);
            // Three notches at a time, as a brisk turn of the wheel sends them.
            QWheelEvent wheel(over, viewport->mapToGlobal(over), QPoint(), QPoint(0, -360), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            QVERIFY(bar->value() > before);
            QApplication::processEvents();
        }
        bar->setValue(bar->maximum() / 2);
        page.repaint();
        app->enabled = false;

        const size_t limit = size_t(2) * size_t(windowSize.width()) * size_t(windowSize.height()) * 4;
        QVERIFY2(largest <= limit,
            qPrintable(QStringLiteral("a buffer of %1 MiB while painting (limit %2 MiB)")
                           .arg(double(largest) / (1 << 20), 0, 'f', 1)
                           .arg(double(limit) / (1 << 20), 0, 'f', 1)));
    }
};

HALCYRA_TEST_MAIN_IMPL(PaintWatch, PaintMemoryTest)
#include "tst_paintmemory.moc"
