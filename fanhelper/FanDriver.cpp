#include "FanDriver.h"

#include "Log.h"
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
    : smc(smc)
    , appleSilicon(appleSilicon)
{ }

bool FanDriver::switchToManual(const QString& modeKey)
{
    bool done = smc.writeNumber(modeKey, 1);
    // Apple silicon refuses manual mode for a moment after the test-mode key is set.
    if (!done && appleSilicon && !manual) {
        for (int attempt = 0; attempt < 10 && !done; ++attempt) {
            QThread::msleep(500);
            done = smc.writeNumber(modeKey, 1);
        }
    }
    return done;
}

bool FanDriver::setManual(double fraction)
{
    const QList<SMC::Fan> fans = smc.fans();
    if (fans.isEmpty())
        return false;
    const double p = !(fraction < 1) ? 1.0 : fraction < 0 ? 0.0 : fraction;
    if (appleSilicon && !manual && smc.has(ftst))
        (void)smc.write(ftst, QByteArray(1, '\1'));
    quint16 mask = 0;
    bool ok = true;
    for (const SMC::Fan& fan : fans) {
        double target = fan.min + (fan.max - fan.min) * p;
        if (target < fan.min)
            target = fan.min;
        if (const auto mode = smc.modeKey(fan.id)) {
            const bool switched = switchToManual(*mode);
            ok = ok && switched;
        } else if (fan.id < 16) {
            mask |= quint16(1u << fan.id);
        }
        const bool targeted = smc.writeNumber(targetKey(fan.id), target);
        ok = ok && targeted;
    }
    if (mask != 0 && smc.has(manualMask)) {
        const char bytes[2] = { char(mask >> 8), char(mask & 0xFF) };
        const bool masked = smc.write(manualMask, QByteArray(bytes, 2));
        ok = ok && masked;
    }
    if (!manual)
        Log::line(QStringLiteral("manual fan speed %1%").arg(qint64(p * 100)));
    manual = true;
    return ok;
}

bool FanDriver::setAuto()
{
    bool ok = true;
    for (const SMC::Fan& fan : smc.fans()) {
        if (const auto mode = smc.modeKey(fan.id)) {
            const bool released = smc.writeNumber(*mode, 0);
            ok = ok && released;
        }
    }
    if (!smc.modeKey(0) && smc.has(manualMask)) {
        const bool cleared = smc.write(manualMask, QByteArray(2, '\0'));
        ok = ok && cleared;
    }
    if (smc.has(ftst)) {
        const bool reset = smc.write(ftst, QByteArray(1, '\0'));
        ok = ok && reset;
    }
    if (!ok)
        return false;
    if (manual)
        Log::line(QStringLiteral("fans back to automatic"));
    manual = false;
    return true;
}
