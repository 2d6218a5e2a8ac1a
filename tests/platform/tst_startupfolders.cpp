// The host table of the startup items' folders: the three scopes in order on each host, the
// user's folders under the XDG configuration folder, the system's under the system root, the
// folder an item belongs to, and the place the user manages the login items.
#include "tests/support/TestEnv.h"

#include "platform/StartupFolders.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QScopeGuard>

using Platform::Host;
using Platform::StartupFolder;

namespace {

QString row(const StartupFolder& folder)
{
    static const QStringList scopes { QStringLiteral("user"), QStringLiteral("allUsers"), QStringLiteral("system") };
    return scopes.at(int(folder.scope)) + u' ' + folder.path + QStringLiteral("/*.") + folder.extension();
}

// Keeps the order startupFolders gives, so every table comparison checks the order of the scopes
// as well as the folders.
QStringList rows(Host host)
{
    QStringList all;
    for (const StartupFolder& folder : Platform::startupFolders(host))
        all << row(folder);
    return all;
}

} // namespace

class StartupFoldersTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an XDG_CONFIG_HOME value with the configuration folder expected from it: a
    // trailing slash is dropped, while a relative value and an unset variable both fall back to
    // the home's .config.
    void linuxTable_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("config");
        const QString home = TestEnv::home();
        QTest::newRow("its own folder") << QByteArray("/elsewhere/conf/") << "/elsewhere/conf";
        QTest::newRow("relative, ignored") << QByteArray("conf") << home + "/.config";
        QTest::newRow("unset") << QByteArray() << home + "/.config";
    }
    void linuxTable()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, config);
        // The guard puts the old value back when the test returns, including the early return of a
        // failed QCOMPARE, so later tests see the environment unchanged.
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", before); });
        // An empty value in the data stands for an unset variable.
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        const QString system = TestEnv::systemRoot();
        QCOMPARE(rows(Host::Linux),
            (QStringList { "user " + config + "/autostart/*.desktop", "user " + config + "/systemd/user/*.service",
                "allUsers " + system + "/etc/systemd/user/*.service",
                "system " + system + "/etc/systemd/system/*.service" }));
    }

    void macTable()
    {
        const QString system = TestEnv::systemRoot();
        QCOMPARE(rows(Host::MacOS),
            (QStringList { "user " + TestEnv::home() + "/Library/LaunchAgents/*.plist",
                "allUsers " + system + "/Library/LaunchAgents/*.plist",
                "system " + system + "/Library/LaunchDaemons/*.plist" }));
    }

    // Each row gives a path and the row text of the folder it belongs to, or an empty text when it
    // belongs to none.
    void folderOf_data()
    {
        QTest::addColumn<int>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        // Taken from Platform::configHome while the data is built, so the rows follow whatever
        // environment is in effect then.
        const QString config = Platform::configHome();
        const QString system = TestEnv::systemRoot();
        QTest::newRow("an entry") << int(Host::Linux) << config + "/autostart/a.desktop"
                                  << "user " + config + "/autostart/*.desktop";
        QTest::newRow("a system unit") << int(Host::Linux) << system + "/etc/systemd/system/a.service"
                                       << "system " + system + "/etc/systemd/system/*.service";
        // Only direct children count: an item in a subfolder such as x.wants belongs to no folder.
        QTest::newRow("a folder below") << int(Host::Linux) << system + "/etc/systemd/system/x.wants/a.service"
                                        << QString();
        // The folder itself is not an item of that folder.
        QTest::newRow("the folder itself") << int(Host::Linux) << system + "/etc/systemd/system" << QString();
        QTest::newRow("a daemon") << int(Host::MacOS) << system + "/Library/LaunchDaemons/a.plist"
                                  << "system " + system + "/Library/LaunchDaemons/*.plist";
        // A Mac folder asked about on Linux matches nothing, since each host has its own table.
        QTest::newRow("another host's folder")
            << int(Host::Linux) << system + "/Library/LaunchDaemons/a.plist" << QString();
        QTest::newRow("a bare name") << int(Host::Linux) << "a.service" << QString();
    }
    void folderOf()
    {
        QFETCH(int, host);
        QFETCH(QString, path);
        QFETCH(QString, folder);
        const auto found = Platform::startupFolderOf(path, Host(host));
        // A missing answer is compared as an empty text, which is what the rows for no folder
        // expect.
        QCOMPARE(found ? row(*found) : QString(), folder);
    }

    // The Mac's settings pane; here the autostart folder, and nothing while it is missing.
    void loginItemsPane()
    {
        QCOMPARE(Platform::loginItemsPane(Host::MacOS),
            QUrl(QStringLiteral("x-apple.systempreferences:com.apple.LoginItems-Settings.extension")));
        // On Linux the pane is the autostart folder, so the test removes it, expects nothing,
        // creates it, expects its file URL and removes it again.
        const QString autostart = Platform::configHome() + QStringLiteral("/autostart");
        TestEnv::removeTree(autostart);
        QCOMPARE(Platform::loginItemsPane(Host::Linux), std::nullopt);
        QVERIFY(QDir().mkpath(autostart));
        QCOMPARE(Platform::loginItemsPane(Host::Linux), QUrl::fromLocalFile(autostart));
        TestEnv::removeTree(autostart);
    }
};

HALCYRA_TEST_MAIN_CORE(StartupFoldersTest)
#include "tst_startupfolders.moc"
