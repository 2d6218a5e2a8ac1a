#pragma once

#include "design/components/StatTile.h"

// A stat tile given its texts again with every snapshot: it repaints only when they changed.
// GUI thread.
class LiveTile : public StatTile {
    Q_OBJECT

public:
    explicit LiveTile(bool accent = false, QWidget* parent = nullptr);

    void setTexts(const QString& label, const QString& value);
    [[nodiscard]] const QString& label() const { return m_label; }
    [[nodiscard]] const QString& value() const { return m_value; }

private:
    QString m_label;
    QString m_value;
};
