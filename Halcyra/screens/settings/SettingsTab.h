#pragma once

#include <QAbstractButton>
#include <QString>

// A tab of the settings window's bar: its symbol over its name; the chosen tab in the accent
// colour on a raised rounded square. Checkable: the window keeps one of its tabs checked.
// Drawn whole by `paint`. Main thread.
class SettingsTab : public QAbstractButton {
    Q_OBJECT

public:
    SettingsTab(const QString& symbol, const QString& title, QWidget* parent = nullptr);

    [[nodiscard]] const QString& symbol() const { return m_symbol; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static void paint(QPainter& painter, const QRectF& frame, const QString& symbol, const QString& title, bool chosen,
        bool rightToLeft);

    static constexpr double symbolSize = 18;
    static constexpr double height = 50;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
};
