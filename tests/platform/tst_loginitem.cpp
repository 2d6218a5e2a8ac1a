// Opening the app at login through the desktop's autostart entry: the entry's exact text, how
// an entry someone else wrote reads, and the switch both ways, also where it cannot be changed.
#include "tests/support/TestEnv.h"

#include "platform/LoginItem.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <unistd.h>

namespace {

// The autostart folder under the test's home directory. entryPath() is expected to sit directly in
// it, so every entry check builds on this path.
QString autostart()
{
    return TestEnv::home() + QStringLiteral("/.config/autostart");
}

// Reads a whole file. A file that cannot be opened gives the text "(missing)" rather than empty
// bytes, so a comparison with expected entry text fails visibly instead of matching nothing.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

class LoginItemTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs this before every test function and before every data row, so each case starts from
    // the folder freshFolder gives.
    void init() { TestEnv::freshFolder(autostart()); }

    void entryPath()
    {
        QCOMPARE(Platform::LoginItem::entryPath(), autostart() + QStringLiteral("/Halcyra.desktop"));
        // A relative configuration folder is no folder at all: the default one is taken.
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        // The guard puts the variable back even when a QCOMPARE fails and returns early, so later
        // tests see the configuration folder they started with.
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", before); });
        qputenv("XDG_CONFIG_HOME", "relative/config");
        // A relative value is ignored, so the path is the same as with the default under home.
        QCOMPARE(Platform::LoginItem::entryPath(), autostart() + QStringLiteral("/Halcyra.desktop"));
    }

