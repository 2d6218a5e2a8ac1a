#include "telemetry/Collector.h"

#include "smc/SMC.h"

#include <QTimer>

Collector::Collector()
    : Collector(SMC::shared())
{ }

Collector::Collector(SMC& smc)
    : m_smc(smc)
{ }

CoreSnap Collector::core()
{
    return CoreSnap();
}

QList<Collector::Process> Collector::processes()
{
    return {};
}

std::optional<double> Collector::ping()
{
    return std::nullopt;
}

Collector::PowerProfile Collector::powerProfile()
{
    return {};
}

void Collector::bluetooth(QObject* context, Answer<QList<BTDevice>> answer)
{
    QTimer::singleShot(0, context, [answer] { answer({}); });
}

void Collector::smart(QObject* context, Answer<Smart> answer)
{
    QTimer::singleShot(0, context, [answer] { answer({}); });
}

void Collector::wifi(QObject* context, Answer<WiFiDetail> answer)
{
    QTimer::singleShot(0, context, [answer] { answer({}); });
}

void Collector::publicIP(QObject* context, Answer<std::optional<QString>> answer, int)
{
    QTimer::singleShot(0, context, [answer] { answer(std::nullopt); });
}

int Collector::efficiencyCores()
{
    return 0;
}
