// The processes tab: which rows it shows and in what order, which processes it offers to
// quit, and the quit itself, for real, on a child process of the test.
#include "tests/monitor/MonFixture.h"
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/L.h"
#include "design/components/RowDivider.h"
#include "design/components/StyledButton.h"
#include "design/theme/DS.h"
#include "design/visuals/SignalLine.h"
#include "monitor/FitLabel.h"
#include "monitor/MonProcesses.h"
#include "monitor/ProcRow.h"
#include "monitor/SegmentedPicker.h"
#include "platform/linux/ProcFiles.h"
#include "platform/linux/ProcessText.h"
#include "telemetry/Prefs.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

using Rows = QList<qint32>;

ProcInfo proc(qint32 pid, double cpu, qint64 mem = 0, quint32 uid = 501, const QString& name = QStringLiteral("p"))
{
    return { pid, name, cpu, mem, uid, quint64(pid) * 10 };
}

Rows pids(const QList<ProcInfo>& list)
{
    Rows out;
    for (const ProcInfo& p : list)
        out << p.pid;
    return out;
}

Rows shown(const MonProcesses& tab)
{
    Rows out;
    for (const ProcRow* row : tab.rows())
        out << row->process().pid;
    return out;
}

// A child of the test, listed as an ordinary user's process under its real pid and start time.
struct Child {
    QProcess process;
    ProcInfo info;
    Child()
    {
        process.start(QStringLiteral("/bin/sleep"), { QStringLiteral("600") });
        if (!process.waitForStarted())
            return;
        const qint32 pid = qint32(process.processId());
        const auto stat
            = Platform::ProcessText::parseStat(Platform::ProcFiles::read(QStringLiteral("/proc/%1/stat").arg(pid)));
        if (stat)
            info = { pid, QStringLiteral("sleep"), 50, 4096, 501, stat->startTicks };
    }
    ~Child()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    [[nodiscard]] bool running() const { return process.state() == QProcess::Running; }
};

QAbstractButton* button(QMessageBox* box, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* b : box->buttons()) {
        if (box->buttonRole(b) == role)
            return b;
    }
    return nullptr;
}

// The tab on a real engine whose process list the test gives, in a window.
struct Tab {
    AppState state;
    Prefs prefs;
    std::unique_ptr<Telemetry> tel;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MonProcesses* tab = nullptr;
    MonFixture::Machine machine;

    Tab()
    {
        MonFixture::write(machine);
        tel = MonFixture::engine(machine);
        tel->acquire(true);
        window->resize(900, 700);
        tab = new MonProcesses(state, *tel, prefs, window.get());
        tab->resize(900, 700);
        window->show();
    }
    ~Tab()
    {
        window.reset();
        tel->release(true);
        MonFixture::setProcesses({});
    }
    // The engine lists `processes` at its next collection, and the tab shows them.
    bool list(const QList<ProcInfo>& processes)
    {
        MonFixture::setProcesses(processes);
        if (!MonFixture::collect(*tel, machine, 1, 2))
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }
    // Clicks "Encerrar" on the row showing `pid`; the dialog it opened.
    QMessageBox* clickQuit(qint32 pid)
    {
        for (ProcRow* row : tab->rows()) {
            if (row->process().pid == pid && row->quitButton()->isVisible()) {
                QTest::mouseClick(row->quitButton(), Qt::LeftButton);
                return tab->dialog();
            }
        }
        return nullptr;
    }
};

} // namespace

