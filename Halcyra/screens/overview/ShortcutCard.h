#pragma once

#include "design/paint/FrameLayer.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>

#include <functional>

class QVariantAnimation;

// A card of the overview page that leads to another page: an icon tile, the title over a
// figure and the words after it, and an arrow that slides towards the trailing edge and
// takes the accent while the pointer is over the card. The whole card takes clicks, which
// run `action`. Drawn whole by `paint`. Main thread.
class ShortcutCard : public QAbstractButton {
    Q_OBJECT

public:
    ShortcutCard(const QString& symbol, const QString& title, const QString& value, const QString& sub,
        std::function<void()> action, QWidget* parent = nullptr);

    void setFigure(const QString& value, const QString& sub);
    [[nodiscard]] const QString& value() const { return m_value; }
    [[nodiscard]] const QString& sub() const { return m_sub; }
    [[nodiscard]] bool hover() const { return m_hover; }
    // How far the hover look has come, 0 to 1 (eased over 0.15 s).
    [[nodiscard]] double hoverAmount() const { return m_hoverAmount; }

    struct Look {
        QString symbol;
        QString title;
        QString value;
        QString sub;
        double hover = 0;
    };
    static void paint(QPainter& painter, const QRectF& frame, const Look& look, bool rightToLeft);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    static constexpr double padding = 16;
    static constexpr double tileSize = 34;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHover(bool hover);

    QString m_symbol;
    QString m_title;
    QString m_value;
    QString m_sub;
    bool m_hover = false;
    double m_hoverAmount = 0;
    QPointer<QVariantAnimation> m_animation;
    FrameLayer m_layer;
};
