// The startup items page against the real store on the startup fixture: its rows and their
// looks by scope, the header's line and buttons, the question before a removal (cancelled,
// confirmed, confirmed after the item was let go), the removals through the recording shell
// and administrator prompt, and the fresh list at every showing.
#include "tests/core/AdminPrompts.h"
#include "tests/core/ShellRecorder.h"
#include "tests/core/StartupHome.h"
#include "tests/screens/UrlCatcher.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/FS.h"
#include "core/L.h"
#include "design/components/PageHeader.h"
#include "design/components/StyledButton.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "platform/SystemPaths.h"
#include "platform/Trash.h"
#include "screens/startup/AgentRows.h"
#include "screens/startup/StartupView.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalSpy>

#include <memory>

namespace {

std::unique_ptr<StartupView> shown(AppState& st)
{
    auto page = std::make_unique<StartupView>(st);
    // Tall enough for every row of the fixture to be on screen.
    page->resize(860, 1200);
    page->show();
    if (!QTest::qWaitForWindowExposed(page.get()))
        qWarning("the page did not come on screen");
    return page;
}

int rowOf(const StartupView& page, const QString& name)
{
    const QList<AgentItem>& items = page.rows()->items();
    for (int row = 0; row < items.size(); ++row) {
        if (items.at(row).url.endsWith(u'/' + name))
            return row;
    }
    return -1;
}

void click(AgentRows* rows, const QRectF& part)
{
    QTest::mouseClick(rows, Qt::LeftButton, {}, part.center().toPoint());
}

QAbstractButton* button(QMessageBox* box, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* candidate : box->buttons()) {
        if (box->buttonRole(candidate) == role)
            return candidate;
    }
    return nullptr;
}

// Clicks "Remover" on the row of that job file and waits for the question.
QMessageBox* ask(StartupView& page, const QString& name)
{
    const int row = rowOf(page, name);
    if (row < 0)
        return nullptr;
    click(page.rows(), page.rows()->parts(row).remove);
    return page.dialog();
}

} // namespace

class StartupViewTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        StartupHome::clear();
        TestEnv::removeTree(Platform::trashFilesFolder());
        TestEnv::removeTree(Platform::trashInfoFolder());
    }

    // Every item in the store's order: its look by scope, its texts as plain text within their
    // room (a long label cut at its end, a long program in the middle), its chip in upper case.
    void rows()
    {
        StartupHome::build();
        AppState st;
        const auto page = shown(st);
        QTRY_COMPARE(st.agents().size(), 10);
        AgentRows* rows = page->rows();
        QCOMPARE(rows->items().size(), 10);
        QCOMPARE(rows->height(), 10 * AgentRows::pitch());
        QCOMPARE(page->header()->subLabel()->text(), StartupView::subText(10));
        QVERIFY(page->header()->subLabel()->text().contains(QStringLiteral("10")));
        for (int row = 0; row < 10; ++row) {
            const AgentItem& item = rows->items().at(row);
            QCOMPARE(item.url, st.agents().at(row).url);
            QCOMPARE(rows->shownTexts(row).at(2), item.scope.toUpper());
        }
        QCOMPARE(rows->shownTexts(rowOf(*page, QStringLiteral("markup.desktop"))).at(0), QStringLiteral("<b>x</b>"));
        const QStringList cut = rows->shownTexts(rowOf(*page, QStringLiteral("sync.desktop")));
        QVERIFY2(cut.at(0).endsWith(u'…') && cut.at(0).startsWith(QStringLiteral("Sincronização de")),
            qPrintable(cut.at(0)));
        QVERIFY2(cut.at(1).startsWith(QStringLiteral("/opt/")) && cut.at(1).endsWith(QStringLiteral("segundo-plano"))
                && cut.at(1).contains(u'…'),
            qPrintable(cut.at(1)));
        const QStringList whole = rows->shownTexts(rowOf(*page, QStringLiteral("job.service")));
        QCOMPARE(whole.mid(0, 2), (QStringList { QStringLiteral("job"), QStringLiteral("/usr/sbin/job") }));
    }

    // Nothing listed: "0" in the header's line and an empty card, on the window's background.
    void empty()
    {
        AppState st;
        QSignalSpy listed(&st, &AppState::agentsChanged);
        const auto page = shown(st);
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(page->header()->subLabel()->text(), StartupView::subText(0));
        QVERIFY(page->header()->subLabel()->text().contains(QStringLiteral("0")));
        QCOMPARE(page->rows()->height(), 0);
        QCOMPARE(page->card()->height(), 0);
        // The window's background shows through the page's scroll view.
        QVERIFY(!page->scroll()->viewport()->autoFillBackground());
        QVERIFY(!page->scroll()->widget()->autoFillBackground());
    }

    void looks_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<bool>("userOwned");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("message");
        const QString user = L("O agente para agora e não volta no próximo login.");
        const QString admin = L("Item do sistema: vai pedir sua senha de administrador.");
        QTest::newRow("the user's") << L("Usuário") << true << Symbols::name("person") << DS::primary() << user;
        QTest::newRow("every user's") << L("Todos os usuários") << false << Symbols::name("gearshape.2") << DS::muted()
                                      << admin;
        QTest::newRow("the system's") << L("Sistema (daemon)") << false << Symbols::name("gearshape.2") << DS::muted()
                                      << admin;
    }
    void looks()
    {
        QFETCH(QString, scope);
        QFETCH(bool, userOwned);
        QFETCH(QString, symbol);
        QFETCH(QColor, color);
        QFETCH(QString, message);
        const AgentItem item(
            QStringLiteral("/x/job.service"), QStringLiteral("job"), QStringLiteral("—"), scope, userOwned);
        QCOMPARE(AgentRows::look(item).symbol, symbol);
        QCOMPARE(AgentRows::look(item).color, color);
        QCOMPARE(StartupView::dialogMessage(item), message);
        QCOMPARE(StartupView::dialogMessage(std::nullopt), L("O agente para agora e não volta no próximo login."));
    }

    // The question names the item as plain text; cancelling lets it go and removes nothing.
    void cancel()
    {
        StartupHome::build();
        AppState st;
        const auto page = shown(st);
        QTRY_COMPARE(st.agents().size(), 10);
        AdminRecorder admin(true);
        ShellRecorder shell;
        QPointer<QMessageBox> box = ask(*page, QStringLiteral("markup.desktop"));
        QVERIFY(box);
        QCOMPARE(box->text(), LF("Desativar “%@”?", QStringLiteral("<b>x</b>")));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->informativeText(), L("O agente para agora e não volta no próximo login."));
        QCOMPARE(page->pending().value_or(AgentItem()).url, StartupHome::path(QStringLiteral("markup.desktop")));
        button(box, QMessageBox::RejectRole)->click();
        QTRY_VERIFY(!box);
        QCOMPARE(page->pending(), std::nullopt);

        box = ask(*page, QStringLiteral("job.service"));
        QVERIFY(box);
        QCOMPARE(box->informativeText(), L("Item do sistema: vai pedir sua senha de administrador."));
        box->reject();
        QTRY_VERIFY(!box);
        QCOMPARE(page->pending(), std::nullopt);
        QVERIFY(shell.lines.isEmpty());
        QVERIFY(admin.commands.isEmpty());
        QVERIFY(FS::exists(StartupHome::path(QStringLiteral("markup.desktop"))));
        QVERIFY(FS::exists(StartupHome::path(QStringLiteral("job.service"))));
        QCOMPARE(st.message(), std::nullopt);
    }

    // The destructive button removes only the item still awaiting confirmation.
    void confirmAfterTheItemWasLetGo()
    {
        StartupHome::build();
        AppState st;
        const auto page = shown(st);
        QTRY_COMPARE(st.agents().size(), 10);
        ShellRecorder shell;
        QPointer<QMessageBox> box = ask(*page, QStringLiteral("foo.service"));
        QVERIFY(box);
        page->setPending(std::nullopt);
        button(box, QMessageBox::DestructiveRole)->click();
        QTRY_VERIFY(!box);
        QVERIFY(shell.lines.isEmpty());
        QVERIFY(FS::exists(StartupHome::path(QStringLiteral("foo.service"))));
        QCOMPARE(st.message(), std::nullopt);
    }

    void remove_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("grant");
        QTest::addColumn<QString>("shellLine");
        QTest::addColumn<QString>("adminLine");
        QTest::addColumn<QString>("message");
        QTest::newRow("the user's unit") << "foo.service" << true
                                         << "systemctl --user disable --now -- 'foo.service' 2>/dev/null" << QString()
                                         << LF("“%@” desativado e movido para a Lixeira.", QStringLiteral("foo"));
        QTest::newRow("an autostart entry")
            << "markup.desktop" << true << QString() << QString()
            << LF("“%@” desativado e movido para a Lixeira.", QStringLiteral("<b>x</b>"));
        QTest::newRow("every user's unit, the prompt dismissed")
            << "shared.service" << false << QString() << "systemctl --global disable -- 'shared.service' 2>/dev/null"
            << LF("Não removido: %@", L("Cancelado"));
        QTest::newRow("the system's unit")
            << "job.service" << true << QString() << "systemctl disable --now -- 'job.service' 2>/dev/null"
            << LF("“%@” desativado e movido para a Lixeira.", QStringLiteral("job"));
    }
    // Confirmed: the store switches the item off as its scope says, moves it to the Trash
    // with its record (or leaves it where it was), reports, and lists again.
    void remove()
    {
        QFETCH(QString, name);
        QFETCH(bool, grant);
        QFETCH(QString, shellLine);
        QFETCH(QString, adminLine);
        QFETCH(QString, message);
        StartupHome::build();
        const QString path = StartupHome::path(name);
        AppState st;
        const auto page = shown(st);
        QTRY_COMPARE(st.agents().size(), 10);
        AdminRecorder admin(grant);
        ShellRecorder shell;
        QSignalSpy listed(&st, &AppState::agentsChanged);
        QPointer<QMessageBox> box = ask(*page, name);
        QVERIFY(box);
        button(box, QMessageBox::DestructiveRole)->click();
        QTRY_VERIFY(!box);
        QCOMPARE(page->pending(), std::nullopt);
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(st.message(), message);
        QCOMPARE(shell.lines, shellLine.isEmpty() ? QStringList() : QStringList { shellLine });
        QCOMPARE(admin.commands.size(), adminLine.isEmpty() ? 0 : 1);
        if (!adminLine.isEmpty())
            // The switch-off leaves the standard input to the root helper's list.
            QVERIFY(admin.commands.first().startsWith(adminLine.toUtf8() + " </dev/null; "));
        QCOMPARE(FS::exists(path), !grant);
        QCOMPARE(FS::exists(Platform::trashFilesFolder() + u'/' + name), grant);
        QCOMPARE(FS::exists(Platform::trashInfoFolder() + u'/' + name + QStringLiteral(".trashinfo")), grant);
        QCOMPARE(page->rows()->items().size(), grant ? 9 : 10);
    }

    // Each showing of the page, and "Atualizar", lists the items again.
    void listsAgainAtEveryShowing()
    {
        StartupHome::build();
        AppState st;
        QSignalSpy listed(&st, &AppState::agentsChanged);
        auto page = shown(st);
        QTRY_COMPARE(st.agents().size(), 10);
        const QString units = Platform::configHome() + QStringLiteral("/systemd/user/");
        TestEnv::writeFile(units + QStringLiteral("new.service"), "[Service]\nExecStart=/usr/bin/new\n");
        page->hide();
        page->show();
        QTRY_COMPARE(page->rows()->items().size(), 11);
        TestEnv::writeFile(units + QStringLiteral("newer.service"), "[Service]\nExecStart=/usr/bin/newer\n");
        page->refreshButton()->click();
        QTRY_COMPARE(page->rows()->items().size(), 12);
        // Coming back builds the page anew, which lists again though nothing changed.
        page.reset();
        const int before = int(listed.size());
        page = shown(st);
        QTRY_COMPARE(listed.size(), before + 1);
        QCOMPARE(page->rows()->items().size(), 12);
    }

    // The login items are the autostart folder here: opened when it exists, else nothing.
    // The reveal button shows the job file's folder (no file manager on the test's bus).
    void desktopPlaces()
    {
        UrlCatcher desktop;
        AppState st;
        const auto page = shown(st);
        const QString autostart = Platform::configHome() + QStringLiteral("/autostart");
        TestEnv::removeTree(autostart);
        page->loginItemsButton()->click();
        QVERIFY(desktop.urls.isEmpty());
        StartupHome::build();
        page->loginItemsButton()->click();
        QCOMPARE(desktop.urls, QList<QUrl> { QUrl::fromLocalFile(autostart) });

        page->refreshButton()->click();
        QTRY_COMPARE(st.agents().size(), 10);
        const int row = rowOf(*page, QStringLiteral("job.service"));
        click(page->rows(), page->rows()->parts(row).reveal);
        QTRY_COMPARE(desktop.urls.size(), 2);
        QCOMPARE(desktop.urls.last(), QUrl::fromLocalFile(Platform::systemPath(QStringLiteral("/etc/systemd/system"))));
        // A click beside the buttons does nothing.
        click(page->rows(), page->rows()->parts(row).label);
        QVERIFY(!page->dialog());
    }

    // A press on one row's button let go over another row's acts on neither: only the button
    // pressed, of the row it was pressed on, may act, and a whole click after it still does.
    void pressedOnOneRowReleasedOnAnother_data()
    {
        QTest::addColumn<bool>("reveal");
        QTest::newRow("reveal button") << true;
        QTest::newRow("Remover") << false;
    }
    void pressedOnOneRowReleasedOnAnother()
    {
        QFETCH(bool, reveal);
        UrlCatcher desktop;
        StartupHome::build();
        AppState st;
        const auto page = shown(st);
        QTRY_COMPARE(st.agents().size(), 10);
        AgentRows* rows = page->rows();
        const int pressed = rowOf(*page, QStringLiteral("job.service"));
        const int other = rowOf(*page, QStringLiteral("sync.desktop"));
        QVERIFY(pressed >= 0 && other >= 0);
        const auto button = [rows, reveal](int row) {
            const AgentRows::Parts at = rows->parts(row);
            return (reveal ? at.reveal : at.remove).center().toPoint();
        };
        QTest::mousePress(rows, Qt::LeftButton, {}, button(pressed));
        QTest::mouseMove(rows, button(other));
        QTest::mouseRelease(rows, Qt::LeftButton, {}, button(other));
        QVERIFY(!page->dialog());

        QTest::mouseClick(rows, Qt::LeftButton, {}, button(pressed));
        if (reveal) {
            // Handed on in order: anything the first release revealed would come first.
            QTRY_VERIFY(!desktop.urls.isEmpty());
            QCOMPARE(desktop.urls,
                QList<QUrl> { QUrl::fromLocalFile(Platform::systemPath(QStringLiteral("/etc/systemd/system"))) });
        } else {
            QPointer<QMessageBox> box = page->dialog();
            QVERIFY(box);
            QCOMPARE(page->pending().value_or(AgentItem()).url, StartupHome::path(QStringLiteral("job.service")));
            box->reject();
            QTRY_VERIFY(!box);
            QVERIFY(desktop.urls.isEmpty());
        }
    }

    // Right to left, a row reads from the right: the tile there, the remove button at the left.
    void rightToLeft()
    {
        StartupHome::build();
        AppState st;
        const auto page = shown(st);
        QTRY_COMPARE(st.agents().size(), 10);
        const AgentRows::Parts ltr = page->rows()->parts(0);
        QVERIFY(ltr.tile.right() < ltr.label.left() && ltr.chip.right() < ltr.remove.left());
        page->setLayoutDirection(Qt::RightToLeft);
        const AgentRows::Parts rtl = page->rows()->parts(0);
        QVERIFY(rtl.tile.left() > rtl.label.right() && rtl.chip.left() > rtl.remove.right());
        QCOMPARE(rtl.tile.right(), page->rows()->width() - ltr.tile.left());
    }
};

HALCYRA_TEST_MAIN_WIDGETS(StartupViewTest)
#include "tst_startupview.moc"
