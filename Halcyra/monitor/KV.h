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
    QColor m_color;
    bool m_selected = false;
};
