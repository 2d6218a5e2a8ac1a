#include "design/motion/OnScreen.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

OnScreen::OnScreen(QWidget* widget, std::function<void(bool)> changed)
    : m_widget(widget)
    , m_changed(std::move(changed))
{
    watch();
    check();
}

OnScreen::~OnScreen()
{
    unwatch();
}

QRect OnScreen::inView(const QWidget* widget)
{
    const QWidget* window = widget->window();
    // Only the containers' rectangles clip: siblings drawn over the widget do not hide it (they
    // may be translucent), so the answer changes only with the chain's own geometry.
    QRect view(QPoint(0, 0), widget->size());
    for (const QWidget* c = widget; c != window; c = c->parentWidget()) {
        const QWidget* parent = c->parentWidget();
        view.translate(c->pos());
        view &= parent->rect();
        if (view.isEmpty())
            return {};
    }
    return view.translated(-widget->mapTo(window, QPoint(0, 0)));
}

bool OnScreen::canBeSeen(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    const QWidget* window = widget->window();
    if (window->isMinimized())
        return false;
    // A window kept off the screen on purpose is drawn into pictures, which see it whole.
    const QWindow* handle = window->windowHandle();
    const bool exposed = window->testAttribute(Qt::WA_DontShowOnScreen) || (handle && handle->isExposed());
    return exposed && !inView(widget).isEmpty();
}

void OnScreen::watch()
{
    unwatch();
    if (!m_widget)
        return;
    for (QWidget* w = m_widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        w->installEventFilter(this);
        m_watched << w;
    }
    m_window = m_widget->window()->windowHandle();
    if (m_window) {
        m_window->installEventFilter(this);
        m_watched << m_window.data();
    }
}

void OnScreen::unwatch()
{
    for (const QPointer<QObject>& watched : std::as_const(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    m_window = nullptr;
}

bool OnScreen::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::WinIdChange:
        watch();
        check();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        check();
        break;
    default:
        break;
    }
    return false;
}

void OnScreen::check()
{
    // The window's handle is made when it is first shown, after this was set up.
    if (m_widget && m_widget->window()->windowHandle() != m_window)
        watch();
    const bool seen = canBeSeen(m_widget);
    if (seen == m_seen)
        return;
    m_seen = seen;
    if (m_changed)
        m_changed(seen);
}
