// The menu-bar panel's slow work on its own: the free-memory command and its message, and a
// Trash that cannot be listed.
#include "tests/support/TestEnv.h"

#include "core/FS.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/WaitingWork.h"
#include "monitor/PanelWork.h"
#include "platform/PathCodec.h"
#include "platform/Trash.h"

#include <QDir>
#include <QScopeGuard>

#include <latch>
#include <sys/stat.h>
#include <thread>

class PanelWorkTest : public QObject {
    Q_OBJECT

private slots:
    void purgeCommand()
    {
        QCOMPARE(PanelWork::purgeCommand(Platform::Host::Linux),
            QStringLiteral("/bin/sync; /bin/echo 3 > /proc/sys/vm/drop_caches"));
        QCOMPARE(PanelWork::purgeCommand(Platform::Host::MacOS), QStringLiteral("/usr/sbin/purge"));
    }

    void freedMessage_data()
    {
        QTest::addColumn<quint64>("before");
        QTest::addColumn<quint64>("after");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::newRow("fell 300 MB") << quint64(8'300'000'000) << quint64(8'000'000'000)
                                     << LF("Memória liberada: %@.", Fmt::bytes(300'000'000));
        QTest::newRow("rose") << quint64(8'000'000'000) << quint64(8'000'000'001) << QString();
        QTest::newRow("stayed") << quint64(8'000'000'000) << quint64(8'000'000'000) << QString();
        QTest::newRow("nothing readable before") << quint64(0) << quint64(4'000) << QString();
    }
    void freedMessage()
    {
        QFETCH(quint64, before);
        QFETCH(quint64, after);
        QFETCH(QString, message);
        const auto said = PanelWork::freedMessage(before, after);
        QCOMPARE(said.value_or(QString()), message);
    }

    // Two emptyings of one Trash side by side: an entry the other one deleted first is no
    // failure of either, and in the end nothing is left.
    void anEntryGoneMeanwhileIsNoFailure()
    {
        const QString files = TestEnv::freshFolder(Platform::trashFilesFolder());
        for (int i = 0; i < 400; ++i) {
            const QString name = QStringLiteral("entry-%1").arg(i);
            TestEnv::writeFile(files + u'/' + name + (i % 2 ? QStringLiteral("/inside") : QString()), "x");
        }
        std::latch start(2);
        PanelWork::TrashOutcome other;
        std::thread second([&] {
            start.arrive_and_wait();
            other = PanelWork::emptyTrash(files);
        });
        start.arrive_and_wait();
        const PanelWork::TrashOutcome first = PanelWork::emptyTrash(files);
        second.join();
        QCOMPARE(first.failed, QStringList());
        QCOMPARE(other.failed, QStringList());
        QVERIFY(FS::children(files, true).isEmpty());
    }

    // A Trash its owner may not list: nothing is deleted and nothing counted.
    void unreadableTrash()
    {
        const QString files = Platform::trashFilesFolder();
        TestEnv::freshFolder(files);
        TestEnv::writeFile(files + QStringLiteral("/kept.txt"), QByteArray(5000, 'k'));
        QVERIFY(::chmod(Platform::encodePath(files).constData(), 0) == 0);
        const auto restore = qScopeGuard([&] { ::chmod(Platform::encodePath(files).constData(), 0700); });
        const auto outcome = TestEnv::asUnprivileged([&] {
            const PanelWork::TrashOutcome found = PanelWork::emptyTrash(files);
            return QByteArray::number(found.freed) + ' ' + QByteArray::number(found.failed.size());
        });
        QCOMPARE(outcome, QByteArray("0 0"));
        QVERIFY(QFile::exists(files + QStringLiteral("/kept.txt")));
    }

    // Quitting lasts for the rest of the process, so this comes last: an emptying begins no
    // further entry once the app quits, so that it never holds quitting up.
    void emptyingStopsWhenTheAppQuits()
    {
        const QString files = TestEnv::freshFolder(Platform::trashFilesFolder());
        for (const char* name : { "a.txt", "b.txt", "c.txt" })
            TestEnv::writeFile(files + u'/' + QLatin1String(name), QByteArray(5000, 'x'));
        WaitingWork::stop();
        const PanelWork::TrashOutcome outcome = PanelWork::emptyTrash(files);
        QCOMPARE(outcome.freed, 0);
        QVERIFY(outcome.failed.isEmpty());
        QCOMPARE(FS::children(files, true).size(), 3);
    }
};

HALCYRA_TEST_MAIN_CORE(PanelWorkTest)
#include "tst_panelwork.moc"