class MonProcessesTest : public QObject {
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QList<ProcInfo>>("all");
        QTest::addColumn<bool>("byMem");
        QTest::addColumn<Rows>("rows");
        QList<ProcInfo> many;
        Rows first40;
        for (int i = 0; i < 41; ++i)
            many << proc(100 + i, 41 - i);
        for (int i = 0; i < 40; ++i)
            first40 << 100 + i;
        QTest::newRow("41 processes: 40 rows") << many << false << first40;
        // Equal values keep the order of the list, whichever way they are sorted.
        const QList<ProcInfo> ties { proc(7, 5, 300), proc(3, 9, 100), proc(9, 5, 300), proc(4, 5, 200) };
        QTest::newRow("equal cpu in list order") << ties << false << Rows { 3, 7, 9, 4 };
        QTest::newRow("by memory, ties in list order") << ties << true << Rows { 7, 9, 4, 3 };
        QTest::newRow("no processes") << QList<ProcInfo>() << false << Rows();
        // A reading that is not a number sorts last rather than breaking the order.
        const QList<ProcInfo> odd { proc(1, std::numeric_limits<double>::quiet_NaN()), proc(2, 0), proc(3, 120.5) };
        QTest::newRow("NaN last") << odd << false << Rows { 3, 2, 1 };
    }
    void rows()
    {
        QFETCH(QList<ProcInfo>, all);
        QFETCH(bool, byMem);
        QFETCH(Rows, rows);
        QCOMPARE(pids(MonProcesses::list(all, byMem)), rows);
    }

    void canQuit_data()
    {
        QTest::addColumn<ProcInfo>("process");
        QTest::addColumn<bool>("quittable");
        const qint32 own = qint32(QCoreApplication::applicationPid());
        QTest::newRow("pid 0") << proc(0, 1) << false;
        QTest::newRow("pid 1") << proc(1, 1) << false;
        QTest::newRow("pid 2") << proc(2, 1) << true;
        QTest::newRow("this app") << proc(own, 1) << false;
        QTest::newRow("root's") << proc(500, 1, 0, 0) << false;
        QTest::newRow("another user's") << proc(500, 1, 0, 1001) << true;
        const auto named = [](const char* name) { return proc(500, 1, 0, 501, QString::fromUtf8(name)); };
        QTest::newRow("Finder") << named("Finder") << false;
        QTest::newRow("finder") << named("finder") << true;
        QTest::newRow("kernel_task") << named("kernel_task") << false;
        QTest::newRow("Halcyra by name") << named("Halcyra") << false;
        QTest::newRow("gnome-shell") << named("gnome-shell") << false;
        QTest::newRow("gnome-session-b, as comm cuts it") << named("gnome-session-b") << false;
        QTest::newRow("Xwayland") << named("Xwayland") << false;
        QTest::newRow("xwayland") << named("xwayland") << true;
        QTest::newRow("systemd") << named("systemd") << false;
        QTest::newRow("systemd-journal") << named("systemd-journal") << true;
    }
    void canQuit()
    {
        QFETCH(ProcInfo, process);
        QFETCH(bool, quittable);
        QCOMPARE(MonProcesses::canQuit(process), quittable);
    }

    void rowTexts()
    {
        QCOMPARE(ProcRow::cpuText(80.0), QStringLiteral("80.0%"));
        QCOMPARE(ProcRow::cpuColor(80.0), DS::text());
        QCOMPARE(ProcRow::cpuColor(80.1), DS::warning());
        QCOMPARE(ProcRow::cpuText(142.26), QStringLiteral("142.3%"));
        QCOMPARE(ProcRow::pidText(proc(42, 1)), QStringLiteral("PID 42"));
        QCOMPARE(ProcRow::pidText(proc(42, 1, 0, 0)), QStringLiteral("PID 42 · ") + L("sistema"));
        QCOMPARE(ProcRow::symbol(proc(42, 1)), QStringLiteral("terminal"));
        QCOMPARE(ProcRow::symbol(proc(42, 1, 0, 0)), QStringLiteral("gearshape.2"));
    }

    // The list as the engine publishes it: the count of all processes, 40 rows, the wave until
    // the first list, the quit button only where it may be used.
    void tabOverAnEngine()
    {
        Tab t;
        QVERIFY(t.tab->wave()->isVisible());
        QVERIFY(t.tab->rows().isEmpty());
        QList<ProcInfo> all;
        for (int i = 0; i < 41; ++i)
            all << proc(100 + i, 41 - i, 1000 * i, i == 0 ? 0 : 501);
        QVERIFY(t.list(all));
        QCOMPARE(t.tab->countLabel()->text(), LF("%ld processos ativos", 41));
        QCOMPARE(t.tab->rows().size(), 40);
        QVERIFY(!t.tab->wave()->isVisible());
        QVERIFY(!t.tab->rows().first()->quitButton()->isVisible()); // root's
        QVERIFY(t.tab->rows().at(1)->quitButton()->isVisible());

        // The rows stay: the button that has the focus keeps it across new lists.
        const QList<ProcRow*> before = t.tab->rows();
        StyledButton* focused = before.at(3)->quitButton();
        focused->setFocus();
        QVERIFY(focused->hasFocus());
        std::reverse(all.begin(), all.end());
        for (int i = 0; i < all.size(); ++i)
            all[i].cpu = 41 - i;
        QVERIFY(t.list(all));
        QCOMPARE(t.tab->rows(), before);
        QVERIFY(focused->hasFocus());
        QCOMPARE(t.tab->rows().first()->process().pid, 140);

        // Fewer processes hide the rows left over.
        QVERIFY(t.list(all.mid(0, 3)));
        QCOMPARE(t.tab->rows().size(), 3);
        QVERIFY(!before.at(3)->isVisible());
        QCOMPARE(t.tab->countLabel()->text(), LF("%ld processos ativos", 3));
    }

    // The table's padding: 8 points above and below the column titles (down to the divider),
    // and 7 points under the last row's content down to the card's edge, however many rows.
    void tableGeometry_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one row") << 1;
        QTest::newRow("three rows") << 3;
    }
    void tableGeometry()
    {
        QFETCH(int, count);
        Tab t;
        QList<ProcInfo> all;
        for (int i = 0; i < count; ++i)
            all << proc(100 + i, 10 + i);
        QVERIFY(t.list(all));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(t.tab->rows().size(), count);
        auto* divider = t.tab->findChild<RowDivider*>();
        QVERIFY(divider);
        QWidget* body = divider->parentWidget();
        QWidget* card = body->parentWidget();
        const auto in = [card](const QWidget* w, int y) { return w->mapTo(card, QPoint(0, y)).y(); };
        // The titles' baseline, where "CPU" (no letter of it goes below) ends, seen at four
        // pixels a point; their line box is the font's ascent above it and descent below.
        const QRectF cpu = ProcRow::columns(body->width(), ProcRow::rowHeight(), false).cpu;
        const int from = body->mapTo(card, QPoint(int(cpu.left()), 0)).x() * 4;
        const int to = body->mapTo(card, QPoint(int(cpu.right()), 0)).x() * 4;
        constexpr int scale = 4;
        QImage image(card->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(DS::surface());
        card->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const auto ink = [](QRgb pixel) {
            const auto distance = [pixel](const QColor& c) {
                return std::abs(qRed(pixel) - c.red()) + std::abs(qGreen(pixel) - c.green())
                    + std::abs(qBlue(pixel) - c.blue());
            };
            return distance(DS::muted()) < distance(DS::surface());
        };
        int lastInk = -1;
        for (int y = 0; y < in(divider, 0) * scale; ++y) {
            for (int x = from; x < to; ++x) {
                if (ink(image.pixel(x, y))) {
                    lastInk = y;
                    break;
                }
            }
        }
        QVERIFY(lastInk > 0);
        const double baseline = double(lastInk + 1) / scale;
        const QFontMetricsF titleFont(DS::font(10, DS::Weight::semibold));
        const double titlesTop = baseline - titleFont.ascent();
        QVERIFY2(std::abs(titlesTop - 8) <= 1, qPrintable(QString::number(titlesTop)));
        const double belowTitles = in(divider, 0) - (baseline + titleFont.descent());
        QVERIFY2(std::abs(belowTitles - 8) <= 1, qPrintable(QString::number(belowTitles)));
        ProcRow* last = t.tab->rows().last();
        const double contentBottom = in(last, 0) + ProcRow::rowHeight() - ProcRow::vPad;
        const double belowLast = card->height() - contentBottom;
        QVERIFY2(std::abs(belowLast - 7) <= 1, qPrintable(QString::number(belowLast)));
        // Rows other than the last keep their whole padding.
        for (ProcRow* row : t.tab->rows())
            QCOMPARE(row->height(), row == last ? ProcRow::rowHeight() - int(ProcRow::inset) : ProcRow::rowHeight());
    }

    // The sort follows the picker at once and is remembered.
    void sortByMemory()
    {
        Tab t;
        QVERIFY(t.list({ proc(10, 50, 100), proc(11, 10, 900), proc(12, 30, 500) }));
        QCOMPARE(shown(*t.tab), (Rows { 10, 12, 11 }));
        SegmentedPicker* picker = t.tab->sortPicker();
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() * 3 / 4, picker->height() / 2));
        QCOMPARE(shown(*t.tab), (Rows { 11, 12, 10 }));
        QVERIFY(t.prefs.procSortMem());
        QVERIFY(Prefs().procSortMem()); // the next launch
        t.prefs.setProcSortMem(false);
        QCOMPARE(picker->index(), 0);
        QCOMPARE(shown(*t.tab), (Rows { 10, 12, 11 }));
    }

    // "Encerrar" asks first, in a window-modal dialog on the tab; the answer decides.
    void quitting_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("reused"); // the record's start time is another process's
        QTest::addColumn<bool>("quits");
        QTest::newRow("confirmed") << "Encerrar" << false << true;
        QTest::newRow("cancelled") << "Cancelar" << false << false;
        QTest::newRow("escape") << "escape" << false << false;
        QTest::newRow("pid reused meanwhile") << "Encerrar" << true << false;
    }
    void quitting()
    {
        QFETCH(QString, answer);
        QFETCH(bool, reused);
        QFETCH(bool, quits);
        Child child;
        QVERIFY(child.running() && child.info.startTicks);
        Tab t;
        ProcInfo listed = child.info;
        if (reused)
            listed.startTicks = *child.info.startTicks + 1;
        QVERIFY(t.list({ listed, proc(2, 1) }));
        QMessageBox* box = t.clickQuit(child.info.pid);
        QVERIFY(box);
        QCOMPARE(t.tab->pending(), std::optional<ProcInfo>(listed));
        QCOMPARE(box->parentWidget(), t.tab);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), LF("Encerrar “%@”?", QStringLiteral("sleep")));
        QCOMPARE(box->informativeText(), L("Trabalho não salvo nesse app pode ser perdido."));
        QCOMPARE(box->defaultButton(), button(box, QMessageBox::RejectRole));
        QCOMPARE(button(box, QMessageBox::DestructiveRole)->text(), L("Encerrar"));
        QCOMPARE(button(box, QMessageBox::RejectRole)->text(), L("Cancelar"));
        if (reused) {
            // The newest list has the process under its true start time: only the record counts.
            QVERIFY(t.list({ child.info, proc(2, 1) }));
        }
        const QPointer<QMessageBox> gone = box;
        // The child's end is an event of the loop that the wait for the dialog turns: a wait
        // that began after it would find the child gone and never see it end.
        QSignalSpy ended(&child.process, &QProcess::finished);
        if (answer == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(
                button(
                    box, answer == QLatin1String("Encerrar") ? QMessageBox::DestructiveRole : QMessageBox::RejectRole),
                Qt::LeftButton);
        QTRY_VERIFY(!gone);
        QCOMPARE(t.tab->pending(), std::nullopt);
        if (quits) {
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        } else {
            QTest::qWait(300);
            QCOMPARE(ended.size(), 0);
        }
        QCOMPARE(t.state.message(),
            reused ? std::optional<QString>(LF("Não foi possível encerrar “%@”.", QStringLiteral("sleep")))
                   : std::nullopt);
    }

    // The list re-sorts while the dialog is open: the process clicked is the one quit.
    void resortWhileAsking()
    {
        Child child;
        QVERIFY(child.running());
        Tab t;
        const ProcInfo other = proc(qint32(::getpid()) + 100000, 10, 0, 501, QStringLiteral("other"));
        QVERIFY(t.list({ child.info, other }));
        QCOMPARE(shown(*t.tab).first(), child.info.pid);
        QMessageBox* box = t.clickQuit(child.info.pid);
        QVERIFY(box);
        ProcInfo busier = other;
        busier.cpu = 99;
        QVERIFY(t.list({ child.info, busier }));
        QCOMPARE(shown(*t.tab).first(), other.pid);
        QSignalSpy ended(&child.process, &QProcess::finished);
        QTest::mouseClick(button(box, QMessageBox::DestructiveRole), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QCOMPARE(t.state.message(), std::nullopt);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(MonProcessesTest)
#include "tst_monprocesses.moc"
