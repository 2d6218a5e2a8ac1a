#pragma once

#include "monitor/MonTabView.h"
#include "telemetry/MemDetail.h"

#include <QList>
#include <QString>

#include <optional>

class Chip;
class CoreBars;
class FitLabel;
class LegendDot;
class MonCard;
class TimeGraph;

// The monitor's first tab: the machine's four main loads (processor and graphics, memory,
// network, disk) as cards with a time graph each, two by two, and a card with one bar per
// processor core. It only shows what the engine publishes. GUI thread.
class MonOverview : public MonTabView {
    Q_OBJECT

public:
    MonOverview(Telemetry& tel, double window, QWidget* parent = nullptr);

    void refresh() override;

    // "Carga média 1.50 · 0.25 · 2.00": two decimals and a point in every language.
    [[nodiscard]] static QString loadText(const QList<double>& load);
    // "Apps 1 GB · Fixa 2 GB · Comprimida 3 GB".
    [[nodiscard]] static QString breakdownText(const MemDetail& mem);
    // The local IPv4 address and the latency, each "—" when absent.
    [[nodiscard]] static QString addressText(const std::optional<QString>& v4, std::optional<double> ping);
    // "8 núcleos", or "6 de desempenho · 4 de eficiência" with `efficiency` cores of `cores`.
    [[nodiscard]] static QString coresSub(qint64 efficiency, qsizetype cores);

    [[nodiscard]] QList<MonCard*> cards() const { return { m_cpu, m_mem, m_net, m_disk, m_cores }; }
    [[nodiscard]] QList<TimeGraph*> graphs() const { return { m_cpuGraph, m_memGraph, m_netGraph, m_diskGraph }; }
    [[nodiscard]] CoreBars* coreBars() const { return m_coreBars; }

    static constexpr int graphHeight = 90;

protected:
    void windowChanged() override;

private:
    void buildProcessor();
    void buildMemory();
    void buildNetwork();
    void buildDisk();
    void buildCores();

    MonCard* m_cpu = nullptr;
    MonCard* m_mem = nullptr;
    MonCard* m_net = nullptr;
    MonCard* m_disk = nullptr;
    MonCard* m_cores = nullptr;
    TimeGraph* m_cpuGraph = nullptr;
    TimeGraph* m_memGraph = nullptr;
    TimeGraph* m_netGraph = nullptr;
    TimeGraph* m_diskGraph = nullptr;
    LegendDot* m_gpuDot = nullptr;
    FitLabel* m_load = nullptr;
    Chip* m_pressure = nullptr;
    FitLabel* m_breakdown = nullptr;
    FitLabel* m_address = nullptr;
    LegendDot* m_readDot = nullptr;
    LegendDot* m_writeDot = nullptr;
    CoreBars* m_coreBars = nullptr;
};
