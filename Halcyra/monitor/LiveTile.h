#pragma once

#include "design/components/StatTile.h"

// A stat tile on a card, given its texts again with every snapshot: it repaints only when
// they changed, and then paints the card's plain fill under itself, so nothing behind the
// card repaints with it. GUI thread.
class LiveTile : public StatTile {
    Q_OBJECT

public:
    explicit LiveTile(bool accent = false, QWidget* parent = nullptr);

    void setTexts(const QString& label, const QString& value);
    [[nodiscard]] const QString& label() const { return m_label; }
    [[nodiscard]] const QString& value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    QString m_value;
};
