#pragma once

#include "monitor/MonTabView.h"
#include "telemetry/VolumeInfo.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class CapacityBar;
class Chip;
class LegendDot;
class MonCard;
class QVBoxLayout;
class TimeGraph;

// The monitor's disk tab: the start-up disk (its model, free and total space, a bar of used
// and purgeable space, its S.M.A.R.T. status), the disk's read and write activity as a time
// graph, and the free space of each mounted external volume. The volumes are listed again
// with every snapshot, so a disk plugged in or ejected shows at the next one; never while
// painting. GUI thread.
class MonDisk : public MonTabView {
    Q_OBJECT

public:
    MonDisk(Telemetry& tel, double window, QWidget* parent = nullptr);

    void refresh() override;

    struct Smart {
        QString text;
        QColor color;
    };
    // The S.M.A.R.T. status as shown, compared in lower case: "…" before the probe ran,
    // verified, failing, not reported, or the status itself.
    [[nodiscard]] static Smart smartText(const std::optional<QString>& status);

    [[nodiscard]] MonCard* internalCard() const { return m_internal; }
    [[nodiscard]] MonCard* activityCard() const { return m_activity; }
    // The external disks' card; nothing while no volume is mounted.
    [[nodiscard]] MonCard* externalCard() const { return m_external; }
    [[nodiscard]] Chip* smartChip() const { return m_smart; }
    [[nodiscard]] TimeGraph* activityGraph() const { return m_graph; }
    [[nodiscard]] const QList<VolumeInfo>& volumes() const { return m_volumes; }

protected:
    void windowChanged() override;

private:
    void buildInternal();
    void buildActivity();
    void showVolumes(const QList<VolumeInfo>& volumes);

    QVBoxLayout* m_stack = nullptr;
    MonCard* m_internal = nullptr;
    CapacityBar* m_bar = nullptr;
    LegendDot* m_used = nullptr;
    LegendDot* m_purgeable = nullptr;
    Chip* m_smart = nullptr;
    MonCard* m_activity = nullptr;
    TimeGraph* m_graph = nullptr;
    MonCard* m_external = nullptr;
    QList<VolumeInfo> m_volumes;
    bool m_volumesDue = true;
};
