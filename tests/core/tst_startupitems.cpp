// The startup items of this host: the folders' jobs as the scan lists them, how an autostart
// entry and a unit are read, the reading of a job's file, and the commands that switch each
// kind off, as text, on both hosts.
#include "tests/support/TestEnv.h"

#include "tests/core/StartupHome.h"

#include "core/AgentCommands.h"
#include "core/DesktopEntry.h"
#include "core/JobFile.h"
#include "core/ServiceUnit.h"
#include "core/Sweeper.h"
#include "platform/PathCodec.h"
#include "platform/StartupFolders.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using Platform::Host;

namespace {

using Optional = std::optional<QString>;

// Joins label, program, scope, userOwned (as 0 or 1) and url with '|' so that each scanned item
// compares as one string against StartupHome::expected().
QString line(const AgentItem& item)
{
    return item.label + u'|' + item.program + u'|' + item.scope + u'|' + QString::number(item.userOwned) + u'|'
        + item.url;
}

} // namespace

// These registrations let Optional, Lang and Host be used as QTest columns and read back with
// QFETCH.
Q_DECLARE_METATYPE(Optional)
Q_DECLARE_METATYPE(Lang)
Q_DECLARE_METATYPE(Host)

class StartupItemsTest : public QObject {
    Q_OBJECT

private slots:
    // Clears the fake startup folders after each test so that a later scan sees only what it
    // builds itself.
    void cleanup() { StartupHome::clear(); }

    // Every kind of job in the four folders, in order; links, FIFOs, hidden files and other
    // extensions are not jobs; what cannot be read is listed by its file's name.
    void scan()
    {
        StartupHome::build();
        QStringList listed;
        for (const AgentItem& item : Sweeper::scanAgents())
            listed << line(item);
        const QStringList expected = StartupHome::expected();
        // The scan must list all ten expected rows, so a built home that yields fewer fails here
        // rather than passing on a short list.
        QCOMPARE(expected.size(), 10);
        // Loops to the longer of the two lists; QStringList::value gives an empty string past the
        // end, so an extra or missing item fails on its own row.
        for (qsizetype i = 0; i < std::max(listed.size(), expected.size()); ++i)
            QCOMPARE(listed.value(i), expected.value(i));
    }

    // Missing folders list nothing; a scan of this host never looks in the launch folders.
    void nothingToList()
    {
        // A job in the home's launch-agent folder, which a scan on this host must ignore.
        TestEnv::writeFile(TestEnv::home() + QStringLiteral("/Library/LaunchAgents/job.plist"), "<plist/>");
        QVERIFY(Sweeper::scanAgents().isEmpty());
        // Removes the Library tree so that no later test finds this job.
        TestEnv::removeTree(TestEnv::home() + QStringLiteral("/Library"));
    }

