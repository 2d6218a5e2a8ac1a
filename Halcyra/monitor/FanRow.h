#pragma once

#include "smc/SMC.h"

#include <QString>
#include <QWidget>

// One fan on the sensors tab, drawn in one piece: its name and its speed on a row, a level
// bar of the speed within the fan's range, and its minimum and maximum under it. A new
// reading repaints the row only when something shown changed. GUI thread.
class FanRow : public QWidget {
    Q_OBJECT

public:
    explicit FanRow(QWidget* parent = nullptr);

    // Shows `fan` of a machine with `count` fans (the name says which one when there are two
    // or more).
    void setFan(const SMC::Fan& fan, qsizetype count);
    [[nodiscard]] const SMC::Fan& fan() const { return m_fan; }

    // "Ventoinha" alone; "Ventoinha 2" for the fan of index 1 of two or more.
    [[nodiscard]] static QString name(const SMC::Fan& fan, qsizetype count);
    // "Mínimo 1200 rpm · Máximo 6000 rpm".
    [[nodiscard]] static QString rangeText(const SMC::Fan& fan);

    static void paint(QPainter& painter, const QRectF& frame, const SMC::Fan& fan, qsizetype count, bool rightToLeft);
    // The row's height, its 6 points of space below included.
    [[nodiscard]] static int rowHeight();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SMC::Fan m_fan;
    qsizetype m_count = 1;
};
