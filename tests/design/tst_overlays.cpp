/*
 * Tests the busy overlay, the celebration view, the rolling number and the access banner with Qt
 * Test. The Window fixture gives a shown, active window with a button and a Ctrl+K shortcut, and
 * their counters reveal which input got through; the busy-overlay test sends real window events
 * through it before and after the cover appears. The celebration and rolling-number tests freeze
 * the shared AnimationClock at t0 so frames can be sampled at chosen offsets from it. cleanup
 * releases that clock after every test function, so a frozen time never leaks into the next test.
 */
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/RollingNumber.h"
#include "design/components/StyledButton.h"
#include "design/dress/Appear.h"
#include "design/motion/AnimationClock.h"
#include "design/overlays/BusyOverlay.h"
#include "design/overlays/CelebrationView.h"
#include "design/overlays/FDABanner.h"
#include "design/visuals/Nebula.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

namespace {

// The fixed moment the shared clock is frozen at; samples are taken at offsets from it, such as t0
// + 0.2 or t0 + 3.5.
constexpr double t0 = 787000005.3;
// A decimal megabyte, so 3400 * mb is 3,400,000,000 bytes; as a qint64 the products stay clear of
// int overflow.
constexpr qint64 mb = 1'000'000;

// A real window on the offscreen screen, its input sent to the window as the system would,
// so that it goes to whatever lies on top at a point, and to the focused widget.
struct Window {
    QWidget widget;
    QPushButton* button;
    int clicks = 0;
    int shortcuts = 0;

    // The button is a child of the widget, so it dies with it; its geometry puts its centre at
    // (100, 60), the point clicked later.
    Window()
        : button(new QPushButton(QStringLiteral("Limpar"), &widget))
    {
        button->setGeometry(40, 40, 120, 40);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // The shortcut belongs to the widget, so it fires only while that window is active, which
        // is why the constructor activates it.
        auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+K")), &widget);
        QObject::connect(shortcut, &QShortcut::activated, [this] { ++shortcuts; });
        widget.resize(600, 400);
        widget.show();
        widget.activateWindow();
    }
};

} // namespace

class OverlaysTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function; it undoes the freeze set by the celebration and
    // rolling-number tests.
    void cleanup() { AnimationClock::shared().release(); }

    void busyOverlayTakesTheInput()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
        QVERIFY(QTest::qWaitForWindowActive(&w.widget));
        w.button->setFocus();
        // Same point in window coordinates, because the button's parent is the top-level widget.
        const QPoint onButton = w.button->geometry().center();
        // Without the cover, the button and the shortcut answer.
        QTest::mouseClick(w.widget.windowHandle(), Qt::LeftButton, {}, onButton);
        // Space on the focused button clicks it, so the mouse click and this key make the two
        // clicks counted below.
        QTest::keyClick(w.widget.windowHandle(), Qt::Key_Space);
        QTest::keyClick(w.widget.windowHandle(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(w.clicks, 2);
        QCOMPARE(w.shortcuts, 1);

        // Owned by the window widget, so it is deleted along with w.
        auto* overlay = new BusyOverlay(&w.widget);
        overlay->show();
        // Covering the whole window, it lies on top at onButton, so the click below reaches the
        // overlay and not the button.
        QCOMPARE(overlay->geometry(), w.widget.rect());
        QVERIFY(overlay->hasFocus());
        QTest::mouseClick(w.widget.windowHandle(), Qt::LeftButton, {}, onButton);
        QTest::keyClick(w.widget.windowHandle(), Qt::Key_Space);
        // Tab followed by Space checks that focus can't be moved off the cover back to the button.
        QTest::keyClick(w.widget.windowHandle(), Qt::Key_Tab);
        QTest::keyClick(w.widget.windowHandle(), Qt::Key_Space);
        QTest::keyClick(w.widget.windowHandle(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(w.clicks, 2);
        QCOMPARE(w.shortcuts, 1);
        // It follows the window's size, and gives the focus back when it goes.
        w.widget.resize(700, 500);
        QCOMPARE(overlay->geometry(), w.widget.rect());
        overlay->hide();
        // Hiding the cover must hand focus back, or the Space below would click nothing and clicks
        // would stay 2.
        QVERIFY(w.button->hasFocus());
        QTest::keyClick(w.widget.windowHandle(), Qt::Key_Space);
        QCOMPARE(w.clicks, 3);
    }

    void celebrationTimings()
    {
        // Hidden before the spring starts, fully shown once it settles; the nebula full for
        // 0.3 s, thinning over the next 2.8 s, gone after 3.1 s.
        QCOMPARE(CelebrationView::stage(0).show, 0.0);
        QCOMPARE(CelebrationView::columnOpacity(CelebrationView::stage(0).show), 0.0);
        QCOMPARE(CelebrationView::emblemScale(0), 0.4);
        // stage(settled) must come within 0.001 of 1, which ties the view's show curve to this
        // spring's settling time.
        const double settled = Spring(0.55, 0.7).settlingTime();
        QVERIFY(settled > 0.5 && settled < 2);
        QVERIFY(std::abs(CelebrationView::stage(settled).show - 1) <= 0.001);
        QVERIFY(CelebrationView::stage(0.3).show > 1); // the spring overshoots a little
        QCOMPARE(CelebrationView::stage(0.3).fog, 1.0);
        // 1.7 s is 1.4 s into the 2.8 s thinning, its midpoint, so the fog should sit near 0.5.
        QVERIFY(CelebrationView::stage(1.7).fog < 0.6 && CelebrationView::stage(1.7).fog > 0.4);
        QCOMPARE(CelebrationView::stage(3.1).fog, 0.0);
        QCOMPARE(CelebrationView::stage(10).fog, 0.0);
    }

    void celebrationTexts_data()
    {
        QTest::addColumn<qint64>("freed");
        QTest::addColumn<qint64>("trashed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("hint");
        // Three cases: only trashed puts the trash in the amount and asks to empty it; both puts
        // the freed bytes in the amount and the trash in the hint; only freed has no hint.
        QTest::newRow("uninstall: only trashed") << qint64(0) << 820 * mb << LF("%@ na Lixeira", Fmt::bytes(820 * mb))
                                                 << L("Esvazie a Lixeira para liberar esse espaço no disco.");
        QTest::newRow("junk: freed and trashed")
            << 3400 * mb << 1200 * mb << LF("%@ liberados", Fmt::bytes(3400 * mb))
            << LF("+ %@ na Lixeira. Esvazie a Lixeira para liberar esse espaço.", Fmt::bytes(1200 * mb));
        QTest::newRow("only freed") << 512 * mb << qint64(0) << LF("%@ liberados", Fmt::bytes(512 * mb)) << QString();
    }
    void celebrationTexts()
    {
        QFETCH(qint64, freed);
        QFETCH(qint64, trashed);
        QFETCH(QString, amount);
        QFETCH(QString, hint);
        // Feeding the target as the value gives the text of the roll's last frame.
        QCOMPARE(CelebrationView::amountText(freed, double(CelebrationView::target(freed, trashed))), amount);
        QCOMPARE(CelebrationView::hintText(freed, trashed), hint);
        const auto hints = [&](const CelebrationView& view) {
            QStringList texts;
            for (const QLabel* label : view.findChildren<QLabel*>())
                texts << label->text();
            return texts;
        };
        CelebrationView view(freed, trashed, [] {});
        // For the empty hint this demands that no label holds an empty text.
        QCOMPARE(hints(view).contains(hint), !hint.isEmpty());
    }

    void celebrationRollsFromZero()
    {
        AnimationClock::shared().freeze(t0);
        int dismissed = 0;
        CelebrationView view(3400 * mb, 1200 * mb, [&] { ++dismissed; });
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(900, 600);
        view.show();
        // The first frame shows a formatted 0, always of whole bytes.
        RollingNumber::Roll roll = view.amount()->rollAt(t0);
        QCOMPARE(roll.progress, 0.0);
        QCOMPARE(roll.from, LF("%@ liberados", Fmt::bytes(0)));
        QCOMPARE(roll.to, LF("%@ liberados", Fmt::bytes(3400 * mb)));
        QVERIFY(roll.rising);
        // A fractional value is cut to whole bytes, not rounded: 1999.9 shows as 1999.
        QCOMPARE(CelebrationView::amountText(1, 1999.9), LF("%@ liberados", Fmt::bytes(1999)));
        // Still at 0 after 0.2 s: the roll waits before it starts, then passes the halfway point
        // by 1 s and ends by 1.8 s.
        QCOMPARE(view.amount()->rollAt(t0 + 0.2).progress, 0.0);
        const double half = view.amount()->rollAt(t0 + 1).progress;
        QVERIFY(half > 0.5 && half < 1);
        QCOMPARE(view.amount()->rollAt(t0 + 1.8).progress, 1.0);
        // Frames apply the stage: hidden and thick at first, then in place and clear.
        QCOMPARE(view.nebula()->density(), 1.0);
        QVERIFY(view.column()->graphicsEffect()->isEnabled());
        // 3.5 s is past the 3.1 s at which the fog ends; QTRY lets the clock's frames apply the
        // new stage.
        AnimationClock::shared().freeze(t0 + 3.5);
        QTRY_COMPARE(view.nebula()->density(), 0.0);
        QVERIFY(!view.column()->graphicsEffect()->isEnabled());
        QVERIFY(std::abs(view.column()->geometry().center().y() - view.rect().center().y()) <= 1);
        QVERIFY(std::abs(view.column()->geometry().center().x() - view.rect().center().x()) <= 1);
        // Once everything has settled the view stops ticking.
        QTRY_VERIFY(!view.ticking());
        // Its button closes it.
        StyledButton* done = view.findChild<StyledButton*>();
        QVERIFY(done);
        QCOMPARE(done->text(), L("Concluir"));
        done->click();
        QCOMPARE(dismissed, 1);
    }

    void rollingNumber()
    {
        AnimationClock::shared().freeze(t0);
        // The formatter cuts the double to whole bytes, so values within one byte give the same
        // text.
        RollingNumber n([](double v) { return Fmt::bytes(qint64(v)); }, QFont(), Qt::white);
        n.setValue(5000);
        QCOMPARE(n.text(), Fmt::bytes(5000));
        // setValue jumps straight to the value, so there is no roll in progress.
        QCOMPARE(n.rollAt(t0).progress, 1.0);
        n.rollTo(2000, 0.5, Ease::inOut);
        RollingNumber::Roll roll = n.rollAt(t0 + 0.25);
        QCOMPARE(roll.from, Fmt::bytes(5000));
        QCOMPARE(roll.to, Fmt::bytes(2000));
        QVERIFY(!roll.rising);
        // At 0.25 s of a 0.5 s in-out roll the eased progress is half.
        QVERIFY(std::abs(roll.progress - 0.5) < 1e-6);
        // A new value during a roll starts from where the last one was going.
        n.rollTo(9000, 0.5, Ease::out, t0 + 0.25);
        roll = n.rollAt(t0 + 0.25);
        QCOMPARE(roll.from, Fmt::bytes(2000));
        QCOMPARE(roll.progress, 0.0);
        QVERIFY(roll.rising);
        // The same text rolls nothing.
        n.rollTo(9000.4, 0.5);
        QCOMPARE(n.rollAt(t0).progress, 1.0);
    }

    void bannerFollowsAccess()
    {
        AppState st;
        // Access missing, so the banner is expected on show.
        st.setFda(false);
        QWidget page;
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(900, 300);
        auto* column = new QVBoxLayout(&page);
        // No constraint, so the layout never resizes the page to its own hint.
        column->setSizeConstraint(QLayout::SetNoConstraint);
        column->setSpacing(0);
        column->addWidget(new QLabel(QStringLiteral("header"), &page));
        auto* banner = new FDABanner(st, &page);
        column->addWidget(banner);
        page.show();
        QVERIFY(banner->isVisible());
        QStringList titles;
        for (const StyledButton* b : banner->findChildren<StyledButton*>())
            titles << b->text();
        QCOMPARE(titles, QStringList({ L("Abrir Ajustes"), L("Já ativei") }));
        // With spacing 0 the column's height is the header's plus the banner's, so it is larger
        // than the banner alone.
        const int withBanner = column->sizeHint().height();
        QVERIFY(withBanner > banner->sizeHint().height());
        // Granted: gone, and no room kept for it; withdrawn: back.
        st.setFda(true);
        QVERIFY(!banner->isVisible());
        // A hidden banner keeps no room: the column shrinks by exactly the banner's hint.
        QCOMPARE(column->sizeHint().height(), withBanner - banner->sizeHint().height());
        st.setFda(false);
        QVERIFY(banner->isVisible());
        // A banner made on its own never opens a window, and takes the store's figure when
        // it is placed.
        st.setFda(true);
        // Made without a parent while access is granted; clearing access must not show it as a
        // window of its own.
        auto* loose = new FDABanner(st);
        st.setFda(false);
        QVERIFY(!loose->isVisible());
        st.setFda(true);
        // Placed while access is granted, it stays hidden until access is withdrawn again.
        column->addWidget(loose);
        QVERIFY(loose->isHidden());
        st.setFda(false);
        QVERIFY(loose->isVisible());
    }
};

HALCYRA_TEST_MAIN_WIDGETS(OverlaysTest)
#include "tst_overlays.moc"
