#pragma once

#include <QWidget>

// A labelled figure: the label (11 points, muted) over the value (monospaced 15 points
// semibold, accent or text colour) on a dark rounded panel; it takes the full width
// offered and truncates texts that do not fit.
class StatTile : public QWidget {
    Q_OBJECT

public:
    StatTile(const QString& label, const QString& value, bool accent = false, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setLabel(const QString& label);
    void setAccent(bool accent);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_value;
    bool m_accent;
};
