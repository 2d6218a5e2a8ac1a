// The menu-bar panel's quick actions. The slow ones run in background tasks; their outcome
// comes back to the GUI thread with the store as its context, so that bytes deleted and
// messages still count when the panel is gone by then, and reaches the panel only while it
// exists.
#include "monitor/MenuBarPanel.h"

#include "core/AppState.h"
#include "core/Cleaner.h"
#include "core/Defaults.h"
#include "core/Fmt.h"
#include "core/L.h"
#include "core/Sound.h"
#include "core/WaitingWork.h"
#include "monitor/PanelFooter.h"
#include "monitor/PanelTexts.h"
#include "monitor/PanelWork.h"
#include "monitor/PillAction.h"
#include "monitor/TelemetryRow.h"
#include "platform/Trash.h"

#include <QPointer>

namespace {

// Indexes into m_pills, in the order buildPills adds them.
enum Pill { scanPill, memoryPill, speedPill, mapPill };

} // namespace

void MenuBarPanel::openMain(std::optional<AppSection> section)
{
    if (section)
        m_st.setSection(*section);
    if (m_host.openMain)
        m_host.openMain();
}

void MenuBarPanel::runScan()
{
    m_st.setJunkScanned(false);
    m_st.setSection(AppSection::overview);
    if (m_host.openMain)
        m_host.openMain();
    m_st.scanJunk();
}

void MenuBarPanel::freeRAM()
{
    setFreeing(true);
    // Both pointers are guarded because the background task and its reply can outlive the panel;
    // the reply still runs through the store.
    const QPointer<AppState> store(&m_st);
    const QPointer<MenuBarPanel> panel(this);
    // The memory reader is copied into the task so it needs no panel; it gives the reading after
    // the purge on the GUI thread, while the reading before comes back in the outcome.
    const std::function<quint64()> used = m_host.usedMemory;
    WaitingWork::start([store, panel, used] {
        const PanelWork::PurgeOutcome outcome = PanelWork::purge(used);
        // Posted with the store as context, so the reply runs whenever the store exists; anything
        // on the panel is touched only behind the check.
        WaitingWork::post(store, [panel, outcome, used](AppState& st) {
            if (panel) {
                panel->setFreeing(false);
                panel->m_mon.refresh();
            }
            // A failed purge only ends the busy state: no sound, no message.
            if (!outcome.ok)
                return;
            const quint64 after = used();
            Sound::play(QStringLiteral("clean"));
            // When freedMessage gives nothing, no message is set.
            if (const auto message = PanelWork::freedMessage(outcome.before, after))
                st.setMessage(*message);
        });
    });
}

void MenuBarPanel::testSpeed()
{
    setTesting(true);
    const QPointer<MenuBarPanel> panel(this);
    WaitingWork::start([panel] {
        const QString result = PanelWork::speedTest();
        // Posted to the panel itself: once the panel is gone the result has nowhere to be shown,
        // so the reply is dropped.
        WaitingWork::post(panel, [result](MenuBarPanel& self) {
            self.setTesting(false);
            self.showSpeed(result);
            Sound::play(QStringLiteral("scan_done"));
        });
    });
}

void MenuBarPanel::emptyTrash()
{
    // An unknown Trash size shows as 0 bytes in the question.
    const qint64 size = m_mon.trashSize().value_or(0);
    // Without a confirm hook the Trash is never emptied, since emptying only starts from the
    // answer.
    if (!m_host.confirm)
        return;
    const QPointer<MenuBarPanel> panel(this);
    m_host.confirm(L("Esvaziar a Lixeira?"),
        LF("%@ serão apagados definitivamente. Não dá para desfazer.", Fmt::bytes(size)), L("Esvaziar"), [panel] {
            // The panel may be gone by the time the question is answered.
            if (panel)
                panel->startEmptying();
        });
}

void MenuBarPanel::startEmptying()
{
    // One at a time: a second would count what the first deletes as its own failures.
    if (m_emptying)
        return;
    m_emptying = true;
    const QPointer<AppState> store(&m_st);
    const QPointer<MenuBarPanel> panel(this);
    const QString trash = Platform::trashFilesFolder();
    WaitingWork::start([store, panel, trash] {
        const PanelWork::TrashOutcome outcome = PanelWork::emptyTrash(trash);
        WaitingWork::post(store, [panel, outcome](AppState& st) {
            if (panel)
                panel->m_emptying = false;
            // Freed bytes go into the store even when the panel is gone; the sound and the
            // last-cleaning date follow only when at least one byte was freed.
            st.addFreed(outcome.freed);
            if (outcome.freed >= 1) {
                Sound::play(QStringLiteral("clean"));
                Defaults::setLastClean(*Defaults::standard(), QDateTime::currentDateTimeUtc());
            }
            // Files that could not be deleted give a message, also when others were freed.
            if (!outcome.failed.isEmpty())
                st.setMessage(Cleaner::failureMessage(outcome.failed));
            if (panel)
                panel->m_mon.refreshTrash();
        });
    });
}

