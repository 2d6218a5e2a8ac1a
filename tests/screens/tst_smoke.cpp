// The real program under a private X display, clicked as a user would.
#include "tests/screens/AppRun.h"
#include "tests/screens/XSession.h"
#include "tests/support/LocalProbes.h"
#include "tests/support/TestEnv.h"

#include "core/AppSection.h"
#include "screens/App.h"
#include "screens/Sidebar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <functional>
#include <memory>

namespace {

// Polls `ready` until it holds or `limit` milliseconds pass.
bool waitFor(const std::function<bool()>& ready, int limit)
{
    // Checks `ready` before the clock, so it is tried at least once even with a zero limit.
    // QTest::qWait keeps events flowing between the 50 ms polls, so the app and the display can
    // move on while this waits.
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > limit)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Whether the sidebar row around `centre` wears the accent's tint (the active row does).
bool tinted(const QImage& window, QPoint centre)
{
    // Samples the pixel 90 px right of the row's centre. It counts as tinted when blue exceeds red
    // by 8 or more. For example, (40, 60, 120) gives 80 and is tinted, while a grey (200, 200,
    // 200) gives 0 and is not.
    const QColor pixel = window.pixelColor(centre.x() + 90, centre.y());
    return pixel.blue() - pixel.red() >= 8;
}

// True when every pixel equals the top-left one. A grab like that means nothing was drawn.
bool uniform(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

} // namespace

class SmokeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LocalProbes::keep();
        m_shots = QStringLiteral(SMOKE_DIR);
        // The screenshot folder is emptied and made again, so each run leaves only its own
        // pictures.
        QDir(m_shots).removeRecursively();
        QVERIFY(QDir().mkpath(m_shots));
    }

    // Without a tray: every row clicked and shown, one launch line, and a close ends the app.
    void withoutATray()
    {
        XSession x;
        QVERIFY2(x.valid(), qPrintable(x.error()));
        // Held in a member so that cleanup() resets it after each test, also when a QVERIFY
        // returns early.
        m_run = std::make_unique<AppRun>(x, QStringLiteral("plain"));
        QProcess& app = m_run->process();
        XSession::Window main;
        QVERIFY2(waitFor([&] { return findMain(main); }, 30000), qPrintable(m_run->log()));
        QVERIFY(main.frame.width() >= App::minimumWidth && main.frame.height() >= App::minimumHeight);

        QList<QPoint> rows;
        for (const QRect& frame : AppRun::sidebarRows()) {
            // scripts/run --tour clicks here too.
            QVERIFY(frame.contains(QPoint(Sidebar::columnWidth / 2, 145 + 38 * int(rows.size()))));
            rows << frame.center();
        }
        QCOMPARE(rows.size(), qsizetype(AppSections::allCases.size()));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Row centres are relative to the window, so the window's top-left turns them into
            // display coordinates.
            x.click(main.frame.topLeft() + rows[i]);
            QImage shot;
            // The row lights up once the store names its page.
            QVERIFY2(waitFor(
                         [&] {
                             shot = x.grab(main.frame);
                             return tinted(shot, rows[i]);
                         },
                         5000),
                qPrintable(AppSections::rawValue(AppSections::allCases[size_t(i)])));
            QTest::qWait(400); // the cross-fade
            shot = x.grab(main.frame);
            QVERIFY(!uniform(shot));
            for (qsizetype j = 0; j < rows.size(); ++j)
                QCOMPARE(tinted(shot, rows[j]), j == i);
            // The number is padded to two digits, so the third row saves as "03-<section>.png" and
            // the files sort in click order.
            QVERIFY(shot.save(QStringLiteral("%1/%2-%3.png")
                                  .arg(m_shots)
                                  .arg(i + 1, 2, 10, QLatin1Char('0'))
                                  .arg(AppSections::rawValue(AppSections::allCases[size_t(i)]))));
        }
        // More than one launch line would mean the app started twice.
        QCOMPARE(m_run->log().count(QStringLiteral("\n== launch ")), 1);

        x.requestClose(main.id);
        QVERIFY2(app.waitForFinished(5000), "the app goes on after its window closed");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, qPrintable(m_run->log()));
    }

    // With a tray: the icon shows the panel, a close keeps the app, the menu's quit ends it.
    void withATray()
    {
        XSession x;
        QVERIFY2(x.valid(), qPrintable(x.error()));
        QVERIFY2(x.startTray(), "trayer did not start");
        m_run = std::make_unique<AppRun>(x, QStringLiteral("tray"));
        QProcess& app = m_run->process();
        XSession::Window main, icon;
        QVERIFY2(waitFor([&] { return findMain(main); }, 30000), qPrintable(m_run->log()));
        QVERIFY2(waitFor([&] { return findSmall(x, icon); }, 10000), "no icon in the tray");

        x.click(icon.frame.center());
        XSession::Window panel;
        QVERIFY(waitFor(
            [&] {
                // The last matching window wins. Width from 200 to below 600 tells the panel apart
                // from the main window and the icon.
                for (const XSession::Window& w : x.windows(QStringLiteral("Halcyra"))) {
                    if (w.id != main.id && w.frame.width() >= 200 && w.frame.width() < 600)
                        panel = w;
                }
                return panel.id != 0;
            },
            5000));
        QTest::qWait(300);
        const QImage shot = x.grab(panel.frame);
        QVERIFY(!uniform(shot));
        QVERIFY(shot.save(m_shots + QStringLiteral("/panel.png")));
        // The panel is closed before the main window, so only the main window's close is tested
        // next.
        x.click(icon.frame.center()); // closes the panel

        x.requestClose(main.id);
        QVERIFY(waitFor([&] { return !findMain(main); }, 5000));
        // waitForFinished returning false within 1 s shows the process outlived its window.
        QVERIFY2(!app.waitForFinished(1000), "the app ended with its window although it has a tray");

        // The tray's menu: its last entry quits.
        x.click(icon.frame.center(), 3);
        QTest::qWait(500);
        // With nothing selected in the menu, Up reaches its last entry and Return chooses it.
        x.keys({ QStringLiteral("Up"), QStringLiteral("Return") });
        QVERIFY2(app.waitForFinished(5000), "the tray menu's quit did not end the app");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, qPrintable(m_run->log()));
    }

    void cleanup() { m_run.reset(); }

private:
    // The main window, when it shows now.
    bool findMain(XSession::Window& main) const
    {
        const auto found = m_run->mainWindow();
        // `main` is left untouched when no window shows. That lets `!findMain(main)` wait for the
        // window to go.
        if (found)
            main = *found;
        return found.has_value();
    }

    static bool findSmall(const XSession& x, XSession::Window& icon)
    {
        for (const XSession::Window& w : x.windows(QStringLiteral("Halcyra"))) {
            // The first window over 4 px wide and at most 64 px each way is taken for the tray
            // icon.
            if (w.frame.width() > 4 && w.frame.width() <= 64 && w.frame.height() <= 64) {
                icon = w;
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<AppRun> m_run;
    QString m_shots;
};

HALCYRA_TEST_MAIN_WIDGETS(SmokeTest)
#include "tst_smoke.moc"
