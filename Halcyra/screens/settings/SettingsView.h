#pragma once

#include <QList>
#include <QWidget>

class AlertEngine;
class AlertsSettings;
class GeneralSettings;
class QStackedWidget;
class SettingsTab;

// The settings window's content, 580 by 520 points, laid out in the interface language's
// direction: a bar of two tabs, the alert rules ("Alertas") and the general settings ("Geral"),
// over the chosen tab's page. It opens on the alerts. Both tabs are made with the view, which
// the app makes anew at each opening of the window. Main thread.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    // The alerts of the app's alert engine.
    explicit SettingsView(QWidget* parent = nullptr);
    explicit SettingsView(AlertEngine& engine, QWidget* parent = nullptr);

    [[nodiscard]] const QList<SettingsTab*>& tabs() const { return m_tabs; }
    [[nodiscard]] int currentTab() const;
    void setCurrentTab(int index);
    [[nodiscard]] AlertsSettings* alerts() const { return m_alerts; }
    [[nodiscard]] GeneralSettings* general() const { return m_general; }

    static constexpr int width = 580;
    static constexpr int height = 520;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SettingsTab*> m_tabs;
    QStackedWidget* m_pages;
    AlertsSettings* m_alerts;
    GeneralSettings* m_general;
};