    void execValue_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/halcyra") << QStringLiteral("/usr/bin/halcyra");
        // The space forces quotes. The $ takes a backslash, which the file's escaping doubles, so
        // the text in the file reads "/opt/My App/\\$x" with two backslashes.
        QTest::newRow("space and dollar")
            << QStringLiteral("/opt/My App/$x") << QStringLiteral("\"/opt/My App/\\\\$x\"");
        QTest::newRow("percent, unquoted") << QStringLiteral("/opt/100%/h") << QStringLiteral("/opt/100%%/h");
        QTest::newRow("percent, quoted") << QStringLiteral("/opt/a b/100%") << QStringLiteral("\"/opt/a b/100%%\"");
        QTest::newRow("double quote") << QStringLiteral("/opt/a\"b") << QStringLiteral("\"/opt/a\\\\\"b\"");
        // One backslash becomes four: one escape for the quoted argument, then each of those two
        // backslashes escaped again. The C++ literal shows eight.
        QTest::newRow("backslash") << QStringLiteral("/opt/a\\b") << QStringLiteral("\"/opt/a\\\\\\\\b\"");
        QTest::newRow("backtick and command") << QStringLiteral("/opt/`id`") << QStringLiteral("\"/opt/\\\\`id\\\\`\"");
        // A single quote makes the value quoted but takes no backslash of its own.
        QTest::newRow("single quote") << QStringLiteral("/opt/it's") << QStringLiteral("\"/opt/it's\"");
        // A line break becomes backslash-n, escaped only once.
        QTest::newRow("line break") << QStringLiteral("/opt/a\nb") << QStringLiteral("\"/opt/a\\nb\"");
        // Non-ASCII letters need neither quotes nor escapes.
        QTest::newRow("non-ASCII") << QStringLiteral("/opt/Ação/h") << QStringLiteral("/opt/Ação/h");
    }
    void execValue()
    {
        QFETCH(QString, program);
        QFETCH(QString, value);
        QCOMPARE(Platform::LoginItem::execValue(program), value);
    }

    void entryText()
    {
        // The exact bytes: these five lines in this order, LF endings, a final newline and no
        // Hidden key.
        QCOMPARE(Platform::LoginItem::entryText(QStringLiteral("/opt/My App/$x")),
            QByteArray("[Desktop Entry]\nType=Application\nName=Halcyra\nExec=\"/opt/My App/\\\\$x\"\n"
                       "Terminal=false\n"));
    }

    // Text counts as enabled only when it is a well-formed entry whose first group is [Desktop
    // Entry] and that group holds no Hidden=true. Spaces around '=', CRLF endings, leading
    // comments and blank lines, and localized keys are all accepted. Anything else that is
    // malformed reads as disabled.
    void readsAsEnabled_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("ours") << Platform::LoginItem::entryText(QStringLiteral("/usr/bin/halcyra")) << true;
        QTest::newRow("Hidden=true") << QByteArray("[Desktop Entry]\nType=Application\nExec=h\nHidden=true\n") << false;
        QTest::newRow("Hidden = true, spaced") << QByteArray("[Desktop Entry]\r\nExec=h\r\nHidden = true\r\n") << false;
        QTest::newRow("Hidden=false") << QByteArray("[Desktop Entry]\nExec=h\nHidden=false\n") << true;
        // Hidden=true in a later group does not hide the entry.
        QTest::newRow("Hidden=true of another group")
            << QByteArray("[Desktop Entry]\nExec=h\n[Desktop Action x]\nHidden=true\n") << true;
        QTest::newRow("comments first") << QByteArray("# written by hand\n\n[Desktop Entry]\nExec=h\n") << true;
        QTest::newRow("localized key") << QByteArray("[Desktop Entry]\nName[pt_BR]=Halcyra\nExec=h\n") << true;
        // Malformed or foreign text reads as disabled, never as on. This covers a wrong first
        // group, a key before any group, a line with no '=', a key with a space, invalid UTF-8 and
        // empty text.
        QTest::newRow("another group first") << QByteArray("[Other]\nA=b\n[Desktop Entry]\nExec=h\n") << false;
        QTest::newRow("a key before any group") << QByteArray("Exec=h\n[Desktop Entry]\n") << false;
        QTest::newRow("a line that is no pair") << QByteArray("[Desktop Entry]\nExec=h\njust words\n") << false;
        QTest::newRow("a key of odd characters") << QByteArray("[Desktop Entry]\nE x=h\n") << false;
        QTest::newRow("not UTF-8") << QByteArray("[Desktop Entry]\nName=\xff\xfe\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void readsAsEnabled()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, enabled);
        QCOMPARE(Platform::LoginItem::readsAsEnabled(text), enabled);
    }

    // On writes the entry, replacing a hidden one; off removes it, and again finds nothing to do.
    void switching()
    {
        const QString entry = Platform::LoginItem::entryPath();
        // The whole folder is removed, so turning on must also create it.
        QDir(autostart()).removeRecursively();
        QVERIFY(!Platform::LoginItem::enabled());
        // std::nullopt is success. A failure returns a message, as unchangeable() checks.
        QCOMPARE(Platform::LoginItem::setEnabled(true, QStringLiteral("/opt/My App/$x")), std::nullopt);
        // The file on disk is byte for byte the entryText of the program passed.
        QCOMPARE(contents(entry), Platform::LoginItem::entryText(QStringLiteral("/opt/My App/$x")));
        QVERIFY(Platform::LoginItem::enabled());
        QCOMPARE(Platform::LoginItem::setEnabled(false, QStringLiteral("/opt/My App/$x")), std::nullopt);
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!Platform::LoginItem::enabled());
        // Turning off with no entry present still succeeds. This call passes no program at all.
        QCOMPARE(Platform::LoginItem::setEnabled(false), std::nullopt);

        // A hand-written entry with Hidden=true reads as off even though the file exists.
        TestEnv::writeFile(entry, "[Desktop Entry]\nType=Application\nExec=/usr/bin/halcyra\nHidden=true\n");
        QVERIFY(!Platform::LoginItem::enabled());
        QCOMPARE(Platform::LoginItem::setEnabled(true), std::nullopt);
        QVERIFY(Platform::LoginItem::enabled());
        QVERIFY(contents(entry).contains("Exec="));
        // The hidden entry was replaced whole, not patched: it still has Exec= and no Hidden key
        // remains.
        QVERIFY(!contents(entry).contains("Hidden"));
    }

    // Off removes a link as the link: what it points at is left alone.
    void linkRemovedAsLink()
    {
        // The real entry lies outside autostart, and the entry path becomes a symlink to it.
        const QString target = TestEnv::writeFile(TestEnv::root() + QStringLiteral("/elsewhere.desktop"),
            Platform::LoginItem::entryText(QStringLiteral("/usr/bin/x")));
        QVERIFY(QFile::link(target, Platform::LoginItem::entryPath()));
        // enabled() reads through the link, because the target holds a valid entry.
        QVERIFY(Platform::LoginItem::enabled());
        QCOMPARE(Platform::LoginItem::setEnabled(false), std::nullopt);
        QVERIFY(!QFileInfo(Platform::LoginItem::entryPath()).isSymLink());
        // The link is gone, but the file it pointed at is still there.
        QVERIFY(QFile::exists(target));
    }

    // On replaces a link standing at the entry's name with the entry itself: what the link
    // points at, a file or a folder, is never written; nothing else is left beside the entry.
    void onReplacesALink_data()
    {
        // toFolder chooses whether the link at the entry's name points at a file or at a folder.
        QTest::addColumn<bool>("toFolder");
        QTest::newRow("a link to a file") << false;
        QTest::newRow("a link to a folder") << true;
    }
    void onReplacesALink()
    {
        QFETCH(bool, toFolder);
        const QString entry = Platform::LoginItem::entryPath();
        const QString target = toFolder ? TestEnv::freshFolder(TestEnv::home() + QStringLiteral("/notes"))
                                        : TestEnv::writeFile(TestEnv::home() + QStringLiteral("/notes.txt"), "mine");
        if (toFolder)
            TestEnv::writeFile(target + QStringLiteral("/inside.txt"), "mine");
        QVERIFY(QFile::link(target, entry));

        QCOMPARE(Platform::LoginItem::setEnabled(true, QStringLiteral("/usr/bin/halcyra")), std::nullopt);
        QVERIFY(!QFileInfo(entry).isSymLink());
        QCOMPARE(contents(entry), Platform::LoginItem::entryText(QStringLiteral("/usr/bin/halcyra")));
        QVERIFY(Platform::LoginItem::enabled());
        // Only Halcyra.desktop remains in autostart, hidden files included, so no temporary file
        // or leftover link is left beside it.
        QCOMPARE(QDir(autostart()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("Halcyra.desktop") });
        if (toFolder) {
            // The linked folder still holds exactly inside.txt, with its text unchanged.
            QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList { QStringLiteral("inside.txt") });
            QCOMPARE(contents(target + QStringLiteral("/inside.txt")), QByteArray("mine"));
        } else {
            QCOMPARE(contents(target), QByteArray("mine"));
        }
    }

    // A folder that cannot be changed: the system's reason comes back and the state stays.
    void unchangeable_data()
    {
        // immutable picks between the folder marked immutable and a plain file standing where the
        // folder should be.
        QTest::addColumn<bool>("immutable");
        QTest::newRow("the folder immutable") << true;
        QTest::newRow("a file where the folder goes") << false;
    }
    void unchangeable()
    {
        QFETCH(bool, immutable);
        const QString entry = Platform::LoginItem::entryPath();
        if (immutable) {
            // setImmutable reports false where the attribute cannot be set, and that row is then
            // skipped instead of failing.
            if (!TestEnv::setImmutable(autostart(), true))
                QSKIP("the file system or this process cannot make a folder immutable");
        } else {
            TestEnv::removeTree(autostart());
            // With a file at the folder's path, neither the folder nor the entry inside it can be
            // created.
            TestEnv::writeFile(autostart(), "not a folder");
        }
        // On any exit, including a failed QVERIFY, this clears the attribute and removes the tree
        // so later tests can recreate the folder.
        const auto restore = qScopeGuard([&] {
            TestEnv::setImmutable(autostart(), false);
            TestEnv::removeTree(autostart());
        });
        const auto failure = Platform::LoginItem::setEnabled(true, QStringLiteral("/usr/bin/halcyra"));
        QVERIFY(failure);
        // The returned message must carry the system's reason, not an empty string.
        QVERIFY(!failure->isEmpty());
        // The failed attempt left no entry behind.
        QVERIFY(!Platform::LoginItem::enabled());

        if (immutable) {
            // And an entry that is there cannot be taken away.
            TestEnv::setImmutable(autostart(), false);
            QCOMPARE(Platform::LoginItem::setEnabled(true, QStringLiteral("/usr/bin/halcyra")), std::nullopt);
            // The folder is locked again with the entry inside. Removing a file needs a changeable
            // folder, so turning off must fail while the entry stays in place.
            QVERIFY(TestEnv::setImmutable(autostart(), true));
            const auto refused = Platform::LoginItem::setEnabled(false);
            QVERIFY(refused);
            QVERIFY(!refused->isEmpty());
            QVERIFY(Platform::LoginItem::enabled());
        }
    }
};

HALCYRA_TEST_MAIN_CORE(LoginItemTest)
#include "tst_loginitem.moc"
