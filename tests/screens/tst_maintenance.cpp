// The maintenance routines: the table and this host's forms as text, the administrator script
// character for character, runs through the process-wide runner on a recorded shell with
// canned answers (their orders, outcomes, messages and sounds), and the page over the runner:
// its first display, the ticks a run takes, and a page built while a run goes on.
#include "tests/screens/MaintShells.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/L.h"
#include "core/Sound.h"
#include "design/components/ActionBar.h"
#include "design/components/CheckBox.h"
#include "design/components/StyledButton.h"
#include "design/visuals/SignalLine.h"
#include "platform/MaintenanceForms.h"
#include "screens/tools/MaintPlan.h"
#include "screens/tools/MaintRunner.h"
#include "screens/tools/MaintTask.h"
#include "screens/tools/ToolCard.h"
#include "screens/tools/ToolsView.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

namespace {

using Call = MaintShells::Call;

// Looks a routine up by id in MaintTasks::table(); an unknown id aborts the whole test run through
// qFatal instead of returning an empty task.
MaintTask task(const QString& id)
{
    for (const MaintTask& t : MaintTasks::table()) {
        if (t.id == id)
            return t;
    }
    qFatal("no routine %s", qPrintable(id));
}

// Turns a list of ids into the set form that start, firstSelection, sel and done use.
QSet<QString> set(const QStringList& ids)
{
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// The administrator script's answer when every routine in it succeeds.
QByteArray allOk(const QString& script)
{
    QByteArray out;
    // Yields one OK line for each echo OK marker in the script, in script order, so the answer
    // names exactly the routines the script holds; for example, the ram and dns script gives
    // "OK:ram\nOK:dns\n".
    static const QRegularExpression marker(QStringLiteral("echo OK:(\\w+)"));
    for (const QRegularExpressionMatch& match : marker.globalMatch(script))
        out += "OK:" + match.captured(1).toUtf8() + '\n';
    return out;
}

Platform::ProcessResult succeedAll(const Call& call)
{
    // Status 0 for every call, with the all-OK output for an administrator call and empty output
    // for a plain shell call.
    return MaintShells::done(0, call.admin ? allOk(call.command) : QByteArray());
}

// Cues played while it lives.
class Cues {
public:
    Cues()
    {
        // Installs a sink that records each cue name, ignoring the volume, and keeps the sink it
        // replaced so the destructor can put it back.
        m_previous = Sound::setSink([this](const QString& name, float) { played << name; });
    }
    ~Cues() { Sound::setSink(m_previous); }
    QStringList played;

private:
    Sound::Sink m_previous;
};

// The running marks of a run as they change, "" for none, until the run ends.
class Marks {
public:
    explicit Marks(MaintRunner& runner)
    {
        // m_scope is the connection's context, so the connection ends when Marks is destroyed. A
        // repeated mark is dropped, so a run that stays on ram across several changes shows "ram"
        // once; the final nullopt becomes the closing empty string.
        QObject::connect(&runner, &MaintRunner::runningChanged, &m_scope, [this, &runner] {
            const QString mark = runner.running().value_or(QString());
            if (shown.isEmpty() || shown.last() != mark)
                shown << mark;
        });
    }
    QStringList shown;

private:
    QObject m_scope;
};

std::unique_ptr<ToolsView> page(AppState& st, MaintRunner& runner, QList<MaintTask> tasks = MaintTasks::table())
{
    // Builds the page over the given state and runner, then shows it at a fixed size and waits for
    // exposure; a page that never comes on screen only warns, and the test goes on with it.
    auto view = std::make_unique<ToolsView>(st, std::move(tasks), runner);
    view->resize(856, 700);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("the page did not come on screen");
    return view;
}

bool waitForRun(QSignalSpy& finished, int runs = 1)
{
    // A latch on the runner's own signal; the bound is only there to end a broken test.
    while (finished.size() < runs) {
        // finished counts every signal since the spy was made, so a second run on the same spy
        // waits for 2. Each wait lasts at most 30 seconds and a timeout returns false.
        if (!finished.wait(30000))
            return false;
    }
    return true;
}

// The calls as "admin: <command>" or "shell: <command>".
QStringList described(const QList<Call>& calls)
{
    // Gives each recorded call its kind prefix, so whole runs compare against lists built with
    // admin() and shell().
    QStringList lines;
    for (const Call& call : calls)
        lines << (call.admin ? QStringLiteral("admin: ") : QStringLiteral("shell: ")) + call.command;
    return lines;
}

QString admin(const QString& command)
{
    return QStringLiteral("admin: ") + command;
}

QString shell(const QString& command)
{
    return QStringLiteral("shell: ") + command;
}

QStringList labelTexts(const QWidget* widget)
{
    QStringList texts;
    // Gathers the text of every QLabel below widget, nested ones included; tests only check
    // whether a text is among them.
    for (const QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

class MaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    void table_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<bool>("admin");
        // One row per routine: its title, symbol, command and whether it needs the administrator
        // prompt.
        QTest::newRow("ram") << "ram" << L("Liberar memória") << "memorychip"
                             << "/usr/sbin/purge" << true;
        QTest::newRow("dns") << "dns" << L("Limpar cache de DNS") << "network"
                             << "dscacheutil -flushcache; killall -HUP mDNSResponder" << true;
        QTest::newRow("spot") << "spot" << L("Reindexar Spotlight") << "magnifyingglass"
                              << "mdutil -E /" << true;
        QTest::newRow("ls") << "ls" << L("Reconstruir Launch Services") << "square.stack.3d.up"
                            << "/System/Library/Frameworks/CoreServices.framework/Frameworks/LaunchServices.framework/"
                               "Support/lsregister -kill -r -domain local -domain system -domain user"
                            << false;
        QTest::newRow("font") << "font" << L("Limpar cache de fontes") << "textformat"
                              << "atsutil databases -remove" << true;
        QTest::newRow("ql") << "ql" << L("Redefinir Quick Look") << "eye"
                            << "qlmanage -r; qlmanage -r cache" << false;
        QTest::newRow("dock") << "dock" << L("Reiniciar Dock e Finder") << "dock.rectangle"
                              << "killall Dock; killall Finder" << false;
    }
    void table()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        QFETCH(QString, cmd);
        QFETCH(bool, admin);
        const QList<MaintTask> tasks = MaintTasks::table();
        QStringList ids;
        for (const MaintTask& t : tasks)
            ids << t.id;
        // Every row also checks the full id order of the table, which the run order and card
        // layout tests depend on.
        QCOMPARE(ids, QStringList({ "ram", "dns", "spot", "ls", "font", "ql", "dock" }));
        const MaintTask t = task(id);
        QCOMPARE(t.title, title);
        QCOMPARE(t.symbol, symbol);
        QCOMPARE(t.cmd, cmd);
        QCOMPARE(t.admin, admin);
        // On a Mac every routine runs as the table writes it.
        QCOMPARE(MaintTasks::forHost(tasks, Platform::Host::MacOS), tasks);
    }

    void adminScript()
    {
        // Each routine becomes its command in parentheses with all output discarded, followed by
        // echo OK:<id> on success or FAIL:<id> otherwise. The parts are joined by "; " in the
        // order given, so one failure does not stop the rest.
        QCOMPARE(MaintPlan::adminScript({ task("ram"), task("dns") }),
            QStringLiteral("(/usr/sbin/purge) >/dev/null 2>&1 && echo OK:ram || echo FAIL:ram; "
                           "(dscacheutil -flushcache; killall -HUP mDNSResponder) >/dev/null 2>&1 && echo OK:dns "
                           "|| echo FAIL:dns"));
        // No routines give an empty script.
        QCOMPARE(MaintPlan::adminScript({}), QString());
    }

    // This host's table against what the machine has: a routine whose tool (or kernel file, or
    // service) is missing is not offered, and the first ticks are free memory and the DNS flush
    // among those offered.
    void hostTable_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("cacheHome");
        QTest::addColumn<QStringList>("expected"); // "id|admin|command"
        QTest::addColumn<QStringList>("ticked");
        // home fills the expected ls and ql commands; rows with an empty cacheHome leave
        // XDG_CACHE_HOME as the environment has it and expect the thumbnails folder under
        // home/.cache.
        const QString home = TestEnv::home();
        const QString ram = QStringLiteral("ram|1|/bin/sync; /bin/echo 3 > /proc/sys/vm/drop_caches");
        const QString dns = QStringLiteral("dns|1|/usr/bin/resolvectl flush-caches");
        const QString ls
            = QStringLiteral("ls|0|/usr/bin/update-desktop-database -q '%1/.local/share/applications'").arg(home);
        const QString font = QStringLiteral("font|1|/usr/bin/fc-cache -r");
        const QString ql = QStringLiteral("ql|0|/bin/rm -rf -- '%1/.cache/thumbnails'").arg(home);
        // The paths the Linux routines probe; ql probes none of them, so it is offered even in the
        // nothing row.
        const QStringList everything { "/proc/sys/vm/drop_caches", "/run/systemd/resolve",
            "/usr/bin/update-desktop-database", "/usr/bin/fc-cache" };
        QTest::newRow("everything") << everything << QString() << QStringList { ram, dns, ls, font, ql }
                                    << QStringList { "ram", "dns" };
        QTest::newRow("nothing") << QStringList() << QString() << QStringList { ql } << QStringList();
        QTest::newRow("no resolved, no fontconfig")
            << QStringList { "/proc/sys/vm/drop_caches", "/usr/bin/update-desktop-database" } << QString()
            << QStringList { ram, ls, ql } << QStringList { "ram" };
        // The single quote is closed, escaped and reopened as '\'', so the shell reads the whole
        // path as one word and both $HOME and the semicolon stay literal.
        QTest::newRow("a cache folder a shell would misread")
            << QStringList() << QStringLiteral("/tmp/it's $HOME; rm x")
            << QStringList { "ql|0|/bin/rm -rf -- '/tmp/it'\\''s $HOME; rm x/thumbnails'" } << QStringList();
    }
    void hostTable()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, cacheHome);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, ticked);
        const QByteArray before = qgetenv("XDG_CACHE_HOME");
        // Puts the previous value back when the function returns, including an early return from a
        // failed check.
        const auto restore = qScopeGuard([&] { qputenv("XDG_CACHE_HOME", before); });
        if (!cacheHome.isEmpty())
            qputenv("XDG_CACHE_HOME", cacheHome.toUtf8());
        QStringList asked;
        // Records every probed path so the end of the test can check which ones were asked about.
        const auto exists = [&](const QString& path) {
            asked << path;
            return present.contains(path);
        };
        const QList<MaintTask> shown = MaintTasks::forHost(MaintTasks::table(), Platform::Host::Linux, exists);
        QStringList got;
        for (const MaintTask& t : shown) {
            // Encodes each offered routine as id, admin flag and command, joined by bars, to match
            // the rows' strings.
            got << t.id + u'|' + (t.admin ? u'1' : u'0') + u'|' + t.cmd;
            QCOMPARE(t.title, task(t.id).title);
        }
        QCOMPARE(got, expected);
        QCOMPARE(MaintTasks::firstSelection(shown), set(ticked));
        // Only the host's own files are asked about, never the Mac's tools.
        for (const QString& path : asked)
            QVERIFY2(!path.startsWith(QLatin1String("/usr/sbin")) && !path.startsWith(QLatin1String("/System")),
                qPrintable(path));
    }

    // The order of a run: the running mark and the commands, administrator script first.
    void runOrder_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QStringList>("calls");
        // Plain routines run one at a time in table order, not in ticked order, so the marks go
        // ls, ql, dock, then the empty end mark.
        QTest::newRow("plain routines one after another, no prompt")
            << QStringList { "dock", "ls", "ql" } << QStringList { "ls", "ql", "dock", "" }
            << QStringList { shell(task("ls").cmd), shell(task("ql").cmd), shell(task("dock").cmd) };
        // The administrator call comes before the plain one, and the script holds only the
        // administrator routine ram.
        QTest::newRow("ram and ls: the script holds ram alone")
            << QStringList { "ram", "ls" } << QStringList { "ram", "ls", "" }
            << QStringList { admin(MaintPlan::adminLine(task("ram"))), shell(task("ls").cmd) };
        // The mark starts on ls, the first ticked routine in table order, moves to font while the
        // script runs, then returns to ls for its shell command.
        QTest::newRow("ls and font: the mark goes to font and back")
            << QStringList { "ls", "font" } << QStringList { "ls", "font", "ls", "" }
            << QStringList { admin(MaintPlan::adminLine(task("font"))), shell(task("ls").cmd) };
        // All four administrator routines share one script in table order whatever order they were
        // ticked in; the mark shows only ram, the script's first routine, for the whole call.
        QTest::newRow("every administrator routine, one prompt")
            << QStringList { "font", "spot", "dns", "ram" } << QStringList { "ram", "" }
            << QStringList { admin(MaintPlan::adminScript({ task("ram"), task("dns"), task("spot"), task("font") })) };
    }
    void runOrder()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, marks);
        QFETCH(QStringList, calls);
        // Every call is recorded and answered by succeedAll; Marks connects before start so the
        // first mark is caught.
        MaintShells shells(succeedAll);
        MaintRunner runner;
        AppState st;
        Marks shown(runner);
        QSignalSpy finished(&runner, &MaintRunner::finished);
        // start returns true when it takes the run, and busy holds until finished is emitted.
        QVERIFY(runner.start(MaintTasks::table(), set(ticked), st));
        QVERIFY(runner.busy());
        QVERIFY(waitForRun(finished));
        QCOMPARE(shown.shown, marks);
        QCOMPARE(described(shells.calls()), calls);
        QVERIFY(!runner.busy());
        QCOMPARE(runner.running(), std::nullopt);
    }

    // What a run comes to, from canned answers: the routines that succeeded, the message (its
    // lines in the order they came, administrator lines first) and the sound at the end.
    void outcome_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<int>("adminStatus");
        QTest::addColumn<QByteArray>("adminOut");
        QTest::addColumn<QString>("failing"); // a plain routine that fails saying "boom"
        QTest::addColumn<QStringList>("succeeded");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cue");
        QTest::newRow("all succeed") << QStringList { "ram", "dns" } << 0 << QByteArray("OK:ram\nOK:dns\n") << QString()
                                     << QStringList { "ram", "dns" } << QString() << "scan_done";
        // The script reports dns as failed, so only ram succeeds and the message is the failed
        // routine's title.
        QTest::newRow("one command in the script fails")
            << QStringList { "ram", "dns" } << 0 << QByteArray("OK:ram\nFAIL:dns\n") << QString()
            << QStringList { "ram" } << L("Limpar cache de DNS") << "tick";
        // With status 126 from the administrator call, no administrator routine succeeds and the
        // message is the cancel text, yet ql still runs.
        QTest::newRow("prompt cancelled: the plain routines still run")
            << QStringList { "ram", "dns", "ql" } << 126 << QByteArray() << QString() << QStringList { "ql" }
            << L("Cancelado") << "tick";
        QTest::newRow("a plain routine fails") << QStringList { "ql" } << 0 << QByteArray() << "ql" << QStringList()
                                               << L("Redefinir Quick Look") + QStringLiteral(": boom") << "tick";
        // ram succeeds, dns is absent from the output and counts as failed, dock succeeds and ql
        // fails; the message puts the administrator line before the plain one, joined by a
        // newline.
        QTest::newRow("lines joined, administrator first")
            << QStringList { "dock", "ql", "dns", "ram" } << 0 << QByteArray("OK:ram\n") << "ql"
            << QStringList { "ram", "dock" }
            << L("Limpar cache de DNS") + u'\n' + L("Redefinir Quick Look") + QStringLiteral(": boom") << "tick";
        // Status 1 with no OK lines: the message is the call's stderr with its surrounding spaces
        // and newline trimmed.
        QTest::newRow("the script's own error") << QStringList { "font" } << 1 << QByteArray() << QString()
                                                << QStringList() << QStringLiteral("not authorised") << "tick";
    }
    void outcome()
    {
        QFETCH(QStringList, ticked);
        QFETCH(int, adminStatus);
        QFETCH(QByteArray, adminOut);
        QFETCH(QString, failing);
        QFETCH(QStringList, succeeded);
        QFETCH(QString, message);
        QFETCH(QString, cue);
        // Every administrator call gets the row's status and output plus the same stderr; a plain
        // call fails with "boom" only when it runs the failing routine's command.
        MaintShells shells([&](const Call& call) {
            if (call.admin) {
                Platform::ProcessResult result = MaintShells::done(adminStatus, adminOut);
                result.err = "  not authorised\n";
                return result;
            }
            if (!failing.isEmpty() && call.command == task(failing).cmd)
                return MaintShells::done(1, "boom");
            return MaintShells::done(0, "fine");
        });
        Cues cues;
        MaintRunner runner;
        AppState st;
        QSignalSpy finished(&runner, &MaintRunner::finished);
        QVERIFY(runner.start(MaintTasks::table(), set(ticked), st));
        QVERIFY(waitForRun(finished));
        // finished carries the succeeded ids as its first argument, in table order in every row.
        QCOMPARE(finished.first().first().toStringList(), succeeded);
        QCOMPARE(st.message(), message.isEmpty() ? std::nullopt : std::optional(message));
        // Every run plays scan_start first; the end cue is scan_done only when everything
        // succeeded, and tick otherwise.
        QCOMPARE(cues.played, QStringList({ "scan_start", cue }));
    }

    // A run takes the ticks as they are at the press: ticking and unticking during a run
    // changes the bar's figure, not the run.
    void runTakesTheTicksOfThePress()
    {
        // The second argument holds each call until release(), so the test can act on the page
        // while the run is in flight.
        MaintShells shells(succeedAll, true);
        MaintRunner runner;
        AppState st;
        const auto view = page(st, runner);
        // From the first ticks, ram and dns, this leaves ram and ql ticked at the press.
        view->setTicked("dns", false);
        view->setTicked("ql", true);
        QSignalSpy finished(&runner, &MaintRunner::finished);
        view->runSelected();
        // One recorded call means the administrator script for ram is in flight and held.
        QTRY_COMPARE(shells.calls().size(), 1);
        QCOMPARE(view->actionBar()->mainButton()->text(), L("Executando…"));
        QVERIFY(view->actionBar()->disabled());
        QCOMPARE(view->card("ram")->look().status, ToolCard::Status::running);
        QVERIFY(view->card("ram")->signalLine());
        view->setTicked("ql", false);
        view->setTicked("dock", true);
        view->setTicked("font", true);
        // The bar counts the current ticks, ram, dock and font, while the run keeps the set from
        // the press.
        QVERIFY(labelTexts(view->actionBar()).contains(LF("%ld rotinas", 3)));
        shells.release();
        QVERIFY(waitForRun(finished));
        QCOMPARE(described(shells.calls()),
            QStringList({ admin(MaintPlan::adminScript({ task("ram") })), shell(task("ql").cmd) }));
        // done holds what the run completed, while sel keeps the ticks changed during the run.
        QCOMPARE(view->done(), set({ "ram", "ql" }));
        QCOMPARE(view->sel(), set({ "ram", "dock", "font" }));
        QCOMPARE(view->actionBar()->mainButton()->text(), L("Executar"));
        QVERIFY(!view->actionBar()->disabled());
        QCOMPARE(view->card("ram")->look().status, ToolCard::Status::done);
        QVERIFY(!view->card("ram")->signalLine());
    }

    // Leaving the page and coming back during a run starts no second run: the new page shows
    // the run, its button disabled, and the run's end still brings its marks, message and sound.
    void leavingAndComingBackDuringARun()
    {
        MaintShells shells(
            [](const Call& call) {
                // The held administrator call answers with ram succeeding and dns failing; plain
                // calls succeed with no output.
                return call.admin ? MaintShells::done(0, "OK:ram\nFAIL:dns\n") : MaintShells::done(0, {});
            },
            true);
        Cues cues;
        MaintRunner runner;
        AppState st;
        auto first = page(st, runner);
        QSignalSpy finished(&runner, &MaintRunner::finished);
        first->runSelected();
        QTRY_COMPARE(shells.calls().size(), 1);
        // Destroying the first page leaves the run going in the shared runner.
        first.reset();

        // The new page takes the run's state from the runner: running card and disabled bar.
        const auto second = page(st, runner);
        QCOMPARE(second->sel(), set({ "ram", "dns" }));
        QVERIFY(second->done().isEmpty());
        QCOMPARE(second->actionBar()->mainButton()->text(), L("Executando…"));
        QVERIFY(second->actionBar()->disabled());
        QCOMPARE(second->card("ram")->look().status, ToolCard::Status::running);
        // Neither the click, runSelected nor a direct start may begin a second run while the first
        // is busy; start returns false.
        QTest::mouseClick(second->actionBar()->mainButton(), Qt::LeftButton);
        second->runSelected();
        QVERIFY(!runner.start(MaintTasks::table(), set({ "ql" }), st));
        shells.release();
        QVERIFY(waitForRun(finished));
        // Lets any queued signal arrive before checking there was only one finished and one call.
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(shells.calls().size(), 1);
        QCOMPARE(cues.played, QStringList({ "scan_start", "tick" }));
        QCOMPARE(st.message(), std::optional(L("Limpar cache de DNS")));
        QCOMPARE(second->done(), set({ "ram" }));
        QCOMPARE(second->card("ram")->look().status, ToolCard::Status::done);
        QCOMPARE(second->card("dns")->look().status, ToolCard::Status::waiting);
    }

    // A routine that succeeded once stays done when a later run of it fails.
    void doneStaysAfterALaterFailure()
    {
        bool fail = false;
        // Every call answers "boom"; fail switches the status between 0 and 1 across the two runs.
        MaintShells shells([&fail](const Call&) { return MaintShells::done(fail ? 1 : 0, "boom"); });
        MaintRunner runner;
        AppState st;
        const auto view = page(st, runner);
        // Leaves only ls ticked, a plain routine, so each run makes one shell call.
        view->setTicked("ram", false);
        view->setTicked("dns", false);
        view->setTicked("ls", true);
        QSignalSpy finished(&runner, &MaintRunner::finished);
        view->runSelected();
        QVERIFY(waitForRun(finished));
        QCOMPARE(view->done(), set({ "ls" }));
        fail = true;
        view->runSelected();
        // Waits for the second finished signal on the same spy.
        QVERIFY(waitForRun(finished, 2));
        QCOMPARE(st.message(), std::optional(L("Reconstruir Launch Services") + QStringLiteral(": boom")));
        QCOMPARE(view->done(), set({ "ls" }));
        QCOMPARE(view->card("ls")->look().status, ToolCard::Status::done);
        QCOMPARE(view->sel(), set({ "ls" }));
    }

    // The page as it first shows on this host's table: free memory and the DNS flush ticked,
    // every card ready, the bar counting them; unticking every card disables the button.
    void firstDisplay()
    {
        MaintShells shells;
        MaintRunner runner;
        AppState st;
        const QList<MaintTask> hosted
            = MaintTasks::forHost(MaintTasks::table(), Platform::Host::Linux, [](const QString&) { return true; });
        const auto view = page(st, runner, hosted);
        QCOMPARE(view->sel(), set({ "ram", "dns" }));
        QStringList cards;
        for (const MaintTask& t : view->tasks()) {
            ToolCard* card = view->card(t.id);
            QVERIFY(card);
            cards << t.id;
            QCOMPARE(card->look().status, ToolCard::Status::waiting);
            QCOMPARE(card->look().ticked, view->sel().contains(t.id));
            QCOMPARE(card->checkBox()->on(), view->sel().contains(t.id));
            QCOMPARE(card->look().admin, t.admin);
        }
        QCOMPARE(cards, QStringList({ "ram", "dns", "ls", "font", "ql" }));
        // Two to a row, in table order.
        QVERIFY(view->card("dns")->y() == view->card("ram")->y());
        QVERIFY(view->card("ls")->y() > view->card("ram")->y());
        const QStringList labels = labelTexts(view->actionBar());
        QVERIFY(labels.contains(LF("%ld rotinas", 2)));
        QCOMPARE(view->actionBar()->mainButton()->text(), L("Executar"));
        QVERIFY(!view->actionBar()->disabled());

        // Unticks both first ticks by clicking their check boxes.
        for (const char* id : { "ram", "dns" })
            QTest::mouseClick(view->card(id)->checkBox(), Qt::LeftButton);
        QVERIFY(view->sel().isEmpty());
        QVERIFY(view->actionBar()->disabled());
        QVERIFY(labelTexts(view->actionBar()).contains(LF("%ld rotinas", 0)));
        // Clicking the disabled button must start nothing: the runner stays idle and no call is
        // recorded.
        QTest::mouseClick(view->actionBar()->mainButton(), Qt::LeftButton);
        QVERIFY(!runner.busy());
        QVERIFY(shells.calls().isEmpty());
        // Ticking one card by its check box enables the button again.
        QTest::mouseClick(view->card("ql")->checkBox(), Qt::LeftButton);
        QCOMPARE(view->sel(), set({ "ql" }));
        QVERIFY(view->card("ql")->look().ticked);
        QVERIFY(!view->actionBar()->disabled());
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MaintenanceTest)
#include "tst_maintenance.moc"
