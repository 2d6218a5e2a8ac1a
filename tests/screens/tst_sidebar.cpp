/*
 * Checks the sidebar built over an AppState: one row per section in the sections' order, and a
 * click that sets the state's section and plays a tick unless that section is already stored. It
 * also covers a sound button that keeps its own copy of the setting read at construction, a
 * freed-bytes total that rolls from the old text to the new, and row colours and hover easing.
 * CueRecorder swaps the sound sink so each test sees the cues' names and volumes, and init clears
 * the stored defaults before every test.
 */
#include "tests/support/TestEnv.h"

#include "core/AppState.h"
#include "core/Defaults.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/Sound.h"
#include "design/components/RollingNumber.h"
#include "design/motion/AnimationClock.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "screens/SectionLook.h"
#include "screens/Sidebar.h"
#include "screens/SidebarItem.h"

#include <QAbstractButton>
#include <QApplication>

#include <optional>

// Registers the optional section type so it can be a QTest data column.
Q_DECLARE_METATYPE(std::optional<AppSection>)

namespace {

// Takes the cues the app plays in place of the speakers.
class CueRecorder {
public:
    // One played cue: its name and the volume asked for.
    struct Cue {
        QString name;
        float volume;
    };
    // The sink is swapped in the initializer, keeping the one it replaced, so only cues played
    // while the recorder lives are caught.
    CueRecorder()
        : m_previous(Sound::setSink([this](const QString& name, float volume) {
            m_cues.append({ name, volume });
        }))
    { }
    // Puts the earlier sink back.
    ~CueRecorder() { Sound::setSink(m_previous); }

    // The cues played since the last look.
    QList<Cue> take() { return std::exchange(m_cues, {}); }

private:
    QList<Cue> m_cues;
    Sound::Sink m_previous;
};

} // namespace

class SidebarTest : public QObject {
    Q_OBJECT

private slots:
    // Clears stored defaults so no setting from an earlier test carries over.
    void init() { Defaults::standard()->clear(); }

    void rowsInSectionOrder()
    {
        AppState state;
        Sidebar sidebar(state);
        // One row per section in allCases order, each with the section's label, and the sidebar is
        // the fixed column width.
        QCOMPARE(sidebar.items().size(), qsizetype(AppSections::allCases.size()));
        for (qsizetype i = 0; i < sidebar.items().size(); ++i) {
            QCOMPARE(sidebar.items()[i]->section(), AppSections::allCases[size_t(i)]);
            QCOMPARE(sidebar.items()[i]->text(), SectionLook::label(AppSections::allCases[size_t(i)]));
        }
        QCOMPARE(sidebar.width(), Sidebar::columnWidth);
    }

    // A row plays the tick and sets its section, unless the store already names it.
    void navigation_data()
    {
        QTest::addColumn<std::optional<AppSection>>("before");
        QTest::addColumn<AppSection>("chosen");
        QTest::addColumn<bool>("ticks");
        QTest::newRow("the shown page") << std::optional(AppSection::overview) << AppSection::overview << false;
        QTest::newRow("another page") << std::optional(AppSection::overview) << AppSection::junk << true;
        QTest::newRow("from another") << std::optional(AppSection::junk) << AppSection::maintenance << true;
        // With no section the overview shows as active, yet choosing it ticks and names it.
        QTest::newRow("overview with none") << std::optional<AppSection>() << AppSection::overview << true;
    }
    void navigation()
    {
        QFETCH(std::optional<AppSection>, before);
        QFETCH(AppSection, chosen);
        QFETCH(bool, ticks);
        AppState state;
        // The state is set before the sidebar is built, so the sidebar starts from it.
        state.setSection(before);
        Sidebar sidebar(state);
        sidebar.show();
        int changes = 0;
        // Counts the section changes made by the click.
        connect(&state, &AppState::sectionChanged, this, [&changes] { ++changes; });
        // Recording starts after construction, so only the click's cues are taken.
        CueRecorder cues;
        QTest::mouseClick(sidebar.item(chosen), Qt::LeftButton);
        const QList<CueRecorder::Cue> played = cues.take();
        QCOMPARE(played.size(), ticks ? 1 : 0);
        if (ticks) {
            QCOMPARE(played[0].name, QStringLiteral("tick"));
            // Navigation ticks at 0.3, quieter than the 0.8 of turning sound on.
            QCOMPARE(played[0].volume, 0.3f);
        }
        QCOMPARE(changes, ticks ? 1 : 0);
        // An unchanged section keeps its prior value, even when that is none.
        QCOMPARE(state.section(), ticks ? std::optional(chosen) : before);
        for (const SidebarItem* row : sidebar.items())
            QCOMPARE(row->active(), row->section() == state.section().value_or(AppSection::overview));
    }

