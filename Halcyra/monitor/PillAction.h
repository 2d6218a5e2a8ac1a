#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>

class Spinner;
class QVariantAnimation;

// One of the menu-bar panel's quick actions: a round icon over a caption of at most two lines,
// its tooltip telling what it does. Pointing at it fades the circle to the accent tint in
// 0.15 s; while busy a spinner takes the icon's place. It stays clickable while busy: the
// caller decides what a second click does. The pills of a row share it equally. GUI thread.
class PillAction : public QAbstractButton {
    Q_OBJECT

public:
    PillAction(const QString& symbol, const QString& title, const QString& hint, QWidget* parent = nullptr);

    void setBusy(bool busy);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool hovered() const { return m_hover; }
    // How far the hover look has gone, 0 to 1.
    [[nodiscard]] double hoverAmount() const { return m_amount; }
    [[nodiscard]] const QString& symbol() const { return m_symbol; }
    [[nodiscard]] Spinner* spinner() const { return m_spinner; }

    static constexpr double circle = 40;
    static constexpr double gap = 5;
    static constexpr double captionHeight = 26;
    static constexpr double fadeSeconds = 0.15;

    // The caption's lines within `width`: at most two, the second cut at its end.
    [[nodiscard]] static QStringList captionLines(const QString& title, double width);
    // Draws the pill into `frame` at hover amount `hover`; the icon only when not busy.
    static void paint(
        QPainter& painter, const QRectF& frame, const QString& symbol, const QString& title, double hover, bool busy);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHover(bool on);

    QString m_symbol;
    QString m_title;
    bool m_busy = false;
    bool m_hover = false;
    double m_amount = 0;
    Spinner* m_spinner = nullptr;
    QPointer<QVariantAnimation> m_animation;
};
