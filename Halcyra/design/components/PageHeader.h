#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class Eyebrow;

// The header every page opens with: an eyebrow, a two-line title whose second line is in
// the accent colour, an optional explanatory line that wraps within 520 points, and
// optional controls at the trailing end, bottom-aligned with the title block. It plays the
// entrance when it comes on screen.
class PageHeader : public QWidget {
    Q_OBJECT

public:
    PageHeader(const QString& eyebrow, const QString& l1, const QString& l2, const std::optional<QString>& sub = {},
        QWidget* trailing = nullptr, QWidget* parent = nullptr);

    [[nodiscard]] QLabel* subLabel() const { return m_sub; }
    [[nodiscard]] QWidget* trailing() const { return m_trailing; }
    [[nodiscard]] QWidget* titleBlock() const { return m_block; }

    static constexpr int subWidth = 520;

private:
    QWidget* m_block = nullptr;
    QLabel* m_sub = nullptr;
    QWidget* m_trailing = nullptr;
};
