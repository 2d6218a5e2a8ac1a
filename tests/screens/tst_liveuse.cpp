/*
 * Checks that LiveUse runs its start action when the widget it watches becomes visible on an
 * exposed window, and its stop action when that ends. The cases are showing and hiding the window
 * or the widget itself, minimising and restoring, deleting while shown, and building one for a
 * widget already on screen. Each test counts calls through a Counted that the start and stop
 * lambdas increment by reference, so a Counted must outlive every LiveUse built on it. Window
 * builds an unshown top-level holding a LiveView, so each test decides when exposure happens.
 */
#include "tests/support/TestEnv.h"

#include "design/dress/LiveUse.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

namespace {

// A view that counts the starts and stops of what it keeps live.
struct Counted {
    int starts = 0;
    int stops = 0;
};

class LiveView : public QWidget {
public:
    // The lambdas capture counts by reference, so the Counted passed in must outlive this view and
    // its LiveUse.
    LiveView(Counted& counts, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_use(
              this, [&counts] { ++counts.starts; }, [&counts] { ++counts.stops; })
    { }
    const LiveUse& use() const { return m_use; }

private:
    // A member built with this view as its widget, so it is destroyed with the view;
    // destroyedWhileShownStopsOnce relies on that for its single stop.
    LiveUse m_use;
};

// A window holding a live view; not shown yet.
struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    LiveView* view = nullptr;
    explicit Window(Counted& counts)
    {
        window->resize(200, 100);
        auto* layout = new QVBoxLayout(window.get());
        // Parented to window, so resetting the unique_ptr also deletes the view, which is how
        // showAndHidePair gets its third stop.
        view = new LiveView(counts, window.get());
        layout->addWidget(view);
    }
};

} // namespace

class LiveUseTest : public QObject {
    Q_OBJECT

private slots:
    void showAndHidePair()
    {
        Counted counts;
        Window w(counts);
        QCOMPARE(counts.starts, 0);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        // The start comes only once the window is exposed, not at show().
        QCOMPARE(counts.starts, 1);
        QVERIFY(w.view->use().active());
        w.window->hide();
        QCOMPARE(counts.stops, 1);
        w.window->show();
        QCOMPARE(counts.starts, 2);
        // Hiding the view alone, with its window still shown, counts as a stop.
        w.view->hide();
        QCOMPARE(counts.stops, 2);
        w.view->show();
        QCOMPARE(counts.starts, 3);
        w.window.reset();
        QCOMPARE(counts.stops, 3);
    }

    // Nobody sees a minimised window: what it keeps live stops, and starts again when the
    // window comes back.
    void minimisingStopsAndRestoringStartsAgain()
    {
        Counted counts;
        Window w(counts);
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.window->showMinimized();
        QTRY_VERIFY(w.window->isMinimized());
        QCOMPARE(counts.stops, 1);
        QVERIFY(!w.view->use().active());
        w.window->showNormal();
        QTRY_VERIFY(!w.window->isMinimized());
        QTRY_COMPARE(counts.starts, 2);
        QVERIFY(w.view->use().active());
        w.window->close();
        QCOMPARE(counts.stops, 2);
    }

    // A window shown but not yet exposed shows nothing yet.
    void startsOnceTheWindowIsExposed()
    {
        Counted counts;
        Window w(counts);
        w.window->show();
        // A window may already be exposed when show() returns, so the expected count is whatever
        // isExposed reports at that moment: 0 or 1.
        QCOMPARE(counts.starts, int(w.window->windowHandle()->isExposed()));
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        QCOMPARE(counts.starts, 1);
    }

    void destroyedWhileShownStopsOnce()
    {
        Counted counts;
        {
            Window w(counts);
            w.window->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
            // Deleting the view while shown stops once; destroying w at the end of the block must
            // add no second stop.
            delete w.view;
            QCOMPARE(counts.stops, 1);
        }
        QCOMPARE(counts.starts, 1);
        QCOMPARE(counts.stops, 1);
    }

    void neverShownNeverStarts()
    {
        Counted counts;
        {
            Window w(counts);
        }
        QCOMPARE(counts.starts, 0);
        QCOMPARE(counts.stops, 0);
    }

    void madeOnScreenStartsAtOnce()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Counted counts;
        {
            auto* view = new QWidget(&window);
            view->show();
            // Built after view is on an exposed window, so the constructor starts at once; leaving
            // the block destroys it, which stops it.
            LiveUse use(
                view, [&counts] { ++counts.starts; }, [&counts] { ++counts.stops; });
            QCOMPARE(counts.starts, 1);
        }
        QCOMPARE(counts.stops, 1);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(LiveUseTest)
#include "tst_liveuse.moc"
