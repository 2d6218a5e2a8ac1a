#pragma once

#include "telemetry/DiskDetail.h"

#include <QWidget>

// The disk card's capacity bar, 10 points high across its width: a faint capsule and, from
// the leading edge and clipped to it, the used part in the accent and the purgeable part
// after it in a faint accent. GUI thread.
class CapacityBar : public QWidget {
    Q_OBJECT

public:
    explicit CapacityBar(QWidget* parent = nullptr);

    void setDisk(const DiskDetail& disk);

    struct Widths {
        double used;
        double purgeable;
    };
    // Each part's width on a bar `width` wide: its share of the total (never divided by less
    // than one byte), not capped: the capsule clips what runs past its end.
    [[nodiscard]] static Widths widths(const DiskDetail& disk, double width);

    static constexpr int thickness = 10;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DiskDetail m_disk;
};
