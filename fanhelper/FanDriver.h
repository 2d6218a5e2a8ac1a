#pragma once

#include <QString>

class SMC;

// Puts the fans under manual control at a fraction of their range, or gives them back to the
// controller's automatic control, remembering which of the two it last achieved.
class FanDriver {
public:
    FanDriver(SMC& smc, bool appleSilicon);

    // True only when every write succeeded. With no fans, false and nothing changes.
    [[nodiscard]] bool setManual(double fraction);
    // True only when every write succeeded; the fans count as automatic only then, so a
    // refused write is tried again the next time.
    [[nodiscard]] bool setAuto();

    [[nodiscard]] bool manualActive() const { return m_manual; }

private:
    [[nodiscard]] bool switchToManual(const QString& modeKey);

    SMC& m_smc;
    bool m_appleSilicon;
    bool m_manual = false;
};
