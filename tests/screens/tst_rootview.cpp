#include "tests/support/LiveBlocks.h"
#include "tests/support/LocalProbes.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "monitor/MonitorView.h"
#include "screens/CrossFade.h"
#include "screens/Placeholder.h"
#include "screens/RootView.h"
#include "screens/SectionLook.h"
#include "screens/Sidebar.h"
#include "screens/SidebarItem.h"
#include "screens/junk/JunkView.h"
#include "screens/overview/OverviewView.h"
#include "screens/tools/ToolsView.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <memory>
#include <optional>

Q_DECLARE_METATYPE(std::optional<AppSection>)

namespace {

// The store and its main window, shown.
struct Shown {
    AppState state;
    std::unique_ptr<RootView> view;
    explicit Shown(bool show = true)
        : view(std::make_unique<RootView>(state))
    {
        view->resize(1080, 700);
        if (show) {
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        }
    }
};

// The section a page is for, by the label the sidebar gives it.
QString pageName(const RootView& view)
{
    if (qobject_cast<const OverviewView*>(view.page()))
        return SectionLook::label(AppSection::overview);
    if (qobject_cast<const JunkView*>(view.page()))
        return SectionLook::label(AppSection::junk);
    if (qobject_cast<const MonitorView*>(view.page()))
        return SectionLook::label(AppSection::monitor);
    if (qobject_cast<const ToolsView*>(view.page()))
        return SectionLook::label(AppSection::maintenance);
    const auto* placeholder = qobject_cast<const Placeholder*>(view.page());
    return placeholder ? placeholder->name() : QString();
}

// The position of a layer among the root view's children, back (0) to front.
qsizetype depth(const RootView& view, const QWidget* layer)
{
    return view.children().indexOf(const_cast<QWidget*>(layer));
}

} // namespace

class RootViewTest : public QObject {
    Q_OBJECT

private slots:
    // The monitor page runs the app's own engine.
    void initTestCase() { LocalProbes::keep(); }

    void opensOnTheStoresSection_data()
    {
        QTest::addColumn<std::optional<AppSection>>("section");
        QTest::addColumn<AppSection>("shown");
        QTest::newRow("overview") << std::optional(AppSection::overview) << AppSection::overview;
        QTest::newRow("none") << std::optional<AppSection>() << AppSection::overview;
        QTest::newRow("junk") << std::optional(AppSection::junk) << AppSection::junk;
    }
    void opensOnTheStoresSection()
    {
        QFETCH(std::optional<AppSection>, section);
        QFETCH(AppSection, shown);
        AppState state;
        state.setSection(section);
        RootView view(state);
        QCOMPARE(view.shownSection(), shown);
        QCOMPARE(pageName(view), SectionLook::label(shown));
        for (const SidebarItem* row : view.sidebar()->items())
            QCOMPARE(row->active(), row->section() == shown);
    }

    // Only a change of the section the page shows builds a page; no section reads as the
    // overview, so going from none to the overview changes nothing.
    void aPagePerChange_data()
    {
        QTest::addColumn<std::optional<AppSection>>("from");
        QTest::addColumn<std::optional<AppSection>>("to");
        QTest::addColumn<bool>("rebuilt");
        const auto none = std::optional<AppSection>();
        QTest::newRow("none to overview") << none << std::optional(AppSection::overview) << false;
        QTest::newRow("overview to none") << std::optional(AppSection::overview) << none << false;
        QTest::newRow("same again") << std::optional(AppSection::monitor) << std::optional(AppSection::monitor)
                                    << false;
        QTest::newRow("overview to junk")
            << std::optional(AppSection::overview) << std::optional(AppSection::junk) << true;
        QTest::newRow("none to maintenance") << none << std::optional(AppSection::maintenance) << true;
        QTest::newRow("junk to none") << std::optional(AppSection::junk) << none << true;
    }
    void aPagePerChange()
    {
        QFETCH(std::optional<AppSection>, from);
        QFETCH(std::optional<AppSection>, to);
        QFETCH(bool, rebuilt);
        Shown w;
        w.state.setSection(from);
        QCoreApplication::processEvents();
        QPointer<QWidget> before = w.view->page();
        delete CrossFade::over(w.view->pageHost());

        w.state.setSection(to);
        QCOMPARE(w.view->page() != before, rebuilt);
        QVERIFY(w.view->page()->isVisible());
        QCOMPARE(pageName(*w.view), SectionLook::label(to.value_or(AppSection::overview)));
        QCOMPARE(CrossFade::over(w.view->pageHost()) != nullptr, rebuilt);
        if (rebuilt) {
            // The old page leaves the screen at once and is gone after the switch.
            QVERIFY(!before || !before->isVisible());
            QTRY_VERIFY(!before);
        }
    }

