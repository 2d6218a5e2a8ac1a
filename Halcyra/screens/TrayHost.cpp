#include "screens/TrayHost.h"

#include "core/L.h"
#include "design/overlays/Dialogs.h"
#include "design/visuals/OrbitMark.h"
#include "monitor/PanelHost.h"
#include "screens/Pages.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void addAction(QMenu& menu, const QString& title, const std::function<void()>& action)
{
    QObject::connect(menu.addAction(title), &QAction::triggered, &menu, [action] {
        if (action)
            action();
    });
}

} // namespace

TrayHost::TrayHost(AppState& state, const AppActions& actions, QObject* parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
    , m_popup(std::make_unique<QWidget>(nullptr, Qt::Popup | Qt::FramelessWindowHint))
{
    addAction(*m_menu, L("Abrir Halcyra"), actions.openMain);
    addAction(*m_menu, L("Ajustes…"), actions.openSettings);
    m_menu->addSeparator();
    addAction(*m_menu, L("Sair do Halcyra"), actions.quit);

    // A click outside closes the popup and goes no further: a click on the icon that closes
    // the panel must not open it again.
    m_popup->setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(m_popup.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The popup takes the panel's height as rows come and go.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Whatever the panel opens takes the user's attention, so the panel goes first, as a
    // menu does; a click on the dialog would otherwise only close the popup.
    const auto closingFirst = [this](const std::function<void()>& action) {
        return [this, action] {
            m_popup->hide();
            if (action)
                action();
        };
    };
    PanelHost host;
    host.openMain = closingFirst(actions.openMain);
    host.openSettings = closingFirst(actions.openSettings);
    host.quit = actions.quit;
    host.confirm
        = [this](const QString& title, const QString& message, const QString& action, std::function<void()> confirmed) {
              m_popup->hide();
              Dialogs::warnDestructive(nullptr, title, message, action, std::move(confirmed));
          };
    m_panel = Pages::panel(state, std::move(host), m_popup.get());
    layout->addWidget(m_panel);
    m_popup->adjustSize();

    m_icon = new QSystemTrayIcon(OrbitMark::menuBarImage(), this);
    m_icon->setToolTip(QStringLiteral("Halcyra"));
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            togglePanel();
    });
    m_icon->show();
}

TrayHost::~TrayHost()
{
    // The icon leaves the tray before its menu goes.
    delete m_icon;
}

void TrayHost::togglePanel()
{
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    // Trays that speak StatusNotifierItem tell nothing of where the icon is.
    const QRect iconArea = m_icon->geometry();
    const QRect anchor = iconArea.isValid() ? iconArea : QRect(QCursor::pos(), QSize(1, 1));
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), m_popup->size());
    m_popup->move(panelOrigin(anchor, m_popup->size(), room));
    m_popup->show();
}

QPoint TrayHost::panelOrigin(const QRect& anchor, const QSize& size, const QRect& screen)
{
    const int centre = anchor.left() + anchor.width() / 2;
    int x = centre - size.width() / 2;
    const bool below = anchor.center().y() < screen.center().y();
    int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - size.height();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    return { x, y };
}
