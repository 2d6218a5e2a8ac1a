#pragma once

#include "design/components/ButtonStyle.h"

#include <QAbstractButton>
#include <QPointer>

class DropShadow;
class QPainter;
class QVariantAnimation;

// A push button dressed in one of the capsule styles. The style ignores whether the
// button is enabled; `setOpacity` dims the whole button, shadow included.
class StyledButton : public QAbstractButton {
    Q_OBJECT

public:
    StyledButton(const QString& title, ButtonStyle style, QWidget* parent = nullptr);

    [[nodiscard]] ButtonStyle style() const { return m_style; }
    void setStyle(ButtonStyle style);
    void setOpacity(double opacity);
    [[nodiscard]] double opacity() const { return m_opacity; }

    // How far the pressed look has gone, 0 to 1 (animated for the filled style).
    [[nodiscard]] double pressedAmount() const { return m_pressed; }
    // Shows the pressed look without a press (screenshots).
    void showPressed(bool pressed);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    // The size a button of that style and title takes, and its capsule and title drawn into
    // `frame` anywhere at a pressed amount (shadow aside), for lists that paint their rows.
    [[nodiscard]] static QSizeF size(const ButtonStyle& style, const QString& title);
    static void paint(
        QPainter& painter, const QRectF& frame, const ButtonStyle& style, const QString& title, double pressed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void animatePressed(bool down);
    void setPressedAmount(double amount);
    void syncShadow();
    [[nodiscard]] QRectF capsule() const;
    // Draws in the painter's font: the widget's own, or the style's.
    static void paintCapsule(
        QPainter& painter, const QRectF& frame, const ButtonStyle& style, const QString& title, double pressed);

    ButtonStyle m_style;
    double m_pressed = 0;
    double m_opacity = 1;
    DropShadow* m_shadow = nullptr;
    QPointer<QVariantAnimation> m_animation;
};
