/*
 * Intercepts the widget's paint event and handles it in three steps. Negative-stage hooks run
 * first, then the widget's own event handler, then the remaining hooks. Each group gets its own
 * QPainter, and the event is consumed.
 */
#include "design/dress/PaintHooks.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

PaintHooks::PaintHooks(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    setObjectName(QStringLiteral("halcyra-paint-hooks"));
    widget->installEventFilter(this);
}

PaintHooks* PaintHooks::of(QWidget* widget, bool create)
{
    if (!widget)
        return nullptr;
    if (auto* found = widget->findChild<PaintHooks*>(QStringLiteral("halcyra-paint-hooks"), Qt::FindDirectChildrenOnly))
        return found;
    return create ? new PaintHooks(widget) : nullptr;
}

void PaintHooks::add(const QObject* owner, int stage, Hook hook)
{
    m_hooks.push_back({ owner, stage, std::move(hook) });
    // A stable sort keeps hooks of equal stage in the order they were added.
    std::stable_sort(m_hooks.begin(), m_hooks.end(), [](const Entry& a, const Entry& b) { return a.stage < b.stage; });
    m_widget->update();
}

void PaintHooks::remove(const QObject* owner)
{
    // No repaint is requested here; DropShadow::detach updates the area itself.
    std::erase_if(m_hooks, [owner](const Entry& e) { return e.owner == owner; });
}

bool PaintHooks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget || event->type() != QEvent::Paint || m_hooks.empty())
        return false;
    // Hooks are sorted by stage, so this index splits the before-hooks from the after-hooks.
    const auto firstAfter
        = std::find_if(m_hooks.begin(), m_hooks.end(), [](const Entry& e) { return e.stage >= 0; }) - m_hooks.begin();
    // A hook may remove hooks while it runs; work on a copy.
    const std::vector<Entry> hooks = m_hooks;
    m_region = static_cast<QPaintEvent*>(event)->region();
    if (firstAfter > 0) {
        // Scoped so this painter ends before the widget paints; a device allows only one active
        // QPainter at a time.
        QPainter painter(m_widget);
        for (auto i = 0; i < firstAfter; ++i)
            hooks[size_t(i)].hook(painter);
    }
    // The widget's own painting; the event stops here, so no other filter paints it twice.
    static_cast<QObject*>(m_widget)->event(event);
    if (size_t(firstAfter) < hooks.size()) {
        QPainter painter(m_widget);
        for (size_t i = size_t(firstAfter); i < hooks.size(); ++i)
            hooks[i].hook(painter);
    }
    return true;
}
