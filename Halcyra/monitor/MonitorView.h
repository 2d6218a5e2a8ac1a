#pragma once

#include "design/dress/LiveUse.h"
#include "monitor/MonTab.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AppState;
class FanControl;
class MonTabButton;
class MonTabView;
class Prefs;
class QScrollArea;
class QVBoxLayout;
class SegmentedPicker;
class Telemetry;

// The monitor page of the main window: the page header with the history-window picker (two
// minutes or one hour), a bar of six tab buttons and a scrolling area with the chosen tab,
// built afresh at each switch. The chosen tab and window are remembered (`Prefs`); a stored
// tab that names no tab shows, and highlights, the overview, and stays stored until a tab
// is clicked. While on screen the page keeps the telemetry engine collecting, processes
// included: one acquire while it can be seen, released when hidden, deleted or its window
// minimised or unmapped (LiveUse); the tabs never acquire. GUI thread.
class MonitorView : public QWidget {
    Q_OBJECT

public:
    // The app's page: its shared telemetry engine, choices and fan control.
    explicit MonitorView(AppState& state, QWidget* parent = nullptr);
    // The page over the given services (tests, pictures, benchmarks). The processes tab
    // reports a failed quit through `state`'s message.
    MonitorView(AppState& state, Telemetry& tel, Prefs& prefs, FanControl& fan, QWidget* parent = nullptr);
    ~MonitorView() override;

    // The tab a stored value shows.
    [[nodiscard]] static MonTab tabFor(const QString& raw);
    // The history window in seconds.
    [[nodiscard]] static double windowFor(bool longWindow);

    [[nodiscard]] MonTab tab() const;
    [[nodiscard]] double window() const;
    // The shown tab's view.
    [[nodiscard]] QWidget* content() const { return m_view; }
    [[nodiscard]] SegmentedPicker* windowPicker() const { return m_picker; }
    [[nodiscard]] const QList<MonTabButton*>& tabButtons() const { return m_buttons; }
    [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
    [[nodiscard]] bool live() const { return m_live.active(); }

    static constexpr double shortWindow = 120;
    static constexpr double longWindow = 3600;

private:
    QWidget* buildHeader();
    QWidget* buildTabBar();
    QWidget* buildContent();
    void choose(MonTab tab);
    void showTab();
    void windowChanged();
    [[nodiscard]] QWidget* makeView(MonTab tab);

    AppState& m_state;
    Telemetry& m_tel;
    Prefs& m_prefs;
    FanControl& m_fan;
    SegmentedPicker* m_picker = nullptr;
    QList<MonTabButton*> m_buttons;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_holder = nullptr;
    QPointer<QWidget> m_view;
    MonTab m_shown = MonTab::overview;
    // Last: its destructor releases the engine while everything above still exists.
    LiveUse m_live;
};