    // Leaving a page and coming back builds it anew.
    void comingBackBuildsAnew()
    {
        Shown w;
        QPointer<QWidget> first = w.view->page();
        w.state.setSection(AppSection::large);
        w.state.setSection(AppSection::overview);
        QVERIFY(w.view->page() != first);
        QTRY_VERIFY(!first);
        QCOMPARE(pageName(*w.view), SectionLook::label(AppSection::overview));
    }

    // The fade shows a picture of the old page over the new one; no live page wears an effect.
    void crossFadeFadesAPicture()
    {
        Shown w;
        w.state.setSection(AppSection::startup);
        CrossFade* fade = CrossFade::over(w.view->pageHost());
        QVERIFY(fade);
        QCOMPARE(fade->geometry(), w.view->pageHost()->rect());
        QCOMPARE(fade->opacity(), 1.0);
        QVERIFY(!w.view->page()->graphicsEffect());
        // A switch during a fade replaces it.
        w.state.setSection(AppSection::junk);
        QCOMPARE(w.view->pageHost()->findChildren<CrossFade*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!CrossFade::over(w.view->pageHost()), 2000);
    }

    // A page switch while the window is closed has no picture to fade.
    void noFadeOffScreen()
    {
        Shown w(false);
        w.state.setSection(AppSection::junk);
        QVERIFY(!CrossFade::over(w.view->pageHost()));
        QCOMPARE(pageName(*w.view), SectionLook::label(AppSection::junk));
    }

    void celebrationAboveBusyOverlay()
    {
        Shown w;
        QVERIFY(!w.view->busyOverlay());
        const QString doomed = TestEnv::writeFile(TestEnv::home() + QStringLiteral("/doomed.bin"), "x");
        w.state.perform({ { doomed, true, 1 } }, {});
        QVERIFY(w.state.busy()); // until the result comes back to this thread
        QVERIFY(w.view->busyOverlay() && w.view->busyOverlay()->isVisible());
        QCOMPARE(w.view->busyOverlay()->geometry(), w.view->rect());
        // It fades in: a picture of the window without it fades out above it.
        QVERIFY(CrossFade::over(w.view.get()));
        QVERIFY(depth(*w.view, CrossFade::over(w.view.get())) > depth(*w.view, w.view->busyOverlay()));
        QVERIFY(depth(*w.view, w.view->busyOverlay()) > depth(*w.view, w.view->sidebar()->parentWidget()));

        w.state.setCelebrate(AppState::Celebration { 2000, 3000 });
        QVERIFY(w.view->celebration());
        QVERIFY(depth(*w.view, w.view->celebration()) > depth(*w.view, w.view->busyOverlay()));
        QTRY_VERIFY(!w.state.busy());
        QTRY_VERIFY(!w.view->busyOverlay());
        QVERIFY(w.view->celebration());

        // Published again with the same value, the celebration stays as it is.
        const QPointer<QWidget> shown = w.view->celebration();
        w.state.setCelebrate(w.state.celebrate());
        QCOMPARE(w.view->celebration(), shown.data());
        QTRY_VERIFY(!CrossFade::over(w.view.get()));
        w.state.setCelebrate(std::nullopt);
        QVERIFY(CrossFade::over(w.view.get())); // it fades out
        QTRY_VERIFY(!shown);
        QTRY_VERIFY(!CrossFade::over(w.view.get()));
    }

