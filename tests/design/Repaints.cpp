#include "tests/design/Repaints.h"

#include "design/motion/AnimationClock.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>

Repaints::Repaints(QWidget* window)
    : m_window(window)
{
    qApp->installEventFilter(this);
}

Repaints::~Repaints()
{
    qApp->removeEventFilter(this);
}

qint64 Repaints::area(const QRegion& region)
{
    qint64 sum = 0;
    for (const QRect& r : region)
        sum += qint64(r.width()) * r.height();
    return sum;
}

bool Repaints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && m_window) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == m_window)
            m_region += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(m_window, QPoint(0, 0)));
    }
    return false;
}

QRegion Repaints::oneStep(AnimationClock& clock, double t, double step)
{
    // Counts the ticks of the slowest rate the visuals use; its timer fires them all together.
    QObject probe;
    int ticks = 0;
    clock.freeze(t);
    clock.subscribe(&probe, 24, [&ticks] { ++ticks; });
    // The first frames draw everything once.
    if (!QTest::qWaitFor([&] { return ticks >= 2; }))
        return QRegion(m_window ? m_window->rect() : QRect());
    clear();
    ticks = 0;
    clock.freeze(t + step);
    // A tick's repaint is done before the next tick fires.
    const bool ticked = QTest::qWaitFor([&] { return ticks >= 3; });
    clock.unsubscribe(&probe);
    return ticked ? m_region : QRegion(m_window ? m_window->rect() : QRect());
}
