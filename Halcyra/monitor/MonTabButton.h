#pragma once

#include "monitor/MonTab.h"

#include <QAbstractButton>

// A button of the monitor page's tab bar: the tab's symbol and title on a capsule, tinted
// with the accent while its tab is the one shown, its title then in bold. Its width is the
// bold title's either way, so the tabs keep their places as the selection moves. Plain: no
// platform chrome. GUI thread.
class MonTabButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit MonTabButton(MonTab tab, QWidget* parent = nullptr);

    [[nodiscard]] MonTab tab() const { return m_tab; }
    [[nodiscard]] bool selected() const { return m_selected; }
    void setSelected(bool selected);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr double hPad = 12;
    static constexpr double vPad = 7;
    static constexpr double iconGap = 6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont font() const;

    MonTab m_tab;
    bool m_selected = false;
};
