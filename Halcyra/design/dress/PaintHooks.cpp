#include "design/dress/PaintHooks.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

PaintHooks::PaintHooks(QWidget* widget)
    : QObject(widget)
    , widget_(widget)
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
    hooks_.push_back({owner, stage, std::move(hook)});
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const Entry& a, const Entry& b) { return a.stage < b.stage; });
    widget_->update();
}

void PaintHooks::remove(const QObject* owner)
{
    std::erase_if(hooks_, [owner](const Entry& e) { return e.owner == owner; });
}

bool PaintHooks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_ || event->type() != QEvent::Paint || hooks_.empty())
        return false;
    const auto firstAfter =
        std::find_if(hooks_.begin(), hooks_.end(), [](const Entry& e) { return e.stage >= 0; }) - hooks_.begin();
    // A hook may remove hooks while it runs; work on a copy.
    const std::vector<Entry> hooks = hooks_;
    if (firstAfter > 0) {
        QPainter painter(widget_);
        for (auto i = 0; i < firstAfter; ++i)
            hooks[size_t(i)].hook(painter);
    }
    // The widget's own painting; the event stops here, so no other filter paints it twice.
    static_cast<QObject*>(widget_)->event(event);
    if (size_t(firstAfter) < hooks.size()) {
        QPainter painter(widget_);
        for (size_t i = size_t(firstAfter); i < hooks.size(); ++i)
            hooks[i].hook(painter);
    }
    return true;
}
