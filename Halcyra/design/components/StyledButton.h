#pragma once

#include "design/components/ButtonStyle.h"

#include <QAbstractButton>
#include <QPointer>

class DropShadow;
class QVariantAnimation;

// A push button dressed in one of the capsule styles. The style ignores whether the
// button is enabled; `setOpacity` dims the whole button, shadow included.
class StyledButton : public QAbstractButton {
    Q_OBJECT

public:
    StyledButton(const QString& title, ButtonStyle style, QWidget* parent = nullptr);

    [[nodiscard]] ButtonStyle style() const { return style_; }
    void setStyle(ButtonStyle style);
    void setOpacity(double opacity);
    [[nodiscard]] double opacity() const { return opacity_; }

    // How far the pressed look has gone, 0 to 1 (animated for the filled style).
    [[nodiscard]] double pressedAmount() const { return pressed_; }
    // Shows the pressed look without a press (screenshots).
    void showPressed(bool pressed);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void animatePressed(bool down);
    void setPressedAmount(double amount);
    void syncShadow();
    [[nodiscard]] QRectF capsule() const;

    ButtonStyle style_;
    double pressed_ = 0;
    double opacity_ = 1;
    DropShadow* shadow_ = nullptr;
    QPointer<QVariantAnimation> animation_;
};