    void desktopEntries_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("read");
        QTest::addColumn<Optional>("name");
        QTest::addColumn<Optional>("program");
        // One entry with several translations of Name, shared by the locale rows below.
        const QByteArray names = "[Desktop Entry]\nName=Player\nName[pt]=Reprodutor\nName[pt_BR]=Tocador\n"
                                 "Name[zh_CN]=播放器\nName[de]=Abspieler\nExec=/usr/bin/player\n";
        // The full locale pt_BR matches Name[pt_BR] before the language alone, pt.
        QTest::newRow("Brazil's before Portugal's")
            << names << "pt_BR" << true << Optional("Tocador") << Optional("/usr/bin/player");
        QTest::newRow("the language alone")
            << names << "pt" << true << Optional("Reprodutor") << Optional("/usr/bin/player");
        QTest::newRow("simplified Chinese")
            << names << "zh_CN" << true << Optional("播放器") << Optional("/usr/bin/player");
        // With no Name[ja], the untranslated Name is used.
        QTest::newRow("untranslated") << names << "ja" << true << Optional("Player") << Optional("/usr/bin/player");
        // Hidden=true does not stop the parse; the name and command are still read.
        QTest::newRow("switched off") << QByteArray("[Desktop Entry]\nName=Off\nHidden=true\nExec=off\n") << "en"
                                      << true << Optional("Off") << Optional("off");
        // A group with neither key still parses, but both fields stay empty.
        QTest::newRow("no name, no command")
            << QByteArray("[Desktop Entry]\nType=Application\n") << "en" << true << Optional() << Optional();
        // The C++ literal puts four backslashes in the file; key-file unescaping leaves two, and
        // Exec quoting leaves one, giving /opt/a\b. Likewise \s in Name becomes a space.
        QTest::newRow("escaped in the key file")
            << QByteArray("[Desktop Entry]\nName=A\\sB\nExec=\"/opt/a\\\\\\\\b\" -x\n") << "en" << true
            << Optional("A B") << Optional("/opt/a\\b");
        // A file whose first group is not [Desktop Entry] is not read at all, even if that group
        // appears later.
        QTest::newRow("another group first") << QByteArray("[Other]\nName=x\n[Desktop Entry]\nName=Late\nExec=late\n")
                                             << "en" << false << Optional() << Optional();
        QTest::newRow("not a key file") << QByteArray("Name=x\n{}\n") << "en" << false << Optional() << Optional();
        QTest::newRow("empty") << QByteArray() << "en" << false << Optional() << Optional();
        // Invalid UTF-8 still parses, but neither value is kept.
        QTest::newRow("not UTF-8") << QByteArray("[Desktop Entry]\nName=caf\xe9\nExec=/bin/\xe9\n") << "en" << true
                                   << Optional() << Optional();
    }
    void desktopEntries()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, locale);
        QFETCH(bool, read);
        QFETCH(Optional, name);
        QFETCH(Optional, program);
        // parse returns an optional; whether it holds a value must match the read column before
        // the fields are compared.
        const auto fields = DesktopEntry::parse(entry, locale);
        QCOMPARE(fields.has_value(), read);
        if (!fields)
            return;
        QCOMPARE(fields->name, name);
        QCOMPARE(fields->program, program);
    }

    void execLines_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<Optional>("program");
        // Quotes keep the blank inside the program, and the arguments and field codes after it are
        // dropped.
        QTest::newRow("quoted, with field codes") << "\"/opt/My App/run\" --min %U" << Optional("/opt/My App/run");
        // Field codes standing before the program are skipped, not taken as the program.
        QTest::newRow("field codes first") << "%f %U /usr/bin/app" << Optional("/usr/bin/app");
        QTest::newRow("only field codes") << "%U" << Optional();
        // %% is a literal percent sign, so the program is /opt/100%/run, and %F is dropped.
        QTest::newRow("a percent sign") << "/opt/100%%/run %F" << Optional("/opt/100%/run");
        // Inside quotes a backslash escapes the quote and the dollar sign.
        QTest::newRow("escapes in quotes") << "\"/opt/a \\\"b\\\" \\$c\" x" << Optional("/opt/a \"b\" $c");
        // No wrapper is looked through: the first word, env, is the program.
        QTest::newRow("the first word is the program") << "env LANG=C /usr/bin/app" << Optional("env");
        // An unbalanced quote, an empty quoted word and a blank line each give no program.
        QTest::newRow("unbalanced quote") << "\"/opt/x" << Optional();
        QTest::newRow("an empty word") << "\"\" -x" << Optional();
        QTest::newRow("blank") << "   " << Optional();
    }
    void execLines()
    {
        QFETCH(QString, exec);
        QFETCH(Optional, program);
        QCOMPARE(DesktopEntry::program(exec), program);
    }

    void locales_data()
    {
        QTest::addColumn<Lang>("lang");
        QTest::addColumn<QString>("locale");
        // Portuguese and Chinese map to the regional forms pt_BR and zh_CN; the other languages
        // map to their bare codes.
        QTest::newRow("pt") << Lang::pt << "pt_BR";
        QTest::newRow("zh") << Lang::zh << "zh_CN";
        QTest::newRow("ar") << Lang::ar << "ar";
        QTest::newRow("en") << Lang::en << "en";
    }
    void locales()
    {
        QFETCH(Lang, lang);
        QFETCH(QString, locale);
        QCOMPARE(DesktopEntry::locale(lang), locale);
    }

    void units_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<Optional>("program");
        // The leading ExecStart prefixes are stripped before the first word is taken.
        QTest::newRow("exit status ignored")
            << QByteArray("[Service]\nExecStart=-/usr/bin/foo --bar\n") << Optional("/usr/bin/foo");
        // With @ the second word is argv[0], but the program is still the first word, /bin/x.
        QTest::newRow("its own argv[0]") << QByteArray("[Service]\nExecStart=@/bin/x x\n") << Optional("/bin/x");
        QTest::newRow("every prefix") << QByteArray("[Service]\nExecStart=+!!:-@/usr/bin/y y\n")
                                      << Optional("/usr/bin/y");
        QTest::newRow("quoted") << QByteArray("[Service]\nExecStart=\"/opt/My App/run\" -v\n")
                                << Optional("/opt/My App/run");
        QTest::newRow("escaped blank") << QByteArray("[Service]\nExecStart=/opt/My\\ App/run\n")
                                       << Optional("/opt/My App/run");
        QTest::newRow("the first of two")
            << QByteArray("[Service]\nType=oneshot\nExecStart=/bin/a\nExecStart=/bin/b\n") << Optional("/bin/a");
        // An empty ExecStart= clears the earlier ones, so only the later /bin/b counts.
        QTest::newRow("an empty one clears")
            << QByteArray("[Service]\nExecStart=/bin/a\nExecStart=\nExecStart=/bin/b\n") << Optional("/bin/b");
        QTest::newRow("blanks around =") << QByteArray("[Service]\n  ExecStart = /usr/bin/z  \n")
                                         << Optional("/usr/bin/z");
        // A backslash at the end of a line continues the value onto the next line.
        QTest::newRow("continued line") << QByteArray("[Service]\nExecStart=\\\n  /usr/bin/long --flag\n")
                                        << Optional("/usr/bin/long");
        // Lines starting with # or ; are comments, even when they look like ExecStart.
        QTest::newRow("comments") << QByteArray("[Service]\n#ExecStart=/no\n; ExecStart=/nor\nExecStart=/yes\n")
                                  << Optional("/yes");
        QTest::newRow("Windows line ends")
            << QByteArray("[Service]\r\nExecStart=/usr/bin/w\r\n") << Optional("/usr/bin/w");
        // ExecStart counts only in [Service]; the same key in other sections is ignored.
        QTest::newRow("another section") << QByteArray("[Unit]\nExecStart=/no\n[Install]\nExecStart=/nor\n")
                                         << Optional();
        // Keys that only begin with ExecStart, such as ExecStartPre, do not count.
        QTest::newRow("another key") << QByteArray("[Service]\nExecStartPre=/bin/pre\nExecStop=/bin/stop\n")
                                     << Optional();
        // Prefixes with no command after them give no program.
        QTest::newRow("prefixes alone") << QByteArray("[Service]\nExecStart=-@\n") << Optional();
        QTest::newRow("nothing") << QByteArray() << Optional();
    }
    void units()
    {
        QFETCH(QByteArray, unit);
        QFETCH(Optional, program);
        QCOMPARE(ServiceUnit::program(unit), program);
    }

    // Only a regular file, never through a link, never blocking, never larger than the cap.
    void jobFiles()
    {
        const QString folder = TestEnv::freshFolder(TestEnv::root() + QStringLiteral("/jobs"));
        const QString plain = TestEnv::writeFile(folder + QStringLiteral("/plain"), "[Service]\n");
        QCOMPARE(JobFile::read(plain), QByteArray("[Service]\n"));
        QVERIFY(QFile::link(plain, folder + QStringLiteral("/link")));
        // A symbolic link is refused even when it points to a regular, readable file.
        QCOMPARE(JobFile::read(folder + QStringLiteral("/link")), std::nullopt);
        // Makes a FIFO with no writer; read must return nullopt rather than block on opening or
        // reading it.
        QCOMPARE(::mkfifo(Platform::encodePath(folder + QStringLiteral("/fifo")).constData(), 0644), 0);
        QCOMPARE(JobFile::read(folder + QStringLiteral("/fifo")), std::nullopt);
        QCOMPARE(JobFile::read(folder), std::nullopt);
        QCOMPARE(JobFile::read(folder + QStringLiteral("/missing")), std::nullopt);
        // A file of exactly maxBytes is read whole; value_or makes a refusal show up as size 0
        // instead of crashing.
        const QString full = TestEnv::writeFile(folder + QStringLiteral("/full"), QByteArray(JobFile::maxBytes, 'x'));
        QCOMPARE(JobFile::read(full).value_or(QByteArray()).size(), JobFile::maxBytes);
        // One byte over the cap is refused outright rather than cut short.
        const QString over
            = TestEnv::writeFile(folder + QStringLiteral("/over"), QByteArray(JobFile::maxBytes + 1, 'x'));
        QCOMPARE(JobFile::read(over), std::nullopt);
        TestEnv::removeTree(folder);
    }

    void disableLines_data()
    {
        QTest::addColumn<Host>("host");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("userOwned");
        QTest::addColumn<QString>("line");
        // The paths are built from the Platform roots so that each expected line matches wherever
        // the test environment puts them.
        const QString home = Platform::homePath();
        const QString system = Platform::systemRoot();
        const QString config = Platform::configHome();
        // A user's agent on macOS is booted out of the GUI domain of the uid passed in, here 501.
        QTest::newRow("Mac: the user's agent")
            << Host::MacOS << home + "/Library/LaunchAgents/com.example.agent.plist" << true
            << "launchctl bootout gui/501 '" + home + "/Library/LaunchAgents/com.example.agent.plist' 2>/dev/null";
        // An agent for every user still goes through gui/501, not through the system domain.
        QTest::newRow("Mac: every user's agent")
            << Host::MacOS << system + "/Library/LaunchAgents/com.example.agent.plist" << false
            << "launchctl bootout gui/501 '" + system + "/Library/LaunchAgents/com.example.agent.plist' 2>/dev/null";
        // A daemon is booted out of the system domain.
        QTest::newRow("Mac: a daemon") << Host::MacOS << system + "/Library/LaunchDaemons/com.example.job.plist"
                                       << false
                                       << "launchctl bootout system '" + system
                + "/Library/LaunchDaemons/com.example.job.plist' 2>/dev/null";
        // Each single quote becomes '\'' (close, escaped quote, reopen), so the ; and rm stay
        // inside the quoted path.
        QTest::newRow("Mac: a name to quote")
            << Host::MacOS << home + "/Library/LaunchAgents/it's; rm -rf ~.plist" << true
            << "launchctl bootout gui/501 '" + home + "/Library/LaunchAgents/it'\\''s; rm -rf ~.plist' 2>/dev/null";
        // An autostart entry gets no command line: the empty string.
        QTest::newRow("an autostart entry") << Host::Linux << config + "/autostart/player.desktop" << true << QString();
        // For a unit only the file name is passed, quoted, after -- and with --now so that it also
        // stops.
        QTest::newRow("the user's unit") << Host::Linux << config + "/systemd/user/foo.service" << true
                                         << "systemctl --user disable --now -- 'foo.service' 2>/dev/null";
        // Because of the --, a unit whose name starts with -- is not read by systemctl as an
        // option.
        QTest::newRow("a unit named like an option")
            << Host::Linux << config + "/systemd/user/--host=x; y.service" << true
            << "systemctl --user disable --now -- '--host=x; y.service' 2>/dev/null";
        // A unit for every user is disabled with --global and without --now.
        QTest::newRow("every user's unit") << Host::Linux << system + "/etc/systemd/user/shared.service" << false
                                           << "systemctl --global disable -- 'shared.service' 2>/dev/null";
        // A system unit uses plain disable --now, and its quote is escaped the same way as on
        // macOS.
        QTest::newRow("the system's unit") << Host::Linux << system + "/etc/systemd/system/job's.service" << false
                                           << "systemctl disable --now -- 'job'\\''s.service' 2>/dev/null";
        // Units outside the recognised folders, or in a folder below one, get no command.
        QTest::newRow("a unit elsewhere")
            << Host::Linux << system + "/usr/lib/systemd/system/x.service" << false << QString();
        QTest::newRow("a unit in a folder below")
            << Host::Linux << system + "/etc/systemd/system/a.wants/x.service" << false << QString();
    }
    void disableLines()
    {
        QFETCH(Host, host);
        QFETCH(QString, path);
        QFETCH(bool, userOwned);
        QFETCH(QString, line);
        // The label, program and scope are fixed placeholders; the expected lines vary only with
        // the path, userOwned and the host.
        const AgentItem item(path, QStringLiteral("label"), QStringLiteral("—"), QStringLiteral("scope"), userOwned);
        QCOMPARE(AgentCommands::disableLine(item, 501, host), line);
    }
};

HALCYRA_TEST_MAIN_CORE(StartupItemsTest)
#include "tst_startupitems.moc"
