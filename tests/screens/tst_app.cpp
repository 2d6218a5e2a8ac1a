/*
 * Qt Test cases for App, its main and settings windows, its tray host and panel, the panel
 * placement rule and the Dialogs confirmations. Cases that end with a quit post the key press or
 * menu trigger through a zero timer, then enter the event loop with runFor, so the quit happens
 * inside that loop and its exit code becomes the result. A result of 0 means the app quit itself,
 * and -1 means the limit passed first. The first case has to run before any other case turns the
 * event loop, because App::startBlockRuns counts across the whole process. Each case that opens
 * the panel first points both ping targets and the public-IP address at 127.0.0.1.
 */
#include "tests/support/TestEnv.h"

#include "core/Defaults.h"
#include "core/L.h"
#include "design/components/StyledButton.h"
#include "design/overlays/Dialogs.h"
#include "monitor/MenuBarPanel.h"
#include "monitor/PanelFooter.h"
#include "platform/Trash.h"
#include "screens/App.h"
#include "screens/RootView.h"
#include "screens/TrayHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// Runs the event loop until the app quits (returns its exit code) or `limit` passes (-1).
int runFor(int limit)
{
    // The fallback exit uses -1, so a case expecting 0 fails instead of hanging when the app never
    // quits, and a case expecting the app to stay alive, such as withATray's runFor(300), can
    // assert -1.
    QTimer::singleShot(limit, qApp, [] { QCoreApplication::exit(-1); });
    // exec returns whatever code the first exit or quit call passes, whether that comes from the
    // app or from the timer above.
    return QApplication::exec();
}

// The message box on screen, if any.
QMessageBox* openBox()
{
    // The test holds no pointer to a box the panel raises, so it searches the top-level widgets.
    // Only a visible box counts, so a box that is closed but not yet deleted is skipped.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    }
    return nullptr;
}

} // namespace

class AppTest : public QObject {
    Q_OBJECT

private slots:
    // First of all: nothing else may have turned the event loop yet.
    void startBlockRunsOncePerProcess()
    {
        // Zero on entry holds only if no earlier App turned the event loop in this process.
        QCOMPARE(App::startBlockRuns(), 0);
        {
            App first(false);
            App second(false);
            QCOMPARE(App::startBlockRuns(), 0); // queued, not run
            // QTRY spins the event loop. A count of exactly 1 after two App objects shows that the
            // queued block ran once, not once per App.
            QTRY_COMPARE(App::startBlockRuns(), 1);
        }
        // Both earlier Apps are destroyed by now. A third App plus 50 ms of events still leaves
        // the count at 1, so the limit is per process.
        App third(false);
        QTest::qWait(50);
        QCOMPARE(App::startBlockRuns(), 1);
    }

    void openMainMakesOrRaises()
    {
        App app(false);
        // No main window exists until openMain creates one.
        QVERIFY(!app.mainWindow());
        app.openMain();
        RootView* window = app.mainWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Halcyra"));
        // Because of WA_DeleteOnClose, closing the window destroys it, and later cases read a null
        // mainWindow() after a close.
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(window->minimumSize(), QSize(App::minimumWidth, App::minimumHeight));
        QVERIFY(window->width() >= App::minimumWidth && window->height() >= App::minimumHeight);
        // Compared by address: the window works on the app's own state object, not a copy of it.
        QCOMPARE(&window->state(), &app.state());

        window->showMinimized();
        QTRY_VERIFY(window->isMinimized());
        // A second openMain on a minimized window hands back the same pointer and restores the
        // window instead of making a new one.
        app.openMain();
        QCOMPARE(app.mainWindow(), window);
        QTRY_VERIFY(!window->isMinimized());
    }

    void oneSettingsWindow()
    {
        App app(false);
        app.openSettings();
        QWidget* settings = app.settingsWindow();
        QVERIFY(settings && settings->isVisible());
        app.openSettings();
        QCOMPARE(app.settingsWindow(), settings);
        // The QPointer turns null once the closed settings window is deleted, and the next
        // openSettings then builds a fresh window.
        QPointer<QWidget> closed = settings;
        settings->close();
        QTRY_VERIFY(!closed);
        app.openSettings();
        QVERIFY(app.settingsWindow());
    }

