#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The design gallery: every component and variant, rendered offscreen at a fixed time with
// seeded stars. A shot builds its widget afresh for each rendering.
namespace Gallery {

// The fixed time of every shot: a moment 0.3 s into a shooting star's flight.
inline constexpr double time = 787000005.3;
inline constexpr quint32 seed = 42;

struct Shot {
    Shot(QString topic, QString name, std::function<QWidget*(bool)> make, QSize fixed = {}, QSize expect = {},
        bool blank = false, int pad = 20)
        : topic(std::move(topic))
        , name(std::move(name))
        , make(std::move(make))
        , fixed(fixed)
        , expect(expect)
        , blank(blank)
        , pad(pad)
    { }

    QString topic;
    QString name;
    std::function<QWidget*(bool rightToLeft)> make;
    QSize fixed; // the component's size when the caller sets it; else its size hint
    QSize expect; // the size the component must end up with, when it fixes its own
    bool blank; // nothing may be drawn
    int pad; // room around the component for shadows and glows
};

// A widget that paints with a function into its whole rectangle.
class Canvas : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    Canvas(QSize size, Paint paint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Paint m_paint;
};

// Widgets side by side, centred vertically.
QWidget* row(const QList<QWidget*>& items, int spacing = 14);

// The component inside its padded host, laid out and shown offscreen.
struct Staged {
    QWidget* host;
    QWidget* component;
};
Staged stage(const Shot& shot, bool rightToLeft);

// The host rendered onto a transparent image at `scale` device pixels per point.
QImage render(QWidget* host, double scale);

// True when no pixel has any opacity.
bool blank(const QImage& image);

// The image over the window background, for looking at.
QImage onBackground(const QImage& image);

// A sheet: each shot's left-to-right and right-to-left renderings side by side, one row per
// shot with its name.
QImage sheet(const QString& title, const QList<QString>& names, const QList<QImage>& ltr, const QList<QImage>& rtl);

// The shots, by topic.
QList<Shot> tokenShots();
QList<Shot> headerShots();
QList<Shot> componentShots();
QList<Shot> symbolShots();
QList<Shot> signalShots();
QList<Shot> gaugeShots();
QList<Shot> backgroundShots();
QList<Shot> skyShots();
QList<Shot> logoShots();
QList<Shot> mapShots();
QList<Shot> overlayShots();

// Qt's warnings, critical and fatal messages from collectWarnings() on, for a gallery that
// fails on any; each still reaches the handler that was there before, which
// stopCollectingWarnings() puts back, giving what was collected.
void collectWarnings();
[[nodiscard]] const QStringList& warnings();
QStringList stopCollectingWarnings();

// Text samples: the Portuguese source text, or its Arabic translation for right to left.
QString text(const char* source, bool rightToLeft);

} // namespace Gallery
