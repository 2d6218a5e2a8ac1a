#pragma once

#include "design/theme/DS.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

// A plain button that is only a system symbol: no capsule, no frame, its tooltip saying what it
// does. Dimmed while disabled. GUI thread.
class SymbolButton : public QAbstractButton {
    Q_OBJECT

public:
    SymbolButton(const QString& symbol, double size, DS::Weight weight, const QColor& color, QWidget* parent = nullptr);

    [[nodiscard]] const QString& symbol() const { return m_symbol; }

    [[nodiscard]] QSize sizeHint() const override;

    // Draws the symbol centred in `frame`.
    static void paint(QPainter& painter, const QRectF& frame, const QString& symbol, double size, DS::Weight weight,
        const QColor& color, bool rightToLeft);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_size;
    DS::Weight m_weight;
    QColor m_color;
};
