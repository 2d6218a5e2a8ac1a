/*
 * Draws a device row: a symbol tile, the name, and a line of battery levels, each with an optional
 * label, a bar and a percentage. The static paint takes the frame and the device, so the widget
 * only stores the device and repaints on change. The row's height is fixed to rowHeight, the
 * taller of the tile and the two-line text block, plus padding.
 */
#include "monitor/DeviceRow.h"

#include "design/components/IconTile.h"
#include "design/theme/DS.h"
#include "monitor/FitText.h"
#include "monitor/LevelBar.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double vPad = 4;
constexpr double spacing = 12; // between the tile and the text, and between two levels
constexpr double lineGap = 5; // between the name and the levels
constexpr double levelGap = 6; // within one level

QFont nameFont()
{
    return DS::font(12, DS::Weight::medium);
}

QFont labelFont()
{
    return DS::font(10);
}

QFont valueFont()
{
    return DS::mono(10);
}

// A level line is as tall as the tallest of its label, value and bar, so all three fit when
// centred on one middle.
double levelHeight()
{
    return std::max(
        { QFontMetricsF(labelFont()).height(), QFontMetricsF(valueFont()).height(), double(LevelBar::thickness) });
}

double blockHeight()
{
    return QFontMetricsF(nameFont()).height() + lineGap + levelHeight();
}

} // namespace

DeviceRow::DeviceRow(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(rowHeight());
}

QColor DeviceRow::levelColor(qint64 value)
{
    // Strict threshold: 15 gets the warning colour, 16 the success colour.
    return value > 15 ? DS::success() : DS::warning();
}

int DeviceRow::rowHeight()
{
    return int(std::ceil(std::max(tile, blockHeight()) + 2 * vPad));
}

void DeviceRow::paint(QPainter& p, const QRectF& frame, const BTDevice& device, bool rtl)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = frame.width();
    // A run of `width` starting `left` points from the leading edge.
    const auto x = [&](double left, double width) { return frame.left() + (rtl ? w - left - width : left); };
    const double middle = frame.center().y();
    IconTile::paint(p, QRectF(x(0, tile), middle - tile / 2, tile, tile), device.symbol(), DS::primary(), rtl);

    const double textLeft = tile + spacing;
    const double room = std::max(0.0, w - textLeft);
    const QFontMetricsF nm(nameFont());
    // The name and level lines form one block, centred vertically like the tile.
    const double top = middle - blockHeight() / 2;
    const FitText::Fitted name = FitText::fit(device.name, nameFont(), room);
    p.setPen(DS::text());
    FitText::draw(p, name, nameFont(), x(textLeft, name.width), top + nm.ascent());

    const double levelMiddle = top + nm.height() + lineGap + levelHeight() / 2;
    const QFontMetricsF lm(labelFont());
    const QFontMetricsF vm(valueFont());
    double at = textLeft;
    for (const BTDevice::Level& level : device.levels) {
        if (!level.label.isEmpty()) {
            const double width = FitText::natural(level.label, labelFont());
            p.setPen(DS::muted());
            FitText::draw(p, { level.label, 1, width }, labelFont(), x(at, width),
                levelMiddle + (lm.ascent() - lm.descent()) / 2);
            at += width + levelGap;
        }
        LevelBar::paint(p,
            QRectF(x(at, barWidth), levelMiddle - LevelBar::thickness / 2.0, barWidth, LevelBar::thickness),
            double(level.value) / 100, levelColor(level.value), rtl);
        at += barWidth + levelGap;
        const QString value = QString::number(level.value) + u'%';
        const double width = FitText::natural(value, valueFont());
        p.setPen(DS::text());
        FitText::draw(
            p, { value, 1, width }, valueFont(), x(at, width), levelMiddle + (vm.ascent() - vm.descent()) / 2);
        // The cursor moves on by the value and the wider spacing, so several batteries sit side by
        // side on the one line.
        at += width + spacing;
    }
    p.restore();
}

void DeviceRow::setDevice(const BTDevice& device)
{
    if (device == m_device)
        return;
    m_device = device;
    update();
}

QSize DeviceRow::sizeHint() const
{
    return QSize(int(tile + spacing + 200), rowHeight());
}

void DeviceRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, rect(), m_device, isRightToLeft());
}
