#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// A cross-fade from a picture: what a room showed before a change, laid over what it shows
// after and faded out with an ease-in-out, then gone (the page switch, the overlays coming
// and going). Only the picture fades: the live views never run under an effect. Clicks pass
// through to what lies under it.
class CrossFade : public QWidget {
    Q_OBJECT

public:
    // Lays `picture` over the whole of `host`, replacing a fade still running there, and fades
    // it out over `seconds`.
    static CrossFade* start(QWidget* host, const QPixmap& picture, double seconds = duration);

    // The fade running over `host`, if any.
    [[nodiscard]] static CrossFade* over(const QWidget* host);

    [[nodiscard]] double opacity() const { return m_opacity; }

    // The page switch's and the busy overlay's.
    static constexpr double duration = 0.25;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CrossFade(QWidget* host, const QPixmap& picture, double seconds);

    QPixmap m_picture;
    double m_opacity = 1;
    QPointer<QVariantAnimation> m_animation;
};
