#pragma once

#include <functional>

// What a view may ask of the app as a whole: the menu-bar panel opens the main window, the
// tray's menu opens the settings or quits. App hands these out; GUI thread only.
struct AppActions {
    std::function<void()> openMain;
    std::function<void()> openSettings;
    std::function<void()> quit;
};
