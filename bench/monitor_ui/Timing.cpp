#include "bench/monitor_ui/Timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace Timing {

std::vector<double> times(const std::function<void()>& work, int count)
{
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void paint(QWidget& widget, QImage& image)
{
    if (image.size() != widget.size())
        image = QImage(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void goal(const char* what, double figure, const char* unit, const char* op, double value)
{
    const bool met = std::string_view(op) == "<=" ? figure <= value : figure >= value;
    std::printf("goal %s: %.3f%s (goal %s %g%s) %s\n", what, figure, unit, op, value, unit, met ? "met" : "missed");
}

} // namespace Timing
