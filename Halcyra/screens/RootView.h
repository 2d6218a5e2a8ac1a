#pragma once

#include "core/AppSection.h"
#include "core/AppState.h"

#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class AppBackground;
class Sidebar;

// The whole content of the main window: the app background under the sidebar and the page
// of the store's section; the busy overlay and, above it, the celebration while the store
// asks for them; the store's messages in an alert. A change of section builds the new page
// afresh (the old one goes) and cross-fades from a picture of the old one; the overlays fade
// in and out the same way. Re-reads the Full Disk Access state whenever the app becomes
// active. GUI thread only.
class RootView : public QWidget {
    Q_OBJECT

public:
    explicit RootView(AppState& state, QWidget* parent = nullptr);
    ~RootView() override;

    // The section whose page shows: the store's, the overview when it has none.
    [[nodiscard]] static AppSection sec(const AppState& state);

    [[nodiscard]] AppState& state() const { return m_state; }
    [[nodiscard]] AppSection shownSection() const { return m_shown; }
    [[nodiscard]] QWidget* page() const { return m_page; }
    // The room the page fills, beside the sidebar.
    [[nodiscard]] QWidget* pageHost() const { return m_pageHost; }
    [[nodiscard]] Sidebar* sidebar() const { return m_sidebar; }
    [[nodiscard]] QWidget* busyOverlay() const { return m_busy; }
    [[nodiscard]] QWidget* celebration() const { return m_celebration; }
    [[nodiscard]] QMessageBox* alert() const { return m_alert; }

    // The celebration's fade when it is dismissed.
    static constexpr double celebrationFadeOut = 0.3;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void switchPage();
    // What `room` shows now, drawn into `buffer`, which is kept for the next time.
    [[nodiscard]] static QPixmap picture(QWidget* room, QPixmap& buffer);
    // Fades the whole window from `before` to what it shows now.
    void fadeFrom(const QPixmap& before, double seconds);
    void syncBusy();
    void syncCelebration();
    void syncAlert();
    void stackLayers();

    AppState& m_state;
    AppBackground* m_background = nullptr;
    QWidget* m_content = nullptr;
    Sidebar* m_sidebar = nullptr;
    QWidget* m_pageHost = nullptr;
    QPointer<QWidget> m_page;
    AppSection m_shown = AppSection::overview;
    QPixmap m_pagePicture;
    QPixmap m_windowPicture;
    QPointer<QWidget> m_busy;
    QPointer<QWidget> m_celebration;
    AppState::OptionalCelebration m_celebrated;
    QPointer<QMessageBox> m_alert;
};
