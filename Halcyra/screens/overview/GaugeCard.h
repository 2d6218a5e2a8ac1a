#pragma once

#include <QString>
#include <QWidget>

class ElidedLabel;
class FitLabel;
class QLabel;

// A live figure of the overview page: an icon tile and a title, the big value (shrinking to
// 70 % of its size before it would be cut), a line under it and a small visual 44 points
// high, on the card look. The page updates the texts in place on every poll; the visual is
// the page's to update. Main thread.
class GaugeCard : public QWidget {
    Q_OBJECT

public:
    // `viz` is built once, here, by calling `makeViz` with the card as its parent.
    template <typename MakeViz>
    GaugeCard(const QString& title, const QString& symbol, const QString& value, const QString& sub, MakeViz makeViz,
        QWidget* parent = nullptr)
        : QWidget(parent)
    {
        build(title, symbol, value, sub);
        place(makeViz(this));
    }

    void setValue(const QString& value);
    void setSub(const QString& sub);
    [[nodiscard]] QString value() const;
    [[nodiscard]] QString sub() const;
    [[nodiscard]] QWidget* viz() const { return m_viz; }

    static constexpr int vizHeight = 44;
    static constexpr double valueSize = 24;
    static constexpr double smallestScale = 0.7;

private:
    void build(const QString& title, const QString& symbol, const QString& value, const QString& sub);
    void place(QWidget* viz);

    FitLabel* m_value = nullptr;
    ElidedLabel* m_sub = nullptr;
    QWidget* m_viz = nullptr;
};
