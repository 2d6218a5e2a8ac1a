#pragma once

#include "core/AppSection.h"
#include "design/paint/FrameLayer.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>

class QVariantAnimation;

// One navigation row of the sidebar: the page's symbol and name on a rounded row, tinted
// while its page is shown, lit faintly while the pointer is over it. The whole row is the
// click target; a click runs the row's action. GUI thread only.
class SidebarItem : public QAbstractButton {
    Q_OBJECT

public:
    SidebarItem(AppSection section, bool active, std::function<void()> action, QWidget* parent = nullptr);

    [[nodiscard]] AppSection section() const { return m_section; }
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] bool hover() const { return m_hover; }
    // How far the hover light has come on, 0 to 1 (eased over 0.12 s).
    [[nodiscard]] double hoverAmount() const { return m_hoverAmount; }

    // The colours of a row.
    struct Look {
        QColor fill;
        QColor border; // transparent: none
        QColor symbol;
        QColor text;
        bool bold = false;
    };
    [[nodiscard]] static Look look(bool active, double hoverAmount);

    // Draws a row into `frame`; the symbol and name start at the leading edge.
    static void paint(QPainter& painter, const QRectF& frame, const QString& symbol, const QString& name,
        const Look& look, Qt::LayoutDirection direction);

    static constexpr double height = 36;
    static constexpr double radius = 10;
    static constexpr double padding = 12;
    static constexpr double symbolWidth = 18;
    static constexpr double gap = 11;
    static constexpr double fontSize = 13;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHover(bool hover);

    AppSection m_section;
    bool m_active;
    bool m_hover = false;
    double m_hoverAmount = 0;
    QPointer<QVariantAnimation> m_animation;
    FrameLayer m_layer;
};