    // A fade's picture of the window or of the old page is let go of with the fade: an open
    // window holds no window-sized picture for a change that is over.
    void noPictureOutlivesItsFade_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another page") << QStringLiteral("page");
        QTest::newRow("a celebration coming and going") << QStringLiteral("celebration");
    }
    void noPictureOutlivesItsFade()
    {
        QFETCH(QString, change);
        if (!LiveBlocks::available())
            QSKIP("blocks are counted through the address sanitizer");
        Shown w;
        QTRY_VERIFY(!CrossFade::over(w.view.get()) && !CrossFade::over(w.view->pageHost()));
        QCoreApplication::processEvents();
        const QSize pixels = w.view->size() * w.view->devicePixelRatio();
        LiveBlocks::watch(size_t(pixels.width()) * size_t(pixels.height()) * 4 / 2);
        if (change == QLatin1String("page")) {
            w.state.setSection(AppSection::maintenance);
            QVERIFY(CrossFade::over(w.view->pageHost()));
        } else {
            w.state.setCelebrate(AppState::Celebration { 2000, 3000 });
            QVERIFY(CrossFade::over(w.view.get()));
            QTRY_VERIFY(!CrossFade::over(w.view.get()));
            w.state.setCelebrate(std::nullopt);
            QVERIFY(CrossFade::over(w.view.get()));
        }
        QTRY_VERIFY(!CrossFade::over(w.view.get()) && !CrossFade::over(w.view->pageHost()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const int kept = LiveBlocks::count();
        LiveBlocks::watch(0);
        QCOMPARE(kept, 0);
    }

    // Every way of dismissing the alert clears the message; a later message shows again.
    void alertDismissals_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << QStringLiteral("ok");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("window closed") << QStringLiteral("close");
    }
    void alertDismissals()
    {
        QFETCH(QString, how);
        Shown w;
        w.state.setMessage(QStringLiteral("Feito."));
        QMessageBox* alert = w.view->alert();
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        QCOMPARE(alert->windowTitle(), QStringLiteral("Halcyra"));
        QCOMPARE(alert->buttons().size(), 1);
        QCOMPARE(alert->buttons().first()->text(), QStringLiteral("OK"));
        QPointer<QMessageBox> gone = alert;
        if (how == QLatin1String("ok"))
            QTest::mouseClick(alert->buttons().first(), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(alert, Qt::Key_Escape);
        else
            alert->close();
        QCOMPARE(w.state.message(), std::nullopt);
        QTRY_VERIFY(!gone);
        QVERIFY(!w.view->alert());

        w.state.setMessage(QStringLiteral("De novo."));
        QVERIFY(w.view->alert());
        QCOMPARE(w.view->alert()->text(), QStringLiteral("De novo."));
    }

    void alertShowsTextLiterally()
    {
        Shown w;
        const QString text = QStringLiteral("<b>x</b> & y");
        w.state.setMessage(text);
        QVERIFY(w.view->alert());
        QCOMPARE(w.view->alert()->textFormat(), Qt::PlainText);
        QCOMPARE(w.view->alert()->text(), text);
    }

    // A message longer than a screen (a command's whole output) shows its beginning in an alert
    // that stays within the screen, and all of it, as plain text, in the alert's details.
    void longMessageStaysWithinTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QString lines;
        for (int i = 0; i < 3000; ++i)
            lines += QStringLiteral("line %1 <b>of</b> the output\n").arg(i);
        QTest::newRow("thousands of lines") << lines << true;
        QTest::newRow("one endless line") << QString(40000, u'x') << true;
        QTest::newRow("twelve short lines") << QStringLiteral("a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl") << false;
    }
    void longMessageStaysWithinTheScreen()
    {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        Shown w;
        w.state.setMessage(QStringLiteral("Curta."));
        QMessageBox* alert = w.view->alert();
        QVERIFY(alert);
        w.state.setMessage(text);
        QCOMPARE(w.view->alert(), alert);
        QVERIFY(QTest::qWaitForWindowExposed(alert));
        QCOMPARE(alert->textFormat(), Qt::PlainText);
        QCOMPARE(alert->detailedText(), cut ? text : QString());
        QCOMPARE(alert->text() == text, !cut);
        if (cut) {
            QVERIFY(alert->text().endsWith(QStringLiteral("…")));
            QVERIFY(text.startsWith(alert->text().chopped(1)));
        }
        const QRect screen = alert->screen()->availableGeometry();
        QVERIFY2(alert->height() <= screen.height(), qPrintable(QString::number(alert->height())));
        QVERIFY2(alert->width() <= screen.width(), qPrintable(QString::number(alert->width())));
    }

    // The alert follows the message: a new text replaces the shown one, no message closes it.
    void alertFollowsTheMessage()
    {
        Shown w;
        w.state.setMessage(QStringLiteral("Um."));
        QMessageBox* alert = w.view->alert();
        w.state.setMessage(QStringLiteral("Dois."));
        QCOMPARE(w.view->alert(), alert);
        QCOMPARE(alert->text(), QStringLiteral("Dois."));
        QPointer<QMessageBox> gone = alert;
        w.state.setMessage(std::nullopt);
        QTRY_VERIFY(!gone);
        QCOMPARE(w.state.message(), std::nullopt);
    }

    // A message set while the window is closed shows once it opens.
    void messageWaitsForTheWindow()
    {
        Shown w(false);
        w.state.setMessage(QStringLiteral("Esperando."));
        QVERIFY(!w.view->alert());
        w.view->show();
        QTRY_VERIFY(w.view->alert());
        QCOMPARE(w.view->alert()->text(), QStringLiteral("Esperando."));
    }

    // Coming back to the app re-reads Full Disk Access (on Linux the host reports it granted).
    void activationRereadsFullDiskAccess()
    {
        Shown w;
        const bool granted = FS::hasFullDiskAccess();
        w.state.setFda(!granted);
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(w.state.fda(), !granted);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(w.state.fda(), granted);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(RootViewTest)
#include "tst_rootview.moc"
