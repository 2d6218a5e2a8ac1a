#include "screens/Pages.h"

#include "core/AppState.h"
#include "core/L.h"
#include "design/overlays/BusyOverlay.h"
#include "design/overlays/CelebrationView.h"
#include "design/theme/Symbols.h"
#include "monitor/MenuBarPanel.h"
#include "monitor/MonitorView.h"
#include "screens/Placeholder.h"
#include "screens/SectionLook.h"
#include "screens/apps/UninstallerView.h"
#include "screens/junk/JunkView.h"
#include "screens/large/LargeFilesView.h"
#include "screens/overview/OverviewView.h"
#include "screens/settings/SettingsView.h"
#include "screens/space/SpaceView.h"
#include "screens/startup/StartupView.h"
#include "screens/tools/ToolsView.h"

namespace Pages {
namespace {

QWidget* placeholder(AppSection section, QWidget* parent)
{
    return new Placeholder(SectionLook::icon(section), SectionLook::label(section), parent);
}

} // namespace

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
        return new LargeFilesView(state, parent);
    case AppSection::uninstaller:
        return new UninstallerView(state, parent);
    case AppSection::orbitMap:
        return new SpaceView(state, parent);
    case AppSection::startup:
        return new StartupView(state, parent);
    case AppSection::maintenance:
        return new ToolsView(state, parent);
    }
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

QWidget* panel(AppState& state, PanelHost host, QWidget* parent)
{
    return new MenuBarPanel(state, std::move(host), parent);
}

QWidget* settings(QWidget* parent)
{
    return new SettingsView(parent);
}

} // namespace Pages
