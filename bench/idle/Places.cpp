/*
 * Lays out the real root view offscreen at the given size and records, in window coordinates, the
 * centre of each sidebar row. It then switches the shared state to each section in turn. For each
 * page it records whether any AnimatedWidget on it is animating, and on a monitor page the centres
 * of its tab buttons. layOut runs after showing and after every section change, so pending layout
 * is applied before any position is read.
 */
#include "bench/idle/Places.h"

#include "core/AppState.h"
#include "design/motion/AnimatedWidget.h"
#include "monitor/MonTabButton.h"
#include "monitor/MonitorView.h"
#include "screens/RootView.h"
#include "screens/Sidebar.h"
#include "screens/SidebarItem.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QPoint centreIn(const QWidget* widget, const QWidget* window)
{
    return widget->mapTo(window, widget->rect().center());
}

void layOut()
{
    // Flushes queued layout requests first, so widget geometry reflects the new page before it is
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

} // namespace

Places Places::of(QSize window)
{
    Places places;
    AppState state;
    RootView view(state);
    view.resize(window);
    view.show();
    layOut();
    for (const SidebarItem* row : view.sidebar()->items())
        places.rows << centreIn(row, &view);
    for (const AppSection section : AppSections::allCases) {
        state.setSection(section);
        layOut();
        const QList<AnimatedWidget*> visuals = view.page()->findChildren<AnimatedWidget*>();
        // One entry per section, at the same index as AppSections::allCases.
        places.animated << std::any_of(
            visuals.cbegin(), visuals.cend(), [](const AnimatedWidget* v) { return v->animating(); });
        // Tabs are appended for every section whose page is a MonitorView.
        if (const auto* monitor = qobject_cast<const MonitorView*>(view.page())) {
            for (const MonTabButton* button : monitor->tabButtons())
                places.tabs << centreIn(button, &view);
        }
    }
    return places;
}
