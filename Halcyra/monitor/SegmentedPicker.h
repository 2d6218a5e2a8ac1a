#pragma once

#include <QStringList>
#include <QWidget>

// A segmented choice between a few options, as the platform draws one on a dark window: a
// faint rounded track with the chosen segment raised on it. Clicking a segment chooses it;
// the arrow keys move the choice while it has focus. Segments run from the leading side.
// The caller sets its width. GUI thread.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    SegmentedPicker(const QStringList& options, int index, QWidget* parent = nullptr);

    [[nodiscard]] int index() const { return m_index; }
    // Shows `index` as chosen without announcing it.
    void setIndex(int index);
    [[nodiscard]] const QStringList& options() const { return m_options; }

    // The segment under a point, or -1.
    [[nodiscard]] int segmentAt(const QPoint& point) const;

    [[nodiscard]] QSize sizeHint() const override;

    static constexpr int thickness = 24;

signals:
    // The user chose a segment other than the one shown.
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int index);
    [[nodiscard]] QRectF segment(int index) const;

    QStringList m_options;
    int m_index;
};
