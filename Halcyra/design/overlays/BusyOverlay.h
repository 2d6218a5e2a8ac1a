#pragma once

#include <QPointer>
#include <QWidget>

// The cover of the main window while a cleaning runs: the window dimmed, and in the middle
// a card saying that the chosen items are being removed, with the logo and the signal line
// at work. It fills its parent and follows its size; while shown it takes every click, key
// and shortcut meant for what lies under it, and gives the keyboard focus back when it
// goes. Its owner shows it while the store is busy. Main thread.
class BusyOverlay : public QWidget {
    Q_OBJECT

public:
    explicit BusyOverlay(QWidget* parent = nullptr);

    [[nodiscard]] QWidget* card() const { return m_card; }

    static constexpr double dim = 0.55;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void cover();

    QWidget* m_card;
    QPointer<QWidget> m_returnFocus;
};
