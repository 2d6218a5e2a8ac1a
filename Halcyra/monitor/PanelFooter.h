#pragma once

#include <QAbstractButton>
#include <QWidget>

class QAction;
class QMenu;
class SymbolButton;

// The foot of the menu-bar panel: "Abrir Halcyra" at the leading side and, at the trailing
// side, a small menu with the launch-at-login switch, the settings and quitting. The switch
// shows what it is told (setLaunchAtLogin) and asks for a change through its signal, so a
// change that fails can put it back. GUI thread.
class PanelFooter : public QWidget {
    Q_OBJECT

public:
    explicit PanelFooter(QWidget* parent = nullptr);

    // Shows the state without asking for a change.
    void setLaunchAtLogin(bool on);

    [[nodiscard]] QAbstractButton* openButton() const { return m_open; }
    [[nodiscard]] SymbolButton* menuButton() const { return m_menuButton; }
    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] QAction* loginSwitch() const { return m_login; }
    [[nodiscard]] QAction* settingsAction() const { return m_settings; }
    [[nodiscard]] QAction* quitAction() const { return m_quit; }

signals:
    void openMainRequested();
    void launchAtLoginRequested(bool on);
    void settingsRequested();
    void quitRequested();

private:
    void showMenu();

    QAbstractButton* m_open = nullptr;
    SymbolButton* m_menuButton = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_login = nullptr;
    QAction* m_settings = nullptr;
    QAction* m_quit = nullptr;
};

// "Abrir Halcyra ↗": the title and its arrow in the accent colour, a plain button.
class OpenLink : public QAbstractButton {
    Q_OBJECT

public:
    explicit OpenLink(QWidget* parent = nullptr);

    static constexpr double arrowSpacing = 6;

    static void paint(QPainter& painter, const QRectF& frame, const QString& title, bool rightToLeft);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
