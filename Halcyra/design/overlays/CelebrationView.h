#pragma once

#include "design/motion/AnimatedWidget.h"

#include <functional>

class AppBackground;
class Nebula;
class AppearEffect;
class QRandomGenerator;
class RollingNumber;
class Starfield;

// The full-window summary after a cleaning: a check-mark emblem, a two-line title, the
// amount freed (or moved to the Trash) rolling up from zero, a hint to empty the Trash when
// something went there, and a button that closes it, over the app background, a nebula that
// clears away and a brighter star field. When it first comes on screen the column springs
// into place, the amount rolls up and the nebula thins out, all timed from that moment by
// the animation clock. The owner shows it while the store holds a celebration and removes
// it when `dismiss` is called. Main thread.
class CelebrationView : public AnimatedWidget {
    Q_OBJECT

public:
    CelebrationView(qint64 freed, qint64 trashed, std::function<void()> dismiss, QWidget* parent = nullptr);
    // Stars taken from `random` (seeded screenshots and tests).
    CelebrationView(QRandomGenerator& random, qint64 freed, qint64 trashed, std::function<void()> dismiss,
        QWidget* parent = nullptr);

    // Where the entrance stands `elapsed` seconds after it began: the spring's progress of
    // the column and emblem (0 before, may pass 1 briefly) and the nebula's density.
    struct Stage {
        double show = 0;
        double fog = 1;
    };
    [[nodiscard]] static Stage stage(double elapsed);
    // The emblem's scale and the column's opacity (the column sits 16 points low at 0 and
    // rises into place with it).
    [[nodiscard]] static double emblemScale(double show);
    [[nodiscard]] static double columnOpacity(double show);

    // The amount the line ends at, and its two texts (for the amount and the hint, none
    // when nothing went to the Trash).
    [[nodiscard]] static qint64 target(qint64 freed, qint64 trashed);
    [[nodiscard]] static QString amountText(qint64 freed, double shown);
    [[nodiscard]] static QString hintText(qint64 freed, qint64 trashed);

    // Plays the entrance as if it had begun `seconds` ago (screenshots, tests).
    void setElapsed(double seconds);
    [[nodiscard]] double elapsed() const;

    [[nodiscard]] RollingNumber* amount() const { return m_amount; }
    [[nodiscard]] Nebula* nebula() const { return m_nebula; }
    [[nodiscard]] QWidget* column() const { return m_column; }

    // The emblem at its full size: a blurred accent glow, an accent disc and a check mark.
    static void paintEmblem(QPainter& painter, QPointF center, double scale);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void frame() override;

private:
    void build(QRandomGenerator* random);
    void begin(double at);
    void apply();
    void place();

    qint64 m_freed;
    qint64 m_trashed;
    std::function<void()> m_dismiss;
    AppBackground* m_background = nullptr;
    Nebula* m_nebula = nullptr;
    Starfield* m_stars = nullptr;
    QWidget* m_column = nullptr;
    AppearEffect* m_fade = nullptr;
    RollingNumber* m_amount = nullptr;
    double m_begin = 0;
    bool m_begun = false;
    Stage m_stage;
};