    // Off plays nothing; on plays the tick once at the default volume. The setting is stored.
    void soundSwitch()
    {
        AppState state;
        Sidebar sidebar(state);
        sidebar.show();
        // Sound is on by default; switching it off plays nothing and relabels the button.
        QVERIFY(sidebar.sound());
        CueRecorder cues;
        QTest::mouseClick(sidebar.soundButton(), Qt::LeftButton);
        QVERIFY(!sidebar.sound());
        QVERIFY(!Sound::enabled());
        QVERIFY(cues.take().isEmpty());
        QCOMPARE(sidebar.soundButton()->text(), L("Sons desligados"));

        // Switching it back on plays one tick at volume 0.8.
        QTest::mouseClick(sidebar.soundButton(), Qt::LeftButton);
        QVERIFY(Sound::enabled());
        const QList<CueRecorder::Cue> played = cues.take();
        QCOMPARE(played.size(), 1);
        QCOMPARE(played[0].name, QStringLiteral("tick"));
        QCOMPARE(played[0].volume, 0.8f);
        QCOMPARE(sidebar.soundButton()->text(), L("Sons ligados"));
    }

    // The sidebar keeps its own copy: a change made elsewhere shows in a new sidebar only.
    void soundReadOnce()
    {
        // The sidebar reads the sound setting once, when built, so enabling sound afterward leaves
        // its state and label at off.
        Sound::setEnabled(false);
        AppState state;
        Sidebar sidebar(state);
        QVERIFY(!sidebar.sound());
        Sound::setEnabled(true);
        QVERIFY(!sidebar.sound());
        QCOMPARE(sidebar.soundButton()->text(), L("Sons desligados"));
    }

    // The freed total shows as the store formats it and rolls to a new total.
    void freedTotalFollowsTheStore()
    {
        AppState state;
        Sidebar sidebar(state);
        const qint64 before = state.totalFreed();
        QCOMPARE(sidebar.freed()->text(), Fmt::bytes(before));
        // The label jumps to the new total at once, while the roll is a separate animation read
        // from the shared clock.
        state.addFreed(1234567);
        QCOMPARE(sidebar.freed()->text(), Fmt::bytes(before + 1234567));
        const double now = AnimationClock::shared().now();
        // At the current time the roll starts from the old text, rising and not finished;
        // freedRoll later it is complete.
        const RollingNumber::Roll start = sidebar.freed()->rollAt(now);
        QCOMPARE(start.from, Fmt::bytes(before));
        QVERIFY(start.rising && start.progress < 1);
        QCOMPARE(sidebar.freed()->rollAt(now + Sidebar::freedRoll).progress, 1.0);
    }

    // Only the active row is tinted and bordered; an inactive row lights faintly under the pointer.
    void rowLooks_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<double>("hover");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("border");
        QTest::addColumn<QColor>("text");
        // An inactive row's border is fully transparent, and hovering only raises its white fill
        // from 0 to 0.04 opacity. An active row looks the same with or without hover.
        const QColor none(Qt::transparent);
        QTest::newRow("rest") << false << 0.0 << Color::white(0) << none << DS::muted();
        QTest::newRow("hover") << false << 1.0 << Color::white(0.04) << none << DS::muted();
        QTest::newRow("active") << true << 0.0 << Color::withOpacity(DS::primary(), 0.12)
                                << Color::withOpacity(DS::primary(), 0.22) << DS::text();
        QTest::newRow("active under the pointer") << true << 1.0 << Color::withOpacity(DS::primary(), 0.12)
                                                  << Color::withOpacity(DS::primary(), 0.22) << DS::text();
    }
    void rowLooks()
    {
        QFETCH(bool, active);
        QFETCH(double, hover);
        QFETCH(QColor, fill);
        QFETCH(QColor, border);
        QFETCH(QColor, text);
        const SidebarItem::Look look = SidebarItem::look(active, hover);
        QCOMPARE(look.fill, fill);
        // Borders are first compared by transparency, since two fully transparent colours with
        // different channels are not equal; only a visible border is compared exactly.
        QCOMPARE(look.border.alpha() == 0, border.alpha() == 0);
        if (border.alpha() > 0)
            QCOMPARE(look.border, border);
        QCOMPARE(look.text, text);
        // The symbol takes the primary colour and the text turns bold only when the row is active.
        QCOMPARE(look.symbol, active ? DS::primary() : DS::muted());
        QCOMPARE(look.bold, active);
    }

    void hoverEasesInAndOut()
    {
        AppState state;
        Sidebar sidebar(state);
        sidebar.show();
        SidebarItem* row = sidebar.item(AppSection::junk);
        // Synthetic enter and leave events drive the hover without moving the real pointer.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(row, &enter);
        // The hover flag flips at once, while the amount eases to 1 and back to 0 over time, hence
        // the waiting checks.
        QVERIFY(row->hover());
        QTRY_COMPARE(row->hoverAmount(), 1.0);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
        QVERIFY(!row->hover());
        QTRY_COMPARE(row->hoverAmount(), 0.0);
    }
};

HALCYRA_TEST_MAIN_WIDGETS(SidebarTest)
#include "tst_sidebar.moc"
