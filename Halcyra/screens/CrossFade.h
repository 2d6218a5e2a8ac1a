#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The page switch's cross-fade: a picture of what the old page showed, laid over the new
// page and faded out with an ease-in-out over 0.25 s, then gone. Only the picture fades:
// the live pages never run under an effect. Clicks pass through to the new page.
class CrossFade : public QWidget {
    Q_OBJECT

public:
    // Lays `picture` over the whole of `host`, replacing a fade still running there.
    static CrossFade* start(QWidget* host, const QPixmap& picture);

    // The fade running over `host`, if any.
    [[nodiscard]] static CrossFade* over(const QWidget* host);

    [[nodiscard]] double opacity() const { return m_opacity; }

    static constexpr double duration = 0.25;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CrossFade(QWidget* host, const QPixmap& picture);

    QPixmap m_picture;
    double m_opacity = 1;
    QPointer<QVariantAnimation> m_animation;
};
