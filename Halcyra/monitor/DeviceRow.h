#pragma once

#include "telemetry/BTDevice.h"

#include <QColor>
#include <QWidget>

// One connected device on the power tab, drawn in one piece: its symbol on a tile, its name,
// and under it one small level per battery (the left and right earbud and the case each
// labelled, a single battery not), in the warning colour at 15 % or less. A new reading
// repaints the row only when something shown changed. Names are drawn as plain text. GUI
// thread.
class DeviceRow : public QWidget {
    Q_OBJECT

public:
    explicit DeviceRow(QWidget* parent = nullptr);

    void setDevice(const BTDevice& device);
    [[nodiscard]] const BTDevice& device() const { return m_device; }

    // The success colour above 15 %, the warning colour at 15 % or less.
    [[nodiscard]] static QColor levelColor(qint64 value);

    static void paint(QPainter& painter, const QRectF& frame, const BTDevice& device, bool rightToLeft);
    [[nodiscard]] static int rowHeight();

    [[nodiscard]] QSize sizeHint() const override;

    static constexpr double tile = 30;
    static constexpr double barWidth = 60;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BTDevice m_device;
};
