/*
 * Draws a fan row as one painted piece: a line with the name and the speed, a level bar, and a
 * range caption, stacked with 6 points between them. The static paint and rowHeight work from a
 * frame and a fan alone, so any painter can draw a row. The widget keeps the last fan and count
 * and paints them on the card's surface colour. setFan compares the old and new readings as they
 * would be displayed to decide whether a repaint is needed.
 */
#include "monitor/FanRow.h"

#include "core/L.h"
#include "design/theme/DS.h"
#include "monitor/FitText.h"
#include "monitor/LevelBar.h"
#include "monitor/MonColor.h"
#include "telemetry/TFmt.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// The space after the top line, after the bar and after the range caption.
constexpr double spacing = 6;

QFont nameFont()
{
    return DS::font(12, DS::Weight::medium);
}

QFont rpmFont()
{
    return DS::mono(13, DS::Weight::semibold);
}

QFont rangeFont()
{
    return DS::mono(9);
}

double lineHeight()
{
    // The name and the speed share one line, so the line takes the taller of the two fonts.
    return std::max(QFontMetricsF(nameFont()).height(), QFontMetricsF(rpmFont()).height());
}

} // namespace

FanRow::FanRow(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight());
    // A new speed repaints the row on the card's plain fill, which it paints itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString FanRow::name(const SMC::Fan& fan, qsizetype count)
{
    // Fewer than two fans, count 0 or 1, gives the bare name; otherwise the zero-based id is shown
    // counting from 1.
    return count < 2 ? L("Ventoinha") : LF("Ventoinha %ld", qint64(fan.id) + 1);
}

QString FanRow::rangeText(const SMC::Fan& fan)
{
    return LF("Mínimo %@ · Máximo %@", TFmt::rpm(fan.min), TFmt::rpm(fan.max));
}

int FanRow::rowHeight()
{
    // Top line, 6, bar, 6, range caption, 6, rounded up to whole pixels.
    return int(std::ceil(
        lineHeight() + spacing + LevelBar::thickness + spacing + QFontMetricsF(rangeFont()).height() + spacing));
}

void FanRow::paint(QPainter& p, const QRectF& frame, const SMC::Fan& fan, qsizetype count, bool rtl)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = frame.width();
    // Turns a position measured from the leading edge into x. In a right-to-left row 200 wide, a
    // piece 50 wide at 0 lands at frame.left() + 150.
    const auto x = [&](double left, double width) { return frame.left() + (rtl ? w - left - width : left); };
    const double line = lineHeight();
    const QFontMetricsF nm(nameFont());
    const QFontMetricsF rm(rpmFont());
    const double middle = frame.top() + line / 2;

    // The speed takes at most half the width, at the trailing end; the name gets what remains,
    // less an 8-point gap.
    const FitText::Fitted rpm = FitText::fit(TFmt::rpm(fan.rpm), rpmFont(), w / 2);
    p.setPen(DS::text());
    FitText::draw(p, rpm, rpmFont(), x(w - rpm.width, rpm.width), middle + (rm.ascent() - rm.descent()) / 2);
    const FitText::Fitted title = FitText::fit(name(fan, count), nameFont(), std::max(0.0, w - rpm.width - 8));
    FitText::draw(p, title, nameFont(), x(0, title.width), middle + (nm.ascent() - nm.descent()) / 2);

    const double barTop = frame.top() + line + spacing;
    // The bar spans the full width, one spacing below the top line.
    LevelBar::paint(p, QRectF(frame.left(), barTop, w, LevelBar::thickness), fan.percent(), MonColor::mem(), rtl);

    const QFontMetricsF gm(rangeFont());
    const FitText::Fitted range = FitText::fit(rangeText(fan), rangeFont(), w);
    p.setPen(DS::muted());
    FitText::draw(p, range, rangeFont(), x(0, range.width), barTop + LevelBar::thickness + spacing + gm.ascent());
    p.restore();
}

void FanRow::setFan(const SMC::Fan& fan, qsizetype count)
{
    // The new reading is stored first and then compared with the old one.
    const SMC::Fan before = std::exchange(m_fan, fan);
    const qsizetype counted = std::exchange(m_count, count);
    // Only what the row shows counts: the target and the manual flag are not drawn.
    const bool same = counted == count && before.id == fan.id && TFmt::rpm(before.rpm) == TFmt::rpm(fan.rpm)
        && TFmt::rpm(before.min) == TFmt::rpm(fan.min) && TFmt::rpm(before.max) == TFmt::rpm(fan.max)
        && LevelBar::fillWidth(before.percent(), width()) == LevelBar::fillWidth(fan.percent(), width());
    if (!same)
        update();
}

QSize FanRow::sizeHint() const
{
    return QSize(200, rowHeight());
}

void FanRow::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The widget is marked opaque, so the damaged area is filled with the card's surface colour
    // before the row is drawn over it.
    p.fillRect(event->rect(), DS::surface());
    paint(p, rect(), m_fan, m_count, isRightToLeft());
}
