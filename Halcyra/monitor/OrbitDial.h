#pragma once

#include "design/motion/AnimatedWidget.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRegion>

// The menu-bar panel's dial: up to three fractions as arcs on concentric orbits around a small
// planet, each arc ending in a white bead whose glow breathes. The outermost orbit is the
// first orb's. It takes the size it is given; the smaller side decides. Redrawn from the
// animation clock at most 30 times a second while it is shown, and then only around the beads,
// the one thing that moves; the rest is drawn once for the readings it shows. Clicks pass
// through. GUI thread.
class OrbitDial : public AnimatedWidget {
    Q_OBJECT

public:
    struct Orb {
        double fraction = 0; // 0…1 is the useful range
        QColor color;
        friend bool operator==(const Orb&, const Orb&) = default;
    };

    explicit OrbitDial(const QList<Orb>& bodies = {}, QWidget* parent = nullptr);

    void setBodies(const QList<Orb>& bodies);
    [[nodiscard]] const QList<Orb>& bodies() const { return m_bodies; }

    // At most 30 a second; the sky above it runs at 24, and one shared tick repaints both.
    static constexpr int fps = 24;

    // The outer orbit's radius R for a canvas: half its smaller side less 6.
    [[nodiscard]] static double radius(QSizeF size);
    // Orbit i's radius: (1 − 0.24 i) R.
    [[nodiscard]] static double orbitRadius(double outer, int index);
    [[nodiscard]] static double planetRadius(double outer) { return 0.16 * outer; }
    [[nodiscard]] static double planetGlowRadius(double outer) { return 2.2 * planetRadius(outer); }
    // The share of the orbit an arc covers: 1 from 1 up, else at least 0.001 (so an empty orb
    // still shows a hairline), and 0.001 for a fraction that is not a number.
    [[nodiscard]] static double clamped(double fraction);
    // Where the arc of a clamped fraction ends on an orbit of radius r, from the centre, y down.
    [[nodiscard]] static QPointF endPoint(double r, double clampedFraction);
    // The bead's glow radius on orbit i at time t: between 7 and 11, period π seconds.
    [[nodiscard]] static double glowRadius(int index, double t);

    // What a view keeps between frames: the parts that stand still (the planet with its glow,
    // the tracks and the arcs) drawn once for the bodies, size and device scale they show; and
    // under them the planet and the tracks alone, which only the number of orbits, the size
    // and the scale change, so that new readings redraw the arcs only.
    struct Cache {
        QImage still;
        QList<Orb> bodies;
        QImage tracks;
        qsizetype orbits = -1;
        QSizeF size;
        double scale = 0;
    };

    // Draws the dial into `frame` at time t; with a cache, the parts that stand still come
    // from it (and are drawn into it when it no longer fits).
    static void paint(
        QPainter& painter, const QRectF& frame, const QList<Orb>& bodies, double t, Cache* cache = nullptr);
    // The parts that stand still: the planet and the tracks of `orbits` orbits, then the arcs;
    // and those that move: each bead's glow and the bead.
    static void paintTracks(QPainter& painter, const QRectF& frame, qsizetype orbits);
    static void paintArcs(QPainter& painter, const QRectF& frame, const QList<Orb>& bodies);
    static void paintMoving(QPainter& painter, const QRectF& frame, const QList<Orb>& bodies, double t);
    // What a frame changes within `frame`: the largest glow around each bead.
    [[nodiscard]] static QRegion damage(const QRectF& frame, const QList<Orb>& bodies);

protected:
    void paintEvent(QPaintEvent* event) override;
    void frame() override;

private:
    QList<Orb> m_bodies;
    Cache m_cache;
};
