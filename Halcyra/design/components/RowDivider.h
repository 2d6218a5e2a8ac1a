#pragma once

#include <QWidget>

// A 1-point hairline in DS::border, as wide as offered.
class RowDivider : public QWidget {
    Q_OBJECT

public:
    explicit RowDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