void MenuBarPanel::eject(const VolumeInfo& volume)
{
    // A volume already being ejected is skipped, so a second click does nothing; pending ejects
    // are kept by url.
    if (m_ejecting.contains(volume.url) || !m_host.eject)
        return;
    m_ejecting.insert(volume.url);
    // Resyncs the rows at once so that volume's eject button shows disabled while waiting.
    if (m_shown)
        syncVolumeRows(m_shown->volumes);
    const QPointer<MenuBarPanel> panel(this);
    m_host.eject(volume.url, &m_st, [panel, volume, store = QPointer<AppState>(&m_st)](std::optional<QString> failure) {
        if (panel) {
            panel->m_ejecting.remove(volume.url);
            if (panel->m_shown)
                panel->syncVolumeRows(panel->m_shown->volumes);
        }
        if (!failure) {
            Sound::play(QStringLiteral("tick"));
            if (panel)
                panel->m_mon.refresh();
            return;
        }
        // An empty failure text is replaced by a fixed reason before the message is built.
        const QString reason = failure->isEmpty() ? L("O sistema não sabe ejetar este volume.") : *failure;
        if (store)
            store->setMessage(LF("Não foi possível ejetar %@: %@", volume.name, reason));
    });
}

void MenuBarPanel::setLaunchAtLogin(bool on)
{
    const std::optional<QString> failure
        = m_host.setLaunchAtLogin ? m_host.setLaunchAtLogin(on) : std::optional<QString>(QString());
    if (!failure)
        m_launchAtLogin = on;
    else
        m_st.setMessage(LF("Não foi possível alterar: %@", *failure));
    // The switch always shows the state: a change that failed puts it back.
    m_footer->setLaunchAtLogin(m_launchAtLogin);
}

void MenuBarPanel::setTesting(bool on)
{
    m_testing = on;
    m_pills[speedPill]->setBusy(on);
}

void MenuBarPanel::setFreeing(bool on)
{
    m_freeing = on;
    m_pills[memoryPill]->setBusy(on);
}

void MenuBarPanel::showSpeed(const QString& result)
{
    // The result's time goes with it: however many tests finish, only the newest result's
    // deadline clears the row, 90 s after that result came.
    m_speed = result;
    // armSpeedTimer and expireSpeed count the 90 s from this moment.
    m_speedAt = m_host.now();
    if (m_shown)
        m_network->setDetail(PanelTexts::networkDetail(m_speed, m_shown->up, m_shown->down, m_shown->ping));
    armSpeedTimer();
}

void MenuBarPanel::armSpeedTimer()
{
    m_speedTimer.stop();
    // No timer while there is no result or the panel is hidden; showLive arms it again.
    if (!m_speed || !m_live.active())
        return;
    // Example: a result that came at t, panel shown again at t + 60 s, leaves 30 000 ms; shown
    // after 90 s, it is cleared at once.
    const qint64 left = speedShownMs - m_speedAt.msecsTo(m_host.now());
    if (left <= 0) {
        expireSpeed();
        return;
    }
    m_speedTimer.start(int(left));
}

void MenuBarPanel::expireSpeed()
{
    if (!m_speed)
        return;
    // A timeout that comes before the newest result's 90 s are up arms the timer again instead of
    // clearing it.
    if (m_speedAt.msecsTo(m_host.now()) < speedShownMs) {
        armSpeedTimer();
        return;
    }
    m_speed.reset();
    m_speedTimer.stop();
    if (m_shown)
        m_network->setDetail(PanelTexts::networkDetail(m_speed, m_shown->up, m_shown->down, m_shown->ping));
}

std::optional<int> MenuBarPanel::speedTimeLeft() const
{
    // Reported only while the timer runs, so a hidden panel reports nothing even with a result
    // kept.
    if (!m_speedTimer.isActive())
        return std::nullopt;
    return m_speedTimer.remainingTime();
}
