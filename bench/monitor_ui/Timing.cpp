/*
 * Times repeated work on the calling thread in wall-clock milliseconds, and paints a widget tree
 * into a reusable offscreen image.
 */
#include "bench/monitor_ui/Timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace Timing {

std::vector<double> times(const std::function<void()>& work, int count)
{
    // Five untimed warm-up runs come first; a count of zero returns an empty vector.
    for (int i = 0; i < 5; ++i)
        work();
    std::vector<double> out;
    out.reserve(size_t(count));
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        clock.start();
        work();
        out.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return out;
}

void paint(QWidget& widget, QImage& image)
{
    // The image is not cleared between paints; DrawWindowBackground fills it before the children
    // are drawn.
    if (image.size() != widget.size())
        image = QImage(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

} // namespace Timing
