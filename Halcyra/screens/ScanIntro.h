#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class OrbitMark;
class QLabel;
class SignalLine;
class StyledButton;

// The card a scan page shows before it has results: the scan's name, what it looks at
// (two lines at most) and its start button; while the scan runs, the same card shows the
// fast logo, a live figure under its caption and, when the page can stop the scan, a stop
// button. It holds no state of its own and does no work: the page hands it translated
// texts and its two actions, and updates `scanning` and `live` (and a title that names a
// setting) in place as the store changes. It plays its entrance once, when it is made.
// Main thread.
class ScanIntro : public QWidget {
    Q_OBJECT

public:
    ScanIntro(const QString& title, const QString& detail, bool scanning, const QString& live,
        const QString& liveCaption, const QString& button, std::function<void()> action,
        std::function<void()> stop = {}, QWidget* parent = nullptr);

    void setScanning(bool scanning);
    void setLive(const QString& live);
    // A page whose scan is named after a setting (the size threshold) names it anew.
    void setTitle(const QString& title);
    [[nodiscard]] bool scanning() const { return m_scanning; }

    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] ElidedLabel* detailLabel() const { return m_detail; }
    [[nodiscard]] QLabel* captionLabel() const { return m_caption; }
    [[nodiscard]] QLabel* liveLabel() const { return m_live; }
    [[nodiscard]] OrbitMark* logo() const { return m_logo; }
    [[nodiscard]] SignalLine* wave() const { return m_wave; }
    // Null where the card has none.
    [[nodiscard]] StyledButton* startButton() const { return m_start; }
    [[nodiscard]] StyledButton* stopButton() const { return m_stop; }

    static constexpr int waveHeightScanning = 80;
    static constexpr int waveHeightIdle = 56;

private:
    QWidget* makeCard(const QString& title, const QString& detail, const QString& liveCaption, const QString& button,
        std::function<void()> action, std::function<void()> stop);
    void sync();

    bool m_scanning;
    QLabel* m_title = nullptr;
    ElidedLabel* m_detail = nullptr;
    QWidget* m_liveBlock = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_live = nullptr;
    OrbitMark* m_logo = nullptr;
    SignalLine* m_wave = nullptr;
    StyledButton* m_start = nullptr;
    StyledButton* m_stop = nullptr;
};
