#pragma once

#include "telemetry/FanControl.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ActivityIndicator;
class FitLabel;
class QAbstractButton;
class QMessageBox;
class QSlider;
class SegmentedPicker;
class StyledButton;
class WrapLabel;

// The user's side of fan control on the sensors tab, over a FanControl: while the fan
// component is missing or outdated, a button that installs or updates it after a question
// (one administrator prompt); once it is in place, the five fan modes, the custom speed's
// slider (custom mode only) and the component's live state with a button that removes it.
// The last failure shows at the end as plain text.
//
// A mode the user picks is sent at once; a mode FanControl changes by itself (removal,
// sleep, quit) only moves the picker. The slider sends nothing while it is dragged: its
// release sends the speed, and so does every step of the keyboard, the wheel or a click on
// its groove, which Qt does not end with a release. Everything follows FanControl's
// published state, and repaints only what changed. GUI thread.
class FanControlBlock : public QWidget {
    Q_OBJECT

public:
    explicit FanControlBlock(FanControl& fan, QWidget* parent = nullptr);
    ~FanControlBlock() override;

    enum class State {
        needsComponent, // missing or outdated: the install row
        ready, // the modes and the component's state
    };
    [[nodiscard]] static State state(bool installed, bool outdated);
    // The status dot's colour for the component's state ("thermal", "error", "offline", …).
    [[nodiscard]] static QColor dotColor(const std::optional<QString>& helperState);
    // The install button's title.
    [[nodiscard]] static QString installTitle(bool outdated);

    [[nodiscard]] State shownState() const;
    [[nodiscard]] StyledButton* installButton() const { return m_install; }
    [[nodiscard]] ActivityIndicator* activity() const { return m_activity; }
    [[nodiscard]] SegmentedPicker* modePicker() const { return m_modes; }
    [[nodiscard]] QWidget* customRow() const { return m_customRow; }
    [[nodiscard]] QSlider* slider() const { return m_slider; }
    [[nodiscard]] FitLabel* customLabel() const { return m_customLabel; }
    [[nodiscard]] QWidget* statusLine() const { return m_status; }
    // What the status line shows: FanControl's line and the dot's colour.
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QColor statusColor() const;
    [[nodiscard]] QAbstractButton* removeButton() const { return m_remove; }
    [[nodiscard]] WrapLabel* errorLabel() const { return m_error; }
    [[nodiscard]] QMessageBox* installDialog() const;

    // The slider's scale: 0…1 in thousandths, a keyboard step is a hundredth.
    static constexpr int sliderMax = 1000;
    static constexpr int sliderStep = 10;

private:
    QWidget* buildInstallRow();
    QWidget* buildReady();
    void askToInstall();
    void showState();
    void showWorking();
    void showMode();
    void showCustom();
    void showStatus();
    void showError();
    void customMoved(int value);

    FanControl& m_fan;
    QWidget* m_installRow = nullptr;
    StyledButton* m_install = nullptr;
    ActivityIndicator* m_activity = nullptr;
    QWidget* m_ready = nullptr;
    SegmentedPicker* m_modes = nullptr;
    QWidget* m_customRow = nullptr;
    QSlider* m_slider = nullptr;
    FitLabel* m_customLabel = nullptr;
    QWidget* m_status = nullptr;
    QAbstractButton* m_remove = nullptr;
    WrapLabel* m_error = nullptr;
    QPointer<QMessageBox> m_dialog;
};
