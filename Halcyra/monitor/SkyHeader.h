#pragma once

#include "design/motion/AnimatedWidget.h"
#include "design/visuals/Nebula.h"
#include "design/visuals/Starfield.h"

#include <QImage>
#include <QList>
#include <QString>

class QRandomGenerator;

// The menu-bar panel's "sky": drifting clouds whose density says how overdue a cleaning is,
// twinkling stars over them at 80 % opacity, and on top the animated logo, the sky's title and
// line and the Mac's model at the trailing end. One widget paints all the layers, so a frame
// is one repaint of the strip, with the texts drawn once for what they say; it runs from the
// animation clock while shown. Clicks pass through. GUI thread.
class SkyHeader : public AnimatedWidget {
    Q_OBJECT

public:
    explicit SkyHeader(QWidget* parent = nullptr);
    // Stars taken from `random` (pictures and tests).
    SkyHeader(QRandomGenerator& random, QWidget* parent);

    void set(double cloudiness, const QString& title, const QString& text, const QString& model);
    [[nodiscard]] double cloudiness() const { return m_scene.cloudiness; }
    [[nodiscard]] const QString& title() const { return m_scene.title; }
    [[nodiscard]] const QString& text() const { return m_scene.text; }
    [[nodiscard]] const QString& model() const { return m_scene.model; }

    static constexpr int fps = 24;
    static constexpr double height = 78;
    static constexpr double logo = 34;
    static constexpr double sidePadding = 16;
    static constexpr double spacing = 12;

    struct Scene {
        double cloudiness = 0;
        QString title;
        QString text;
        QString model;
        QList<StarPoint> stars;
    };
    // What a view keeps between frames: the nebula's buffers, and the texts, which stand still,
    // drawn once for the scene, size, device scale and direction they show.
    struct Cache {
        Nebula::Cache clouds;
        QImage texts;
        QString key;
    };

    // Draws the whole strip into `frame` at time t; `cache` may be null (everything drawn
    // afresh).
    static void paint(
        QPainter& painter, const QRectF& frame, const Scene& scene, double t, Cache* cache, bool rightToLeft);
    // The texts alone: the title and its line beside the logo, the model at the far side.
    static void paintTexts(QPainter& painter, const QRectF& frame, const Scene& scene, bool rightToLeft);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Scene m_scene;
    Cache m_cache;
};
