#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// A soft shadow cast by a widget past its own edges. A widget cannot paint outside its
// rectangle, so the shadow is painted by the nearest ancestor that paints a background of
// its own (a window, a widget that fills its background or is opaque, a scroll area's
// viewport, a card, or one marked with `markHost`), after that ancestor's own painting and
// before its children; plain layout containers in between let it show through. The shadow
// comes from a cached blurred rounded rectangle, and moving, resizing, showing or hiding the
// widget or any container in between repaints its whole extent. (A
// QGraphicsDropShadowEffect would instead re-render the whole widget on every repaint of an
// animated child.)
class DropShadow : public QObject {
    Q_OBJECT

public:
    // Colour (with its opacity), blur radius, offset, corner radius of the shape; the
    // shape is the widget's rectangle unless `setShape` narrows it.
    DropShadow(QWidget* caster, QColor color, double blur, QPointF offset, double corner);
    ~DropShadow() override;

    void setColor(const QColor& color);
    // The casting shape in the caster's coordinates; an empty rect means the whole widget.
    void setShape(const QRectF& shape, double corner);
    // Marks a caster that fills its shape opaquely (a card): the part of the shadow under
    // it is never seen, so it is not drawn while the caster shows at full opacity.
    void setOpaque(bool opaque) { m_opaque = opaque; }

    [[nodiscard]] QWidget* caster() const { return m_caster; }
    [[nodiscard]] QWidget* host() const { return m_host; }
    // The part of the host the shadow may cover.
    [[nodiscard]] QRect extent() const;

    // Repaints the shadow's extent (after the caster's look changed).
    void refresh();

    // Paints the shadow in the host's coordinates. A caster that is still making its
    // entrance (or sits in a container that is) casts its shadow faded and lowered with it.
    void paint(QPainter& painter) const;

    // Marks a widget that paints a background of its own, so shadows of its descendants
    // are painted on it rather than under it.
    static void markHost(QWidget* widget);
    // The ancestor that paints the shadows of `caster`.
    [[nodiscard]] static QWidget* hostFor(const QWidget* caster);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();
    void detach();
    void moved();
    void follow(const QWidget* widget);
    [[nodiscard]] QRectF shapeInHost(double* opacity) const;
    [[nodiscard]] QRect extentOf(const QRectF& shape) const;

    QPointer<QWidget> m_caster;
    QPointer<QWidget> m_host;
    QList<QPointer<QWidget>> m_chain; // the caster and its ancestors below the host
    QList<QMetaObject::Connection> m_entrances; // to the entrances of the chain
    QColor m_color;
    double m_blur;
    QPointF m_offset;
    double m_corner;
    QRectF m_shape;
    QRect m_painted; // the extent last asked to repaint, in the host
    bool m_opaque = false;
};
