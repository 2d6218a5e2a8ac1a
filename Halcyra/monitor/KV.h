#pragma once

#include "design/theme/DS.h"

#include <QString>
#include <QWidget>

// A key and its value on one row of a card: the key in 11-point muted text at the leading
// side, the value in 11-point monospaced text at the trailing side, at least 8 points
// apart. Both are plain text as given (addresses and network names come from outside). A
// value too long for the row is cut in the middle, so its start and end stay readable.
//
// The value can be copied whole, whatever the row shows: a click selects it, and the copy
// key or the context menu's Copy puts the whole value on the clipboard, without the
// direction isolates a right-to-left interface sets around joined figures. GUI thread.
class KV : public QWidget {
    Q_OBJECT

public:
    KV(const QString& k, const QString& v, const QColor& color = DS::text(), QWidget* parent = nullptr);

    void setValue(const QString& v);
    void setValue(const QString& v, const QColor& color);
    [[nodiscard]] const QString& key() const { return m_k; }
    [[nodiscard]] const QString& value() const { return m_v; }
    [[nodiscard]] const QColor& color() const { return m_color; }
    [[nodiscard]] bool selected() const { return m_selected; }

    // The value as the row shows it at its present width.
    [[nodiscard]] QString shownValue() const;

    // Puts the whole value on the clipboard, as plain text (Bidi::plain).
    void copy() const;

    // The colour of what the row stands on (a card's plain fill). Given, the row paints it
    // itself, so a new value repaints the row alone and nothing behind it; by default the
    // row is transparent.
    void setGround(const QColor& ground);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

    static constexpr double gap = 8;
    static constexpr double pad = 2;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Parts {
        double keyWidth;
        double valueRoom;
    };
    [[nodiscard]] Parts parts() const;
    void setSelected(bool selected);

    QString m_k;
    QString m_v;
    // Their natural widths, measured when they are set.
    double m_keyWidth = 0;
    double m_valueWidth = 0;
    QColor m_color;
    QColor m_ground;
    bool m_selected = false;
};
