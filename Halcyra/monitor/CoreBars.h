#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The cores card's content: one column per core, side by side across the width, each a bar
// rising in its area by the core's load and a letter under it, "E" for the efficiency cores
// (the first `efficiency` columns, in the memory colour) and "P" for the others (processor
// colour). An idle core still shows a 2-point bar. New loads animate in (ease-out, 0.4 s);
// the first ones show at once.
// GUI thread.
class CoreBars : public QWidget {
    Q_OBJECT

public:
    explicit CoreBars(QWidget* parent = nullptr);

    void setCores(const QList<double>& loads, int efficiency);
    [[nodiscard]] const QList<double>& cores() const { return m_target; }
    [[nodiscard]] int efficiency() const { return m_efficiency; }

    // The height of a bar for a load.
    [[nodiscard]] static double barHeight(double load);

    [[nodiscard]] QSize sizeHint() const override;

    static constexpr double area = 54;
    static constexpr double spacing = 4;
    static constexpr double labelGap = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<double> m_from;
    QList<double> m_target;
    QList<double> m_shown;
    int m_efficiency = 0;
    QPointer<QVariantAnimation> m_animation;
};
