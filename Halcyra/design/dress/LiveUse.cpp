/*
 * Calls start and stop as OnScreen reports the view seen or unseen; m_active makes them strictly
 * alternate, and the destructor ends a pending use.
 */
#include "design/dress/LiveUse.h"

LiveUse::LiveUse(QWidget* view, std::function<void()> start, std::function<void()> stop)
    : m_start(std::move(start))
    , m_stop(std::move(stop))
    , m_onScreen(view, [this](bool seen) { seen ? begin() : end(); })
{ }

LiveUse::~LiveUse()
{
    end();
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
