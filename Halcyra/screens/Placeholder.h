#pragma once

#include <QString>
#include <QWidget>

// Stands in for a view that is not there yet: its symbol and name, muted, in the middle of
// whatever room it is given. Transparent, so the window's background shows through.
class Placeholder : public QWidget {
    Q_OBJECT

public:
    Placeholder(const QString& symbol, const QString& name, QWidget* parent = nullptr);

    [[nodiscard]] QString name() const { return m_name; }

    static constexpr double symbolSize = 40;
    static constexpr double nameSize = 15;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_name;
};
