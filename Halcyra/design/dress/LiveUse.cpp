#include "design/dress/LiveUse.h"

#include <QEvent>

LiveUse::LiveUse(QWidget* view, std::function<void()> start, std::function<void()> stop)
    : m_view(view)
    , m_start(std::move(start))
    , m_stop(std::move(stop))
{
    view->installEventFilter(this);
    if (view->isVisible())
        begin();
}

LiveUse::~LiveUse()
{
    if (m_view)
        m_view->removeEventFilter(this);
    end();
}

bool LiveUse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            begin();
        else if (event->type() == QEvent::Hide)
            end();
    }
    return false;
}

void LiveUse::begin()
{
    if (m_active)
        return;
    m_active = true;
    if (m_start)
        m_start();
}

void LiveUse::end()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_stop)
        m_stop();
}
