#pragma once

#include "design/paint/FrameLayer.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

// A plain-text label that keeps to its lines: at most `maxLines` lines, wrapped at word
// boundaries, the last one ending in "…" when the text goes on. A one-line label is
// shortened where `mode` says (the middle keeps both ends of a file name), and reads line
// breaks and other control characters in the text as spaces. It takes whatever width it is
// offered and sits at the layout's leading edge; each line reads in its paragraph direction
// (Bidi::paragraph). Main thread.
class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& color, int maxLines = 1,
        Qt::TextElideMode mode = Qt::ElideRight, QWidget* parent = nullptr);

    void setText(const QString& text);
    void setColor(const QColor& color);
    // A font that depends on the text (tracking that joined scripts must not get).
    void setTextFont(const QFont& font);
    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] const QColor& color() const { return m_color; }

    // The lines shown within `width`.
    [[nodiscard]] QStringList shownLines() const { return lines(m_text, m_font, width(), m_maxLines, m_mode); }

    // The lines of `text` within `width` points.
    [[nodiscard]] static QStringList lines(
        const QString& text, const QFont& font, double width, int maxLines, Qt::TextElideMode mode);
    // The text as one line: control characters (line breaks among them) become spaces.
    [[nodiscard]] static QString oneLine(const QString& text);
    // Draws one line in `frame`, at the layout's leading edge, centred vertically, in the
    // painter's font and pen; for lists that paint their rows.
    static void drawLine(QPainter& painter, const QRectF& frame, const QString& line, bool rightToLeft);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return m_maxLines > 1; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_maxLines;
    Qt::TextElideMode m_mode;
    FrameLayer m_layer;
};
