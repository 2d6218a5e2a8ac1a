#pragma once

#include "core/AppSection.h"
#include "monitor/PanelHost.h"
#include "screens/AppActions.h"

#include <functional>

class AppState;
class QWidget;

// Where the windows get their contents: each page of the main window, the overlays over it,
// the menu-bar panel and the settings. Every maker builds a fresh widget with its initial
// view state; a view that has not landed yet is a placeholder, replaced here in one line.
namespace Pages {

// The page of `section`.
[[nodiscard]] QWidget* make(AppSection section, AppState& state, QWidget* parent = nullptr);

// What covers the main window while a cleaning runs; it takes every click and key.
[[nodiscard]] QWidget* busyOverlay(QWidget* parent = nullptr);

// The summary after a cleaning; `dismiss` runs when the user closes it.
[[nodiscard]] QWidget* celebration(
    qint64 freed, qint64 trashed, std::function<void()> dismiss, QWidget* parent = nullptr);

// The menu-bar panel; the app keeps one for the whole run.
[[nodiscard]] QWidget* panel(AppState& state, PanelHost host, QWidget* parent = nullptr);

// The settings window's content.
[[nodiscard]] QWidget* settings(QWidget* parent = nullptr);

} // namespace Pages
