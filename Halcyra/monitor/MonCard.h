#pragma once

#include "design/theme/DS.h"
#include "monitor/FitText.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLayout;
class QVBoxLayout;

// The card that frames every block of readings on the monitor page: a header row (an icon
// tile in the tint, the title with an optional one-line caption under it, and an optional
// headline reading at the trailing end) over the card's content, 12 points apart, padded
// 16 points and dressed in the card look. The header's texts share one baseline with the
// tile. A headline too long for its room is drawn smaller, down to 60 % of its size, and
// only then cut; a caption is cut at its end. The card takes the full width offered, and the
// height of its row when a card beside it is taller (its content stays at the top).
//
// The texts are shown as given (callers translate them). GUI thread.
class MonCard : public QWidget {
    Q_OBJECT

public:
    MonCard(const QString& title, const QString& symbol, const QColor& tint = DS::primary(),
        const std::optional<QString>& value = {}, const std::optional<QString>& sub = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSymbol(const QString& symbol);
    void setValue(const std::optional<QString>& value);
    void setSub(const std::optional<QString>& sub);
    [[nodiscard]] const QString& title() const { return m_title; }
    [[nodiscard]] const QString& symbol() const { return m_symbol; }
    [[nodiscard]] const std::optional<QString>& value() const { return m_value; }
    [[nodiscard]] const std::optional<QString>& sub() const { return m_sub; }

    // Content below the header, in order.
    void add(QWidget* content);
    void add(QLayout* content);

    // Where each header text goes at a header width: what is drawn and its size.
    struct Header {
        FitText::Fitted title;
        FitText::Fitted sub;
        FitText::Fitted value;
        double baseline = 0; // of the title and the value, from the header's top
        double tileTop = 0;
        double subBaseline = 0;
        double height = 0;
    };
    [[nodiscard]] static Header header(
        double width, const QString& title, const std::optional<QString>& sub, const std::optional<QString>& value);

    // The header as the card draws it at its present width.
    [[nodiscard]] Header header() const;

    static constexpr double tile = 28;
    static constexpr double spacing = 12;
    static constexpr double padding = 16;
    static constexpr double headerSpacing = 10;
    static constexpr double valueMinScale = 0.6;

private:
    friend class MonCardHeader;
    void headerChanged(bool height);

    QString m_title;
    QString m_symbol;
    QColor m_tint;
    std::optional<QString> m_value;
    std::optional<QString> m_sub;
    QWidget* m_header;
    QVBoxLayout* m_stack;
};
