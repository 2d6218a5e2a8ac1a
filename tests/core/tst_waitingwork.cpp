// Work that waits on a person or the network: it never waits behind the readings' pool, nor
// behind another piece, and quitting ends it at once and drops what it hands back.
#include "tests/support/TestEnv.h"

#include "core/Shell.h"
#include "core/WaitingWork.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace {

// Receives outcomes on the GUI thread.
class Inbox : public QObject {
public:
    QStringList received;
};

} // namespace

class WaitingWorkTest : public QObject {
    Q_OBJECT

private slots:
    // With every thread of the global pool taken (as readings stuck on a slow disk would take
    // them), pieces still start at once, and three that each wait for the others all end: none
    // waits for another's end.
    void piecesRunApartAndTogether()
    {
        QThreadPool& global = *QThreadPool::globalInstance();
        const int threads = global.maxThreadCount();
        global.setMaxThreadCount(1);
        QSemaphore held;
        QSemaphore holding;
        global.start([&] {
            holding.release();
            held.acquire();
        });
        QVERIFY(holding.tryAcquire(1, 20000));
        const auto release = qScopeGuard([&] {
            held.release();
            global.waitForDone();
            global.setMaxThreadCount(threads);
        });

        constexpr int pieces = 3;
        std::atomic<int> started = 0;
        QSemaphore together;
        QSemaphore ended;
        for (int i = 0; i < pieces; ++i) {
            WaitingWork::start([&] {
                if (++started == pieces)
                    together.release(pieces);
                together.acquire();
                ended.release();
            });
        }
        QVERIFY2(ended.tryAcquire(pieces, 20000), "a piece waited for another");
        QVERIFY(WaitingWork::waitForDone(20000));
    }

    void outcomesComeBack()
    {
        Inbox inbox;
        WaitingWork::start([target = QPointer<Inbox>(&inbox)] {
            WaitingWork::post(target, [](Inbox& to) { to.received << QStringLiteral("done"); });
        });
        QTRY_COMPARE(inbox.received, QStringList { QStringLiteral("done") });
    }

    // Quitting lasts for the rest of the process, so this comes last: a piece waiting for a
    // command and a piece of many steps both end at once; what they hand back, and what was on
    // its way before, is dropped; a piece asked for later does not run.
    void quittingEndsEveryPiece()
    {
        Inbox inbox;
        const QPointer<Inbox> target(&inbox);
        const auto deliver
            = [target](const QString& what) { WaitingWork::post(target, [what](Inbox& to) { to.received << what; }); };
        const QString started = TestEnv::root() + QStringLiteral("/command-started");
        QSemaphore stepping;
        WaitingWork::start([deliver, started] {
            const Shell::Result result
                = Shell::run(QStringLiteral("touch ") + Shell::q(started) + QStringLiteral("; sleep 600"));
            deliver(result.ok ? QStringLiteral("command ended") : QStringLiteral("command failed"));
        });
        WaitingWork::start([deliver, &stepping] {
            stepping.release();
            while (!WaitingWork::stopping())
                QThread::msleep(10);
            deliver(QStringLiteral("steps stopped"));
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 20000);
        QVERIFY(stepping.tryAcquire(1, 20000));
        deliver(QStringLiteral("on its way"));

        std::unique_ptr<QThread> quitting(QThread::create([] { WaitingWork::stop(); }));
        quitting->start();
        QVERIFY2(quitting->wait(20000), "quitting waited for the work");
        QVERIFY(WaitingWork::stopping());

        std::atomic<bool> ran = false;
        WaitingWork::start([&ran] { ran = true; });
        QVERIFY(WaitingWork::waitForDone(20000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        QCOMPARE(inbox.received, QStringList());
    }
};

HALCYRA_TEST_MAIN_CORE(WaitingWorkTest)
#include "tst_waitingwork.moc"
