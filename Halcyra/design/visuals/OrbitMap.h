#pragma once

#include "design/motion/AnimatedWidget.h"
#include "design/visuals/OrbitPaint.h"

#include <functional>

// The disk-space map: the folder being browsed as a small solar system, its total and name
// on the sun and its twelve largest children as planets on three orbits, drawn up to 30
// times a second. The pointer highlights a planet; a click on a planet or on the middle is
// reported to the owner, who decides what it means (tick a child, open a subfolder, go
// up). The widget keeps only the pointer's planet and the moment it was set up, from which
// its clock counts; layout and hit testing are OrbitGeometry's and the drawing OrbitPaint's.
// The map does not mirror in right-to-left layouts. Main thread.
class OrbitMap : public AnimatedWidget {
    Q_OBJECT

public:
    using TapHandler = std::function<void(const SizeEntry&)>;
    using CenterHandler = std::function<void()>;

    OrbitMap(QList<SizeEntry> entries, QSet<QString> selected, QString centerName, qint64 total, TapHandler onTap,
        CenterHandler onCenterTap, QWidget* parent = nullptr);

    // A new folder or new measurements: the planets follow at once and the clock runs on.
    void setEntries(QList<SizeEntry> entries);
    void setSelected(QSet<QString> selected);
    void setCenter(QString name, qint64 total);

    [[nodiscard]] const OrbitPaint::Scene& scene() const { return m_scene; }
    [[nodiscard]] const std::optional<QString>& hover() const { return m_scene.hover; }
    // Seconds since the map was set up, by its clock.
    [[nodiscard]] double elapsed() const;

    // The entry of the planet under a point of the view now, if any.
    [[nodiscard]] std::optional<SizeEntry> hit(QPointF point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    [[nodiscard]] OrbitGeometry::Layout layoutNow() const;
    void setHover(std::optional<QString> hover);

    OrbitPaint::Scene m_scene;
    TapHandler m_onTap;
    CenterHandler m_onCenterTap;
    double m_start;
    bool m_pressed = false;
};
