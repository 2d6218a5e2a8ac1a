// The daemon's building blocks in process: the request's form and freshness, reading the request
// file safely, writing the status file safely, the command line and the console user.
#include "tests/support/TestEnv.h"

#include "fanhelper/ConsoleUser.h"
#include "fanhelper/FanHelper.h"
#include "fanhelper/HelperOptions.h"
#include "fanhelper/Request.h"
#include "fanhelper/RequestFile.h"
#include "fanhelper/StatusFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts a Qt path to the local 8-bit encoding the POSIX calls expect.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// lstat reports a link's own mode rather than its target's. Masking with 07777 keeps the
// permission, setuid, setgid and sticky bits. If lstat fails, the zeroed struct makes the result
// 0.
mode_t modeOf(const QString& path)
{
    struct stat st { };
    ::lstat(native(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

// Exercises the daemon's parts directly in this process, without starting it. Only the status-file
// tests need root.
class FanHelperUnitsTest : public QObject {
    Q_OBJECT

private slots:
    // "valid" says whether decode returns a value; "manual" is checked only then. The rows show
    // that mode, percent and beat are all required with JSON types string, number and number, and
    // that extra keys are ignored. Only the exact lower-case "manual" counts as manual; any other
    // mode string is a valid automatic request. The top level must be an object with nothing after
    // it.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("manual");
        QTest::newRow("manual") << QByteArray(R"({"mode":"manual","percent":0.7,"beat":1700000000.5})") << true << true;
        QTest::newRow("integers are numbers")
            << QByteArray(R"({"mode":"manual","percent":1,"beat":1700000000})") << true << true;
        QTest::newRow("further keys ignored")
            << QByteArray(R"({"mode":"manual","percent":0.5,"beat":1,"fans":[1,2]})") << true << true;
        QTest::newRow("capital M is automatic")
            << QByteArray(R"({"mode":"Manual","percent":0.5,"beat":1})") << true << false;
        QTest::newRow("auto") << QByteArray(R"({"mode":"auto","percent":0,"beat":1})") << true << false;
        QTest::newRow("no beat") << QByteArray(R"({"mode":"manual","percent":0.5})") << false << false;
        QTest::newRow("percent as text") << QByteArray(R"({"mode":"manual","percent":"0.5","beat":1})") << false
                                         << false;
        QTest::newRow("mode as number") << QByteArray(R"({"mode":1,"percent":0.5,"beat":1})") << false << false;
        QTest::newRow("beat null") << QByteArray(R"({"mode":"manual","percent":0.5,"beat":null})") << false << false;
        QTest::newRow("array") << QByteArray(R"([{"mode":"manual","percent":0.5,"beat":1}])") << false << false;
        QTest::newRow("trailing garbage")
            << QByteArray(R"({"mode":"manual","percent":0.5,"beat":1}x)") << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
    }
    void decode()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        QFETCH(bool, manual);
        const auto request = Request::decode(json);
        QCOMPARE(request.has_value(), valid);
        if (request)
            QCOMPARE(request->isManual(), manual);
    }

    // The window is asymmetric: a beat up to 30 s old (exclusive) or up to 59 s ahead is fresh.
    // With now 1700000000, a beat of 1699999970.1 (age 29.9) passes, while 1700000060 (60 s ahead)
    // fails.
    void freshness_data()
    {
        QTest::addColumn<double>("age");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("now") << 0.0 << true;
        QTest::newRow("29.9 s old") << 29.9 << true;
        QTest::newRow("30 s old") << 30.0 << false;
        QTest::newRow("59 s ahead") << -59.0 << true;
        QTest::newRow("60 s ahead") << -60.0 << false;
        QTest::newRow("an hour old") << 3600.0 << false;
    }
    void freshness()
    {
        QFETCH(double, age);
        QFETCH(bool, fresh);
        // Fixing now makes each row depend only on the beat's offset from it.
        const double now = 1700000000.0;
        QCOMPARE(FanHelper::isFresh(now - age, now), fresh);
    }

    // Every check of the request file, on files this process owns.
    void requestFile_data()
    {
        // "setup" names the one change made to a valid folder and file owned by this process;
        // "read" says whether RequestFile::read must still return a request.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("read");
        QTest::newRow("valid") << "valid" << true;
        QTest::newRow("4095 bytes") << "4095" << true;
        QTest::newRow("4096 bytes") << "4096" << false;
        QTest::newRow("folder writable by group") << "group" << false;
        QTest::newRow("folder writable by others") << "others" << false;
        QTest::newRow("folder is a link") << "dirlink" << false;
        QTest::newRow("file is a link") << "filelink" << false;
        QTest::newRow("file is a folder") << "filedir" << false;
        QTest::newRow("file is a FIFO") << "fifo" << false;
        QTest::newRow("file missing") << "missing" << false;
        QTest::newRow("file mode not looked at") << "mode" << true;
    }
    void requestFile()
    {
        QFETCH(QString, setup);
        QFETCH(bool, read);
        // Each row gets its own tree named after its data tag. Removing it first clears what an
        // earlier run left behind.
        const QString base
            = TestEnv::root() + QStringLiteral("/request-") + QString::fromLatin1(QTest::currentDataTag());
        TestEnv::removeTree(base);
        const QString dir = base + QStringLiteral("/Halcyra");
        const QString file = dir + QStringLiteral("/fan-request.json");
        const QByteArray valid = R"({"mode":"manual","percent":0.5,"beat":1700000000})";
        // 0700 lets the baseline pass the folder check, so group/others rows differ by one bit
        // only.
        QDir().mkpath(dir);
        ::chmod(native(dir).constData(), 0700);
        TestEnv::writeFile(file, valid);
        // Spaces pad the valid JSON to exactly 4095 or 4096 bytes, matching the limit seen in the
        // daemon test.
        if (setup == QLatin1String("4095") || setup == QLatin1String("4096"))
            TestEnv::writeFile(file, valid.leftJustified(setup.toInt(), ' '));
        // 0720 and 0702 add only group write or only others write to the folder.
        if (setup == QLatin1String("group"))
            ::chmod(native(dir).constData(), 0720);
        if (setup == QLatin1String("others"))
            ::chmod(native(dir).constData(), 0702);
        // The folder is moved aside and a link takes its name, so the path still reaches a valid
        // file, but through a link.
        if (setup == QLatin1String("dirlink")) {
            QFile::rename(dir, base + QStringLiteral("/real"));
            QFile::link(base + QStringLiteral("/real"), dir);
        }
        if (setup == QLatin1String("filelink")) {
            QFile::rename(file, base + QStringLiteral("/elsewhere.json"));
            QFile::link(base + QStringLiteral("/elsewhere.json"), file);
        }
        // These three rows need the regular file gone; two of them then put a folder or a FIFO in
        // its place.
        if (setup == QLatin1String("filedir") || setup == QLatin1String("fifo") || setup == QLatin1String("missing"))
            QFile::remove(file);
        if (setup == QLatin1String("filedir"))
            QDir().mkdir(file);
        if (setup == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(native(file).constData(), 0600), 0);
        // A world-writable file is still read, so only the folder's mode, the owner and the file's
        // type are checked.
        if (setup == QLatin1String("mode"))
            ::chmod(native(file).constData(), 0666);
        // The folder and the file name are passed separately together with the uid that must own
        // them.
        const auto request = RequestFile::read(native(dir), "fan-request.json", ::geteuid());
        QCOMPARE(request.has_value(), read);
        // The same folder and file belong to nobody else.
        QVERIFY(!RequestFile::read(native(dir), "fan-request.json", ::geteuid() + 1));
    }

    // StatusFile::write must refuse a status folder not owned by root, so the test can only pass
    // as root.
    void statusFile()
    {
        if (::geteuid() != 0)
            QSKIP("the status folder must belong to root");
        QDir().mkpath(TestEnv::root() + QStringLiteral("/status-root"));
        // HelperPaths::under puts every path the daemon uses below the given root, so the real
        // system folders are untouched.
        const HelperPaths paths = HelperPaths::under(native(TestEnv::root() + QStringLiteral("/status-root")));
        const QString dir = QFile::decodeName(paths.statusDir);
        const QString file = QFile::decodeName(paths.statusPath());
        const mode_t mask = ::umask(077); // the folders and the file are readable whatever the umask
        const bool written = StatusFile::write(paths, QStringLiteral("thermal"), QStringLiteral("93"));
        ::umask(mask);
        QVERIFY(written);
        // The modes are exact even though the umask was 077, so write sets them explicitly. The
        // parent folder it creates gets 0755 too.
        QCOMPARE(modeOf(dir), mode_t(0755));
        QCOMPARE(modeOf(QFileInfo(dir).path()), mode_t(0755));
        QCOMPARE(modeOf(file), mode_t(0644));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        // The status is one JSON object on one line with exactly the keys state, detail and time;
        // time is wall-clock seconds, within 5 s of now.
        QVERIFY(!content.contains('\n'));
        const QJsonObject o = QJsonDocument::fromJson(content).object();
        QCOMPARE(o.size(), 3);
        QCOMPARE(o.value(QLatin1String("state")).toString(), QStringLiteral("thermal"));
        QCOMPARE(o.value(QLatin1String("detail")).toString(), QStringLiteral("93"));
        QVERIFY(
            qAbs(o.value(QLatin1String("time")).toDouble() - double(QDateTime::currentMSecsSinceEpoch()) / 1000) < 5);
        // Only the status file is left in the folder, so write leaves no temporary files behind.
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("fan-status.json") });

        // A link at the file's name is replaced, never written through.
        const QString victim = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/victim"), "keep");
        ::chmod(native(victim).constData(), 0600);
        // A link to a file only root can read now stands at the status name.
        QFile::remove(file);
        QFile::link(victim, file);
        QVERIFY(StatusFile::write(paths, QStringLiteral("auto")));
        // The write replaced the link with a regular file; the victim's content and its 0600 mode
        // are both unchanged.
        QVERIFY(!QFileInfo(file).isSymLink());
        QFile v(victim);
        QVERIFY(v.open(QIODevice::ReadOnly));
        QCOMPARE(v.readAll(), QByteArray("keep"));
        QCOMPARE(modeOf(victim), mode_t(0600));
    }

    // Each row leaves the status folder in one state root must not trust: writable by others,
    // writable by a group other than root's, owned by another uid, or a link. The write must fail
    // and must create no status file.
    void statusFolderMustBeRoots_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("writable by others") << "others";
        QTest::newRow("writable by a group other than root's") << "group";
        QTest::newRow("owned by another user") << "owner";
        QTest::newRow("a link to a folder") << "link";
    }
    void statusFolderMustBeRoots()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to give folders away");
        QFETCH(QString, setup);
        const QString base = TestEnv::root() + QStringLiteral("/status-") + setup;
        const HelperPaths paths = HelperPaths::under(native(base));
        const QByteArray dir = paths.statusDir;
        QVERIFY(QDir().mkpath(QFile::decodeName(dir)));
        if (setup == QLatin1String("others"))
            ::chmod(dir.constData(), 0757);
        if (setup == QLatin1String("group")) {
            ::chmod(dir.constData(), 0775);
            // The folder stays root's but its group changes and is writable, so the group is the
            // only fault.
            QVERIFY(::chown(dir.constData(), 0, 65534) == 0);
        }
        if (setup == QLatin1String("owner"))
            QVERIFY(::chown(dir.constData(), 65534, 65534) == 0);
        if (setup == QLatin1String("link")) {
            QVERIFY(::rename(dir.constData(), (base + QStringLiteral("/real")).toUtf8().constData()) == 0);
            QVERIFY(QFile::link(base + QStringLiteral("/real"), QFile::decodeName(dir)));
        }
        QVERIFY(!StatusFile::write(paths, QStringLiteral("auto")));
        QVERIFY(!QFileInfo::exists(QFile::decodeName(paths.statusPath())));
    }

    // With no arguments both values are empty, as the service manager starts the daemon. --smc
    // fills smcTable and --root fills root, in either order. Raw bytes such as 0xff pass through
    // without decoding. A missing or empty value, or an unknown flag, makes parse return nothing.
    void options_data()
    {
        QTest::addColumn<QByteArrayList>("args");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<QByteArray>("table");
        QTest::newRow("none, as launchd starts it") << QByteArrayList {} << true << QByteArray() << QByteArray();
        QTest::newRow("both") << QByteArrayList { "--smc", "/t.json", "--root", "/tmp/r" } << true
                              << QByteArray("/tmp/r") << QByteArray("/t.json");
        QTest::newRow("name bytes kept") << QByteArrayList { "--root", "/tmp/\xff" } << true << QByteArray("/tmp/\xff")
                                         << QByteArray();
        QTest::newRow("missing value") << QByteArrayList { "--root" } << false << QByteArray() << QByteArray();
        QTest::newRow("empty value") << QByteArrayList { "--root", "" } << false << QByteArray() << QByteArray();
        QTest::newRow("unknown") << QByteArrayList { "--verbose" } << false << QByteArray() << QByteArray();
    }
    void options()
    {
        QFETCH(QByteArrayList, args);
        QFETCH(bool, valid);
        QFETCH(QByteArray, root);
        QFETCH(QByteArray, table);
        // argv[0] is the program name, as a real command line has. The pointers refer into args,
        // which outlives the parse call.
        std::vector<const char*> argv { "halcyra-fanhelper" };
        for (const QByteArray& a : args)
            argv.push_back(a.constData());
        const auto options = HelperOptions::parse(int(argv.size()), argv.data());
        QCOMPARE(options.has_value(), valid);
        if (options) {
            QCOMPARE(options->root, root);
            QCOMPARE(options->smcTable, table);
        }
    }

    // The seat0 file is read for its ACTIVE_UID line. A uid of 0 at the login screen is returned
    // as 0, not as nobody. A missing line, a non-numeric value or a missing file all give no uid.
    void consoleUser_data()
    {
        QTest::addColumn<QByteArray>("seat");
        QTest::addColumn<int>("uid"); // -1: nobody
        QTest::newRow("active user") << QByteArray("IS_SEAT0=1\nACTIVE=c2\nACTIVE_UID=1000\n") << 1000;
        QTest::newRow("login screen") << QByteArray("IS_SEAT0=1\nACTIVE_UID=0\n") << 0;
        QTest::newRow("no active session") << QByteArray("IS_SEAT0=1\n") << -1;
        QTest::newRow("garbage") << QByteArray("ACTIVE_UID=me\n") << -1;
        QTest::newRow("no seat file") << QByteArray() << -1;
    }
    void consoleUser()
    {
        QFETCH(QByteArray, seat);
        QFETCH(int, uid);
        // Removing the tree makes the "no seat file" row really have none, even after earlier rows
        // wrote one.
        const QString root = TestEnv::root() + QStringLiteral("/seat-root");
        TestEnv::removeTree(root);
        if (!seat.isEmpty())
            TestEnv::writeFile(root + QStringLiteral("/run/systemd/seats/seat0"), seat);
        const auto found = consoleUID(HelperPaths::under(native(root)));
        // A missing uid is mapped to -1 so it can be compared with the table's int column.
        QCOMPARE(found ? int(*found) : -1, uid);
    }
};

HALCYRA_TEST_MAIN_CORE(FanHelperUnitsTest)
#include "tst_fanhelper_units.moc"
