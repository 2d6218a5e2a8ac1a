/*
 * Keeps the telemetry reference and the history window, and turns any burst of change signals into
 * a single queued refresh.
 */
#include "monitor/MonTabView.h"

#include "telemetry/Telemetry.h"

MonTabView::MonTabView(Telemetry& tel, double window, QWidget* parent)
    : QWidget(parent)
    , m_tel(tel)
    , m_window(window)
{ }

void MonTabView::setWindow(double seconds)
{
    // An unchanged window causes no redraw.
    if (seconds == m_window)
        return;
    m_window = seconds;
    windowChanged();
}

void MonTabView::schedule()
{
    // Calls made while a refresh is queued are dropped, so one event-loop turn runs `refresh`
    // once.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &MonTabView::applyPending, Qt::QueuedConnection);
}

void MonTabView::applyPending()
{
    // Cleared before `refresh`, so a change signalled during it queues another pass.
    m_pending = false;
    refresh();
}
