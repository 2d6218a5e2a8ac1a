/*
 * Drives the fans through the SMC. setManual puts every fan at one fraction of its min-to-max
 * range, and setAuto hands each back to the firmware. m_manual remembers the side. The test-mode
 * key, the Apple silicon retry and the log line happen only on a switch into manual. The driver
 * leaves manual only when every release write succeeded.
 */
#include "fanhelper/FanDriver.h"

#include "fanhelper/Log.h"
#include "smc/SMC.h"

#include <QThread>

namespace {

QString targetKey(int fan)
{
    return u'F' + QString::number(fan) + QStringLiteral("Tg");
}

const QString ftst = QStringLiteral("Ftst");
const QString manualMask = QStringLiteral("FS! ");

} // namespace

FanDriver::FanDriver(SMC& smc, bool appleSilicon)
    : m_smc(smc)
    , m_appleSilicon(appleSilicon)
{ }

bool FanDriver::switchToManual(const QString& modeKey)
{
    bool done = m_smc.writeNumber(modeKey, 1);
    // Apple silicon refuses manual mode for a moment after the test-mode key is set.
    if (!done && m_appleSilicon && !m_manual) {
        // Up to ten more writes half a second apart, so one call can block about five seconds
        // before failing.
        for (int attempt = 0; attempt < 10 && !done; ++attempt) {
            QThread::msleep(500);
            done = m_smc.writeNumber(modeKey, 1);
        }
    }
    return done;
}

bool FanDriver::setManual(double fraction)
{
    const QList<SMC::Fan> fans = m_smc.fans();
    if (fans.isEmpty())
        return false;
    // Clamps to [0, 1]; written as !(fraction < 1) so that NaN becomes 1.0.
    const double p = !(fraction < 1) ? 1.0 : fraction < 0 ? 0.0 : fraction;
    if (m_appleSilicon && !m_manual && m_smc.has(ftst))
        (void)m_smc.write(ftst, QByteArray(1, '\1'));
    quint16 mask = 0;
    bool ok = true;
    for (const SMC::Fan& fan : fans) {
        // A fan with min 1200 and max 6000 at p = 0.25 gets 1200 + 4800 × 0.25 = 2400; the check
        // below keeps min when max is under it.
        double target = fan.min + (fan.max - fan.min) * p;
        if (target < fan.min)
            target = fan.min;
        if (const auto mode = m_smc.modeKey(fan.id)) {
            const bool switched = switchToManual(*mode);
            ok = ok && switched;
        } else if (fan.id < 16) {
            // A fan with no mode key of its own gets bit n of a shared mask; ids of 16 or more
            // don't fit in 16 bits and are skipped.
            mask |= quint16(1u << fan.id);
        }
        const bool targeted = m_smc.writeNumber(targetKey(fan.id), target);
        ok = ok && targeted;
    }
    if (mask != 0 && m_smc.has(manualMask)) {
        // High byte first: fans 0 and 3 give mask 0x0009, bytes 00 09.
        const char bytes[2] = { char(mask >> 8), char(mask & 0xFF) };
        const bool masked = m_smc.write(manualMask, QByteArray(bytes, 2));
        ok = ok && masked;
    }
    if (!m_manual)
        Log::line(QStringLiteral("manual fan speed %1%").arg(qint64(p * 100)));
    m_manual = true;
    return ok;
}

bool FanDriver::setAuto()
{
    bool ok = true;
    for (const SMC::Fan& fan : m_smc.fans()) {
        if (const auto mode = m_smc.modeKey(fan.id)) {
            const bool released = m_smc.writeNumber(*mode, 0);
            ok = ok && released;
        }
    }
    // The mask is cleared only when fan 0 has no mode key. Each write is tried even after one
    // fails, but the state and log change only if all succeeded.
    if (!m_smc.modeKey(0) && m_smc.has(manualMask)) {
        const bool cleared = m_smc.write(manualMask, QByteArray(2, '\0'));
        ok = ok && cleared;
    }
    if (m_smc.has(ftst)) {
        const bool reset = m_smc.write(ftst, QByteArray(1, '\0'));
        ok = ok && reset;
    }
    if (!ok)
        return false;
    if (m_manual)
        Log::line(QStringLiteral("fans back to automatic"));
    m_manual = false;
    return true;
}
