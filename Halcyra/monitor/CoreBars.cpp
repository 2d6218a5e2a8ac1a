/*
 * Shows per-core loads as bars. setCores keeps three lists: m_target for the latest loads, m_from
 * for where the bars stood when they arrived, and m_shown for what paint draws. Equal loads only
 * record the efficiency count and repaint. A new length jumps straight to the loads, and a
 * same-length update animates m_shown from m_from to m_target.
 */
#include "monitor/CoreBars.h"

#include "design/motion/Easing.h"
#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Geometry.h"
#include "design/theme/Shapes.h"
#include "monitor/MonColor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

QFont letterFont()
{
    return DS::mono(8);
}

} // namespace

CoreBars::CoreBars(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

double CoreBars::barHeight(double load)
{
    // Never below 2 points, so an idle core still shows a sliver.
    return std::max(area * Geometry::unit(load), 2.0);
}

void CoreBars::setCores(const QList<double>& loads, int efficiency)
{
    m_efficiency = efficiency;
    if (loads == m_target) {
        update();
        return;
    }
    // The first loads, or another number of cores, show as they are; later loads move the
    // bars on from where they stand.
    if (loads.size() != m_target.size()) {
        if (m_animation)
            m_animation->stop();
        m_target = m_shown = m_from = loads;
        update();
        return;
    }
    // Starting from m_shown rather than the old target lets a reading that arrives mid-animation
    // continue from the current heights without a jump.
    m_from = m_shown;
    m_target = loads;
    Ease::animate(this, m_animation, 0, 1, 0.4, [this](double t) {
        for (qsizetype i = 0; i < m_shown.size(); ++i)
            m_shown[i] = m_from[i] + (m_target[i] - m_from[i]) * t;
        update();
    });
}

QSize CoreBars::sizeHint() const
{
    const double h = area + labelGap + QFontMetricsF(letterFont()).height();
    return QSize(200, int(std::ceil(h)));
}

void CoreBars::paintEvent(QPaintEvent*)
{
    const qsizetype n = m_shown.size();
    if (n == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool rtl = isRightToLeft();
    // Columns share what is left after n − 1 gaps: 200 points and 8 cores give (200 − 28) / 8 =
    // 21.5 points each.
    const double column = (width() - spacing * double(n - 1)) / double(n);
    const QFont font = letterFont();
    const QFontMetricsF m(font);
    p.setFont(font);
    for (qsizetype i = 0; i < n; ++i) {
        // In right-to-left, core 0 takes the rightmost slot, keeping the efficiency cores at the
        // leading side.
        const qsizetype slot = rtl ? n - 1 - i : i;
        const double left = double(slot) * (column + spacing);
        const QRectF well(left, 0, column, area);
        p.setPen(Qt::NoPen);
        p.setBrush(Color::white(0.06));
        p.drawPath(Shapes::continuousRect(well, 3));
        const double h = barHeight(Geometry::unit(m_shown[i]));
        const bool efficient = i < m_efficiency;
        p.setBrush(efficient ? MonColor::mem() : MonColor::cpu());
        p.drawPath(Shapes::continuousRect(QRectF(left, area - h, column, h), 3));
        p.setPen(DS::muted());
        const QString letter = efficient ? QStringLiteral("E") : QStringLiteral("P");
        // Centres the letter in its column on a baseline labelGap below the bar area.
        p.drawText(QPointF(left + (column - m.horizontalAdvance(letter)) / 2, area + labelGap + m.ascent()), letter);
    }
}
