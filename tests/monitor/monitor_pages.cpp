// The monitor page as the user sees it, in the language LANGUAGE names: the overview, network
// and disk tabs over two minutes and over an hour, on a machine with everything and on one
// without graphics readings, Wi-Fi or external volumes, at scales 1 and 2. A real telemetry
// engine reads a fixture machine; its collections are stamped by the test's clock. Fails on
// Qt warnings and on pictures that are blank or differ between two renderings.
#include "MonFixture.h"
#include "TestEnv.h"

#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/Lang.h"
#include "design/dress/Appear.h"
#include "design/motion/AnimationClock.h"
#include "design/theme/DS.h"
#include "design/visuals/AppBackground.h"
#include "monitor/MonTab.h"
#include "monitor/MonitorView.h"
#include "telemetry/Prefs.h"

#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QStackedLayout>

#include <memory>

namespace {

// The warnings raised so far, and the message handler that was in place before this test's
// handler.
QStringList warnings;
QtMessageHandler previous = nullptr;

bool platformNote(const QString& message)
{
    // Notes that begin this way are not counted as warnings.
    return message.startsWith(QLatin1String("This plugin does not support"));
}

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Warnings, critical and fatal messages are recorded, and every message is still passed on to
    // the previous handler.
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !platformNote(message))
        warnings << message;
    previous(type, context, message);
}

QImage render(QWidget* widget, double scale)
{
    // The size is the widget's size times the scale, so 860 by 700 at scale 2 gives 1720 by 1400;
    // the pixel ratio lets painting keep logical coordinates.
    QImage image((QSizeF(widget->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

// True when every pixel equals the top-left one; a picture like that counts as blank.
bool uniform(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}

QString languageName()
{
    const QString language = qEnvironmentVariable("LANGUAGE");
    // Only the first entry is used, so "pt_BR:en" gives "pt_BR"; an unset or empty variable gives
    // "default". The result names the output folder.
    return language.isEmpty() ? QStringLiteral("default") : language.section(u':', 0, 0);
}

// The page where the main window shows it: beside the sidebar, 860 by 700, over the app's
// background.
struct Stage {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MonitorView* page = nullptr;
    Stage(AppState& state, Telemetry& tel, Prefs& prefs)
    {
        // The background is drawn from a generator with a fixed seed, so it is the same on every
        // run.
        QRandomGenerator seeded(42);
        window->setLayoutDirection(appLayoutDirection());
        window->resize(860, 700);
        auto* layers = new QStackedLayout(window.get());
        // StackAll shows every layer at once; the page is raised above the background that is
        // added after it.
        layers->setStackingMode(QStackedLayout::StackAll);
        page = new MonitorView(state, tel, prefs);
        layers->addWidget(page);
        layers->addWidget(new AppBackground(seeded));
        page->raise();
        window->show();
    }
};

} // namespace

class MonitorPages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        previous = qInstallMessageHandler(collect);
        // The animation clock is frozen at a fixed instant, so animated parts draw the same on
        // every rendering.
        AnimationClock::shared().freeze(787000005.3);
        DS::loadFonts();
        m_folder = QStringLiteral(GALLERY_DIR "/") + languageName();
        // The folder is emptied first, so it holds only this run's pictures.
        QDir(m_folder).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder));
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(previous);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void tabs_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("longWindow");
        // Four rows: the full or bare machine, each with the two-minute and the one-hour window.
        for (const bool full : { true, false }) {
            for (const bool longWindow : { false, true }) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2").arg(full ? u"machine" : u"bare", longWindow ? u"1h" : u"2min")))
                    << full << longWindow;
            }
        }
    }
    void tabs()
    {
        QFETCH(bool, full);
        QFETCH(bool, longWindow);
        // The bare machine has no graphics readings, Wi-Fi or volume; the other fields keep their
        // defaults.
        const MonFixture::Machine machine { .gpu = full, .wifi = full, .volume = full };
        MonFixture::write(machine);
        const auto tel = MonFixture::engine(machine);
        tel->acquire(true);
        // An hour of readings, every 12 s, then the last two minutes every 2 s.
        QVERIFY(MonFixture::collect(*tel, machine, 290, 12));
        // 290 × 12 s is 3480 s, and 60 × 2 s adds 120 s, for 3600 s in all.
        QVERIFY(MonFixture::collect(*tel, machine, 60, 2));
        Defaults::standard()->setValue(QStringLiteral("monitorLong"), longWindow);
        Prefs prefs;
        AppState state;
        Stage stage(state, *tel, prefs);
        QVERIFY(MonFixture::freeze(*tel));
        for (const MonTab tab : { MonTab::overview, MonTab::network, MonTab::disk }) {
            prefs.setMonitorTab(MonTabs::rawValue(tab));
            const QString name
                = QStringLiteral("monitor-%1-%2-%3")
                      .arg(MonTabs::rawValue(tab), full ? u"machine" : u"bare", longWindow ? u"1h" : u"2min");
            shoot(name, stage.window.get());
            // A failing check inside shoot returns only from shoot, so the remaining tabs are
            // skipped here.
            if (QTest::currentTestFailed())
                return;
        }
    }

private:
    void shoot(const QString& name, QWidget* widget)
    {
        // The count before shooting, so that only the warnings raised for this page are reported.
        const int before = int(warnings.size());
        // Pending layout requests and events are handled first, so geometry is settled before
        // rendering.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        // Every Appear is set to progress 1, so its entry animation is shown at its end.
        for (Appear* appear : widget->findChildren<Appear*>())
            appear->setProgress(1);
        for (const double scale : { 1.0, 2.0 }) {
            // The first rendering is thrown away; the next two are compared, so a picture that
            // still changes between renderings fails.
            render(widget, scale);
            const QImage first = render(widget, scale);
            const QImage second = render(widget, scale);
            QVERIFY2(!uniform(first), qPrintable(name + QStringLiteral(" is blank")));
            QVERIFY2(first == second, qPrintable(name + QStringLiteral(" differs between two renderings")));
            QVERIFY(first.save(QStringLiteral("%1/%2@%3x.png").arg(m_folder, name).arg(int(scale))));
        }
        // Any new warnings are listed under the page's name.
        QVERIFY2(warnings.size() == before, qPrintable(name + QStringLiteral(": ") + warnings.mid(before).join(u'\n')));
    }

    QString m_folder;
};

HALCYRA_TEST_MAIN_WIDGETS(MonitorPages)
#include "monitor_pages.moc"
