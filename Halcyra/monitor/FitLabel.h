#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// One line of plain text that fits the width it is given (`FitText`): drawn smaller down to
// its least scale, then cut. It sits at the leading side unless told to trail. Used for the
// monitor's changing captions, which would make a label relayout on every snapshot. GUI
// thread.
class FitLabel : public QWidget {
    Q_OBJECT

public:
    FitLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(const QColor& color);
    void setMinScale(double scale);
    void setElide(Qt::TextElideMode mode);
    void setTrailing(bool trailing);
    [[nodiscard]] const QString& text() const { return m_text; }

    // The text as drawn at the present width.
    [[nodiscard]] QString shownText() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    double m_minScale = 1;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    bool m_trailing = false;
};
