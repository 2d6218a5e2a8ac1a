#pragma once

#include <QEvent>
#include <QGraphicsEffect>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <optional>

class QVariantAnimation;

// The delayed entrance of page headers and page contents: the widget is drawn transparent
// and 12 points low until it comes on screen; then, after `delay` seconds, it fades in and
// rises into place with an ease-out over 0.5 s. It plays once per widget.
class Appear : public QObject {
    Q_OBJECT

public:
    Appear(QWidget* widget, double delay);

    [[nodiscard]] double delay() const { return m_delay; }
    // Whether the entrance has started (the modifier's `on`).
    [[nodiscard]] bool on() const { return m_on; }
    // Progress of the fade and slide, 0 to 1.
    [[nodiscard]] double progress() const { return m_progress; }

    // Puts the entrance at a given progress without animating (screenshots); 1 finishes it.
    void setProgress(double progress);

    // The entrance of a widget, if it has one.
    [[nodiscard]] static Appear* of(const QWidget* widget);

    // The event a new entrance sends its widget, so that those watching the widget (the
    // shadows cast from within it) can follow its progress.
    [[nodiscard]] static QEvent::Type arrivedEvent();

    static constexpr double duration = 0.5;
    static constexpr double drop = 12;

signals:
    // Every change of the progress, from the animation or from `setProgress`.
    void progressChanged(double progress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();

    QPointer<QWidget> m_widget;
    double m_delay;
    bool m_on = false;
    double m_progress = 0;
    QPointer<QVariantAnimation> m_animation;
};

// Draws its source at an opacity and moved down; the widget keeps its place in the layout.
// Only the part of the source that the repaint at hand shows is drawn offscreen, so a tall
// source (a page's content holding a long list) costs a window's worth of pixels at most. Made
// with its widget as its parent.
class AppearEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    // `drop` is how far below its place the source is drawn at progress 0.
    explicit AppearEffect(QObject* parent = nullptr, double drop = Appear::drop);
    void setProgress(double progress);
    [[nodiscard]] double progress() const { return m_progress; }

    [[nodiscard]] QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    struct Part {
        QPixmap pixmap;
        QPoint at;
    };
    // The part of the source that `painter` can change, drawn offscreen (a null pixmap when
    // there is none); nothing when the painter gives no such bound.
    [[nodiscard]] std::optional<Part> shownPart(const QPainter& painter, QPointF lowered);

    double m_progress = 0;
    QPixmap m_part;
    double m_drop;
};

namespace DS {

// Gives `widget` the entrance; returns it, owned by the widget.
Appear* appear(QWidget* widget, double delay);

} // namespace DS
