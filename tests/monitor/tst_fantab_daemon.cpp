// Fan control from the sensors tab to the fans and back: the tab installs the component
// through the administrator prompt (recorded here), the real halcyra-fanhelper reads the
// requests the tab's choices write as the user at the screen, drives an emulated controller,
// and its status comes back to the tab with the next snapshot.
#include "tests/core/AdminPrompts.h"
#include "tests/fanhelper/HelperRun.h"
#include "tests/fanhelper/Observe.h"
#include "tests/monitor/MonFixture.h"
#include "tests/monitor/RequestWatch.h"
#include "tests/support/TestEnv.h"

#include "core/L.h"
#include "design/components/StyledButton.h"
#include "monitor/FanControlBlock.h"
#include "monitor/MonCard.h"
#include "monitor/MonSensors.h"
#include "monitor/SegmentedPicker.h"
#include "platform/SystemPaths.h"
#include "telemetry/FanControl.h"
#include "telemetry/FanRequestFile.h"
#include "telemetry/Prefs.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user at the screen, for the app's side: the daemon takes requests only from a folder
// and a file of that user. The tab's event loop runs in this process, so for the time the
// whole process acts as that user (a child process could not drive the widgets).
class AsConsoleUser {
public:
    AsConsoleUser()
    {
        // The test's world is private to root; the user must reach the system root in it.
        ::chmod(QFile::encodeName(TestEnv::root()).constData(), 0755);
        m_ok = ::setegid(HelperRun::user) == 0 && ::seteuid(HelperRun::user) == 0;
    }
    ~AsConsoleUser()
    {
        if (::seteuid(0) != 0 || ::setegid(0) != 0)
            qFatal("cannot become root again");
        ::chmod(QFile::encodeName(TestEnv::root()).constData(), 0700);
    }
    AsConsoleUser(const AsConsoleUser&) = delete;
    AsConsoleUser& operator=(const AsConsoleUser&) = delete;
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

QPoint segmentCentre(const SegmentedPicker* picker, int index)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < picker->width(); ++x) {
        if (picker->segmentAt(QPoint(x, picker->height() / 2)) == index) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return QPoint((first + last) / 2, picker->height() / 2);
}

// One collection of the engine, published.
bool snapshot(Telemetry& tel)
{
    if (tel.inFlight() && !QTest::qWaitFor([&tel] { return !tel.inFlight(); }, 5000))
        return false;
    QSignalSpy published(&tel, &Telemetry::snapChanged);
    tel.tick();
    if (!published.wait(5000))
        return false;
    QCoreApplication::sendPostedEvents();
    return true;
}

} // namespace

class FanTabDaemonTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("the daemon runs as root only");
    }

    void fromTheTabToTheFans()
    {
        HelperRun run(QStringLiteral("apple-silicon-laptop.json"));
        qputenv("HALCYRA_SYSTEM_ROOT", QFile::encodeName(run.root));
        const QString daemon = QStringLiteral(HALCYRA_FANHELPER);
        const QString installLine = MonFixture::fanInstallLine(daemon);
        // The administrator's commands are recorded; the installation leaves its files as the
        // command would, and the test starts the daemon itself.
        AdminRecorder admin([&](const QByteArray& command, const QByteArray&) {
            if (QString::fromUtf8(command) == installLine) {
                QFile program(daemon);
                if (program.open(QIODevice::ReadOnly))
                    MonFixture::installFanDaemon(program.readAll());
            }
            Platform::ProcessResult done;
            done.started = true;
            done.exitStatus = 0;
            return done;
        });

        FanControl fan(FanControlOptions { {}, [daemon] { return std::optional<QString>(daemon); }, false });
        MonFixture::Machine machine;
        machine.smc = run.tablePath;
        const auto tel = MonFixture::engine(machine);
        QWidget window;
        window.resize(900, 1400);
        auto* tab = new MonSensors(*tel, fan, Prefs::shared(), 120, &window);
        tab->resize(900, 1400);
        window.show();
        QVERIFY(snapshot(*tel));
        FanControlBlock* control = tab->fanControl();
        QVERIFY(control->installButton()->isVisible());

        // Install: one question, one administrator command.
        QTest::mouseClick(control->installButton(), Qt::LeftButton);
        QVERIFY(control->installDialog());
        QTest::mouseClick(control->installDialog()->defaultButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!fan.working(), 10000);
        QCOMPARE(admin.commands, QList<QByteArray> { installLine.toUtf8() });
        QVERIFY(fan.installed());
        QVERIFY(!fan.outdated());
        QVERIFY(control->modePicker()->isVisible());
        QVERIFY(run.start());

        const AsConsoleUser user;
        QVERIFY(user.ok());
        RequestWatch requests(Platform::systemPath(FanRequestFile::folder));
        QVERIFY(requests.valid());
        QVERIFY(snapshot(*tel));
        QCOMPARE(control->statusText(), L("Controlado pelo macOS"));

        // "Forte": the daemon takes it, and the next snapshot shows it.
        SegmentedPicker* modes = control->modePicker();
        QTest::mouseClick(modes, Qt::LeftButton, {}, segmentCentre(modes, 2));
        QCOMPARE(fan.mode(), FanControl::Mode::strong);
        QCOMPARE(requests.take(), 1);
        QCOMPARE(stateOf(run.waitForStatus([](const QJsonObject& s) { return stateOf(s) == "manual"; })),
            QStringLiteral("manual"));
        QVERIFY(snapshot(*tel));
        QCOMPARE(control->statusText(), L("Velocidade definida pelo Halcyra"));
        QCOMPARE(tab->fansCard()->sub(), std::optional<QString>(L("Velocidade definida pelo Halcyra")));
        QVERIFY(run.log().contains(QStringLiteral("manual fan speed 70%")));

        // A custom speed, and one step of the keyboard: exactly one more request, which the
        // daemon applies.
        QTest::mouseClick(modes, Qt::LeftButton, {}, segmentCentre(modes, 4));
        QCOMPARE(requests.take(), 1);
        QSlider* slider = control->slider();
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(requests.take(), 1);
        QCOMPARE(fan.custom(), 0.51);
        const QString target = QStringLiteral("F0Tg=") + flt(float(1200 + (5779 - 1200) * 0.51));
        QVERIFY2(run.waitForStatus([&](const QJsonObject&) { return run.writes().contains(target); }),
            qPrintable(run.writes().join(u' ')));

        // Removal, without a question: the fans go back to automatic at once, then the
        // component's files go through the administrator prompt.
        QTest::mouseClick(control->removeButton(), Qt::LeftButton);
        QCOMPARE(fan.mode(), FanControl::Mode::automatic);
        QCOMPARE(modes->index(), 0);
        QCOMPARE(requests.take(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!fan.working(), 10000);
        QCOMPARE(admin.commands.size(), 2);
        QCOMPARE(QString::fromUtf8(admin.commands.last()), MonFixture::fanUninstallLine());
        const auto status = run.waitForStatus([](const QJsonObject& s) { return stateOf(s) == "auto"; });
        QCOMPARE(stateOf(status), QStringLiteral("auto"));
        QVERIFY(run.writes().contains(QStringLiteral("F0md=00")));
        QVERIFY(run.writes().contains(QStringLiteral("F1md=00")));

        QVERIFY(run.sendSignal(SIGTERM));
        QCOMPARE(run.waitForExit(), std::optional<int>(0));
    }
};

HALCYRA_TEST_MAIN_WIDGETS(FanTabDaemonTest)
#include "tst_fantab_daemon.moc"
