/*
 * Builds the widget each screen shows: a section's view or placeholder, the busy overlay, the
 * celebration view, the menu-bar panel and the settings page. Each function makes a new widget
 * under the given parent and returns it.
 */
#include "screens/Pages.h"

#include "core/AppState.h"
#include "core/L.h"
#include "design/components/ButtonStyle.h"
#include "design/components/StyledButton.h"
#include "design/overlays/BusyOverlay.h"
#include "design/overlays/CelebrationView.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "design/visuals/OrbitMark.h"
#include "monitor/MonitorView.h"
#include "screens/Placeholder.h"
#include "screens/SectionLook.h"
#include "screens/junk/JunkView.h"
#include "screens/overview/OverviewView.h"
#include "screens/startup/StartupView.h"

#include <QVBoxLayout>

namespace Pages {
namespace {

QWidget* placeholder(AppSection section, QWidget* parent)
{
    return new Placeholder(SectionLook::icon(section), SectionLook::label(section), parent);
}

} // namespace

// Overview, monitor, junk and startup get views built on the shared state. The other four sections
// show their icon and label as a placeholder.
QWidget* make(AppSection section, AppState& state, QWidget* parent)
{
    switch (section) {
    case AppSection::overview:
        return new OverviewView(state, parent);
    case AppSection::monitor:
        return new MonitorView(state, parent);
    case AppSection::junk:
        return new JunkView(state, parent);
    case AppSection::large:
        return placeholder(section, parent);
    case AppSection::uninstaller:
        return placeholder(section, parent);
    case AppSection::orbitMap:
        return placeholder(section, parent);
    case AppSection::startup:
        return new StartupView(state, parent);
    case AppSection::maintenance:
        return placeholder(section, parent);
    }
    // Reached only for a value outside the listed sections. It shows the overview's placeholder,
    // not its view.
    return placeholder(AppSection::overview, parent);
}

QWidget* busyOverlay(QWidget* parent)
{
    return new BusyOverlay(parent);
}

QWidget* celebration(qint64 freed, qint64 trashed, std::function<void()> dismiss, QWidget* parent)
{
    return new CelebrationView(freed, trashed, std::move(dismiss), parent);
}

QWidget* panel(AppState& state, const AppActions& actions, QWidget* parent)
{
    (void)state;
    auto* host = new QWidget(parent);
    host->setFixedSize(320, 420);
    // Filled with the design's background colour, so the panel is opaque wherever it shows.
    host->setAutoFillBackground(true);
    QPalette look = host->palette();
    look.setColor(QPalette::Window, DS::bg());
    host->setPalette(look);
    auto* stack = new QVBoxLayout(host);
    stack->setAlignment(Qt::AlignCenter);
    stack->setSpacing(14);
    stack->addWidget(new OrbitMark(48, true, false, false, host), 0, Qt::AlignCenter);
    auto* open = new StyledButton(L("Abrir Halcyra"), ButtonStyle::ghostSmall, host);
    // The openMain callback is captured by value, so the button still works after actions is gone.
    // An empty callback makes the click do nothing.
    QObject::connect(open, &QAbstractButton::clicked, host, [openMain = actions.openMain] {
        if (openMain)
            openMain();
    });
    stack->addWidget(open, 0, Qt::AlignCenter);
    return host;
}

QWidget* settings(QWidget* parent)
{
    auto* view = new Placeholder(Symbols::name("gearshape"), L("Ajustes…"), parent);
    // Fixed at 580 by 520. App's settings window holds it in a layout with no margins.
    view->setFixedSize(580, 520);
    return view;
}

} // namespace Pages
