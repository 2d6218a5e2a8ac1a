#pragma once

#include "screens/AppActions.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <memory>

class AppState;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The app's place in the desktop's system tray, standing for the menu bar's extra: the
// one-colour logo; a click shows or hides the menu-bar panel in a popup at the icon (at the
// pointer where the tray gives no geometry); its menu opens the main window or the settings,
// or quits. Made by App only where the desktop has a tray. The panel is made once and lives
// as long as the tray. GUI thread only.
class TrayHost : public QObject {
    Q_OBJECT

public:
    TrayHost(AppState& state, const AppActions& actions, QObject* parent = nullptr);
    ~TrayHost() override;

    [[nodiscard]] QSystemTrayIcon* icon() const { return m_icon; }
    [[nodiscard]] QMenu* menu() const { return m_menu.get(); }
    [[nodiscard]] QWidget* popup() const { return m_popup.get(); }
    [[nodiscard]] QWidget* panel() const { return m_panel; }

    // Shows the panel at the icon (else at the pointer), or hides it when it shows.
    void togglePanel();

    // Where a panel of `size` goes for an anchor rectangle on `screen`: centred under the
    // anchor, or over it when the anchor sits in the lower half, and moved into the screen.
    [[nodiscard]] static QPoint panelOrigin(const QRect& anchor, const QSize& size, const QRect& screen);

    static constexpr int gap = 4;

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QWidget> m_popup;
    QWidget* m_panel = nullptr;
    QSystemTrayIcon* m_icon = nullptr;
};