    // Ctrl+, opens the settings from the main window; Ctrl+Q quits.
    void shortcuts()
    {
        App app(false);
        app.openMain();
        // Key clicks reach the widget's window only when it is active, so each press waits for
        // activation first.
        QVERIFY(QTest::qWaitForWindowActive(app.mainWindow()));
        QTest::keyClick(app.mainWindow(), Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(app.settingsWindow());
        // Opening the settings window took activation, so the main window is made active again
        // before Ctrl+Q.
        app.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app.mainWindow()));
        // Sending the key from a zero timer delivers it inside runFor's exec, where the quit can
        // end the loop with 0.
        QTimer::singleShot(
            0, app.mainWindow(), [&app] { QTest::keyClick(app.mainWindow(), Qt::Key_Q, Qt::ControlModifier); });
        QCOMPARE(runFor(5000), 0);
    }

    // The settings window closes with the platform's close keys and with Escape; Ctrl+Q quits
    // from it as from the main window.
    void settingsKeys_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        // QKeySequence::Close binds to different keys on different platforms, so the rows come
        // from that list and are named by each sequence's text.
        for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Close))
            QTest::newRow(qPrintable(keys.toString())) << keys;
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
    }
    void settingsKeys()
    {
        QFETCH(QKeySequence, keys);
        App app(false);
        app.openSettings();
        const QPointer<QWidget> settings = app.settingsWindow();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QTest::keySequence(settings, keys);
        // QTRY waits for the window to be deleted, not just hidden.
        QTRY_VERIFY(!settings);
    }

    // Ctrl+Q quits from the settings window and from the open menu-bar panel, which takes the
    // keys while it shows.
    void quitKey_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("settings") << QStringLiteral("settings");
        QTest::newRow("open panel") << QStringLiteral("panel");
    }
    void quitKey()
    {
        QFETCH(QString, window);
        const bool panel = window == QLatin1String("panel");
        // Only the panel row builds the App with a tray, since the panel belongs to the tray host.
        App app(panel);
        QWidget* target = nullptr;
        if (panel) {
            // The open panel takes live readings; their probes stay on this machine.
            const auto settings = Defaults::standard();
            settings->setValue(QStringLiteral("pingTarget1"), QStringLiteral("127.0.0.1"));
            settings->setValue(QStringLiteral("pingTarget2"), QStringLiteral("127.0.0.1"));
            settings->setValue(QStringLiteral("publicIPURL"), QStringLiteral("http://127.0.0.1:9/ip"));
            app.tray()->togglePanel();
            target = app.tray()->popup();
            QVERIFY(QTest::qWaitForWindowExposed(target));
            // The panel opens as the active popup, and a Qt popup takes all key input while shown,
            // so Ctrl+Q has to be handled by the panel itself.
            QCOMPARE(QApplication::activePopupWidget(), target);
        } else {
            app.openSettings();
            target = app.settingsWindow();
            QVERIFY(QTest::qWaitForWindowActive(target));
        }
        QTimer::singleShot(0, target, [target] { QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier); });
        QCOMPARE(runFor(5000), 0);
    }

    // Without a tray, closing the main window ends the app.
    void closingWithoutATrayQuits()
    {
        App app(false);
        QVERIFY(!app.tray());
        app.openMain();
        QVERIFY(QTest::qWaitForWindowExposed(app.mainWindow()));
        QTimer::singleShot(0, app.mainWindow(), [&app] { app.mainWindow()->close(); });
        // With no tray, closing the last window ends exec with code 0 well before the 5000 ms
        // limit.
        QCOMPARE(runFor(5000), 0);
        QVERIFY(!app.mainWindow());
    }

    // With a tray, closing the main window keeps the app; its menu quits, opens the window
    // and the settings; the panel opens the window.
    void withATray()
    {
        App app(true);
        TrayHost* tray = app.tray();
        QVERIFY(tray);
        // The tray icon is a mask icon.
        QVERIFY(tray->icon()->icon().isMask());
        const QList<QAction*> entries = tray->menu()->actions();
        QStringList titles;
        for (const QAction* entry : entries) {
            if (!entry->isSeparator())
                titles << entry->text();
        }
        // Separators are skipped here. The later uses of entries.first(), entries[1] and
        // entries.last() rely on the first two actions being open and settings and the last being
        // quit.
        QCOMPARE(titles, QStringList({ L("Abrir Halcyra"), L("Ajustes…"), L("Sair do Halcyra") }));

        app.openMain();
        QVERIFY(QTest::qWaitForWindowExposed(app.mainWindow()));
        QTimer::singleShot(0, app.mainWindow(), [&app] { app.mainWindow()->close(); });
        // -1 means the 300 ms limit passed: with a tray, closing the main window leaves the app
        // running, yet the window is still deleted.
        QCOMPARE(runFor(300), -1);
        QVERIFY(!app.mainWindow());

        entries.first()->trigger();
        QVERIFY(app.mainWindow());
        app.mainWindow()->close();
        QTRY_VERIFY(!app.mainWindow());
        // The open panel takes live readings; their probes stay on this machine.
        const auto settings = Defaults::standard();
        settings->setValue(QStringLiteral("pingTarget1"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("pingTarget2"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("publicIPURL"), QStringLiteral("http://127.0.0.1:9/ip"));
        tray->togglePanel();
        QVERIFY(tray->popup()->isVisible());
        auto* panel = qobject_cast<MenuBarPanel*>(tray->panel());
        QVERIFY(panel);
        // The footer is clicked only once the panel reports live readings.
        QTRY_VERIFY(panel->live());
        QTest::mouseClick(panel->footer()->openButton(), Qt::LeftButton);
        QVERIFY(app.mainWindow());
        // Opening the main window from the footer also hides the popup.
        QVERIFY(!tray->popup()->isVisible());
        tray->togglePanel();
        // Two toggles open and then close the panel, leaving it hidden.
        tray->togglePanel();
        QVERIFY(!tray->popup()->isVisible());
        entries[1]->trigger();
        QVERIFY(app.settingsWindow());

        // The action list is captured by reference, and it lives until runFor returns.
        QTimer::singleShot(0, qApp, [&entries] { entries.last()->trigger(); });
        QCOMPARE(runFor(5000), 0);
    }

    // The panel's question before emptying the Trash is of the warning style: it shows the
    // warning symbol. The other questions and the message alert show none.
    void emptyingTheTrashWarns()
    {
        // A 5000-byte file in the Trash gives the panel something to empty, which makes its empty
        // button appear.
        TestEnv::writeFile(Platform::trashFilesFolder() + QStringLiteral("/old.bin"), QByteArray(5000, 'x'));
        App app(true);
        TrayHost* tray = app.tray();
        QVERIFY(tray);
        const auto settings = Defaults::standard();
        settings->setValue(QStringLiteral("pingTarget1"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("pingTarget2"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("publicIPURL"), QStringLiteral("http://127.0.0.1:9/ip"));
        tray->togglePanel();
        auto* panel = qobject_cast<MenuBarPanel*>(tray->panel());
        QVERIFY(panel);
        QTRY_VERIFY_WITH_TIMEOUT(panel->emptyButton()->isVisible(), 20000);
        // The button in its place at the row's end before the pointer goes there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTRY_VERIFY(panel->emptyButton()->isVisible() && !panel->emptyButton()->rect().isEmpty());
        QTest::mouseClick(panel->emptyButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(openBox(), 20000);
        QMessageBox* question = openBox();
        QCOMPARE(question->text(), L("Esvaziar a Lixeira?"));
        // A non-null icon pixmap is how the warning symbol is detected here.
        QVERIFY(!question->iconPixmap().isNull());
        QVERIFY(question->defaultButton());
        QCOMPARE(question->defaultButton()->text(), L("Esvaziar"));
        QPointer<QMessageBox> gone = question;
        question->reject();
        QTRY_VERIFY(!gone);
        // Rejecting the question leaves the Trash untouched.
        QVERIFY(QFileInfo::exists(Platform::trashFilesFolder() + QStringLiteral("/old.bin")));

        QWidget page;
        // Called directly, confirmDestructive shows no icon and defaults to "Cancelar", unlike the
        // panel's Trash question.
        QMessageBox* plain = Dialogs::confirmDestructive(page.window(), QStringLiteral("?"), {}, L("Limpar"), {});
        QVERIFY(plain->iconPixmap().isNull());
        QCOMPARE(plain->defaultButton()->text(), L("Cancelar"));
        plain->reject();
        QMessageBox* alert = Dialogs::messageAlert(&page, QStringLiteral("!"), {});
        QVERIFY(alert->iconPixmap().isNull());
        alert->reject();
    }

    void panelPlacement_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QPoint>("origin");
        const QRect screen(0, 0, 1440, 900);
        // The panel is 320 × 420 and centred under the anchor, for example 700 + 22/2 − 320/2 =
        // 551. At the right edge the same sum gives 1268, and 1268 + 320 would pass 1440, so x is
        // held at 1440 − 320. At the bottom there is no room below, so the panel sits gap + 420
        // above the icon's top, and x = 15 − 160 is held at 0.
        QTest::newRow("icon at the top") << QRect(700, 0, 22, 22) << QPoint(551, 22 + TrayHost::gap);
        QTest::newRow("icon at the top right") << QRect(1417, 1, 22, 22) << QPoint(1440 - 320, 23 + TrayHost::gap);
        QTest::newRow("icon at the bottom left") << QRect(4, 876, 22, 22) << QPoint(0, 876 - TrayHost::gap - 420);
        QTest::newRow("pointer in the middle") << QRect(720, 300, 1, 1) << QPoint(560, 301 + TrayHost::gap);
    }
    void panelPlacement()
    {
        QFETCH(QRect, anchor);
        QFETCH(QPoint, origin);
        QCOMPARE(TrayHost::panelOrigin(anchor, QSize(320, 420), QRect(0, 0, 1440, 900)), origin);
    }

    void panelOnASmallScreenStaysInside()
    {
        const QRect screen(100, 50, 300, 300);
        const QPoint at = TrayHost::panelOrigin(QRect(390, 60, 10, 10), QSize(320, 420), screen);
        // The screen, 300 × 300, is smaller than the 320 × 420 panel on both axes, so both
        // coordinates are clamped to the screen's top-left corner, (100, 50).
        QCOMPARE(at, screen.topLeft());
    }

    // The two confirmations: the action's button beside "Cancelar", the title as plain text,
    // window-modal on the page; the action runs only for its button (Return presses it only
    // when it destroys nothing), the close every time.
    void confirmDestructive_data()
    {
        QTest::addColumn<bool>("destructive");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("record");
        for (const bool destructive : { true, false }) {
            const auto row = [destructive](const char* name) {
                const QString full = QString::fromLatin1(name) + (destructive ? ", destructive" : ", plain");
                return &QTest::newRow(qPrintable(full));
            };
            *row("action button") << destructive << QStringLiteral("destroy") << QStringLiteral("confirmed closed");
            *row("cancel button") << destructive << QStringLiteral("cancel") << QStringLiteral("closed");
            *row("Escape") << destructive << QStringLiteral("escape") << QStringLiteral("closed");
            *row("Return") << destructive << QStringLiteral("return")
                           << (destructive ? QStringLiteral("closed") : QStringLiteral("confirmed closed"));
        }
    }
    void confirmDestructive()
    {
        QFETCH(bool, destructive);
        QFETCH(QString, how);
        QFETCH(QString, record);
        QWidget window;
        auto* page = new QWidget(&window);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList events;
        const QString title = QStringLiteral("Limpar <i>1 GB</i>?");
        // Both functions share one signature, so a single pointer selects which one the row tests.
        const auto ask = destructive ? &Dialogs::confirmDestructive : &Dialogs::confirm;
        QMessageBox* box = ask(
            page, title, QStringLiteral("Caches & logs"), L("Limpar"),
            [&events] { events << QStringLiteral("confirmed"); }, [&events] { events << QStringLiteral("closed"); });
        QCOMPARE(box->parentWidget(), page);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        // The title's <i> tags come back unchanged, which confirms the text is set as plain text
        // and not rendered as markup.
        QCOMPARE(box->text(), title);
        QCOMPARE(box->informativeText(), QStringLiteral("Caches & logs"));
        QAbstractButton* destroy = nullptr;
        QAbstractButton* cancel = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            // The action button is told apart by role: DestructiveRole for confirmDestructive and
            // AcceptRole for confirm.
            if (box->buttonRole(button) == (destructive ? QMessageBox::DestructiveRole : QMessageBox::AcceptRole))
                destroy = button;
            else if (box->buttonRole(button) == QMessageBox::RejectRole)
                cancel = button;
        }
        QCOMPARE(box->buttons().size(), 2);
        QVERIFY(destroy && cancel);
        QCOMPARE(destroy->text(), L("Limpar"));
        QCOMPARE(cancel->text(), L("Cancelar"));
        QPointer<QMessageBox> gone = box;
        if (how == QLatin1String("destroy"))
            QTest::mouseClick(destroy, Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            QTest::keyClick(box, how == QLatin1String("escape") ? Qt::Key_Escape : Qt::Key_Return);
        // The events are read before the box is deleted: the confirm callback runs before the
        // close callback, and close runs on every path.
        QCOMPARE(events.join(u' '), record);
        QTRY_VERIFY(!gone);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(AppTest)
#include "tst_app.moc"
