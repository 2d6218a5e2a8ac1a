#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class StyledButton;

// The bar at the foot of a cleanup page: the selection's caption (upper case) and value at
// the leading side, then an outline button for a secondary action when both its title and
// action are given, and the main button, which while `disabled` ignores presses and shows
// at 40 % opacity.
class ActionBar : public QWidget {
    Q_OBJECT

public:
    ActionBar(const QString& caption, const QString& value, const std::optional<QString>& secondaryTitle,
        std::function<void()> secondary, const QString& title, bool disabled, std::function<void()> action,
        QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    // The caption as shown (in capitals) and the value.
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QString value() const;
    void setValue(const QString& value);
    void setTitle(const QString& title);
    void setDisabled(bool disabled);
    [[nodiscard]] bool disabled() const { return m_disabled; }

    [[nodiscard]] StyledButton* mainButton() const { return m_main; }
    // Null when the bar has no secondary action.
    [[nodiscard]] StyledButton* secondaryButton() const { return m_secondary; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_caption;
    QLabel* m_value;
    StyledButton* m_secondary = nullptr;
    StyledButton* m_main;
    bool m_disabled = false;
};
