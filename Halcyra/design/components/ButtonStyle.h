#pragma once

#include "design/theme/DS.h"

#include <QColor>
#include <QFont>

// The two capsule styles of the app's action buttons: the filled accent style for the main
// action and the outline style for secondary ones, each in a normal and a compact size.
struct ButtonStyle {
    enum class Kind { zelvo, ghost };
    Kind kind = Kind::zelvo;
    bool compact = false;

    static const ButtonStyle zelvo;
    static const ButtonStyle zelvoSmall;
    static const ButtonStyle ghost;
    static const ButtonStyle ghostSmall;

    [[nodiscard]] QFont font() const;
    [[nodiscard]] QColor label() const;
    [[nodiscard]] double hPadding() const;
    [[nodiscard]] double vPadding() const;
    // The capsule's fill at a pressed amount from 0 (at rest) to 1 (pressed).
    [[nodiscard]] QColor fill(double pressed) const;
    // The outline, for the outline style; a transparent colour for the filled one.
    [[nodiscard]] QColor stroke() const;
    // The shadow's colour at a pressed amount; transparent for the outline style.
    [[nodiscard]] QColor shadow(double pressed) const;
    [[nodiscard]] static double scale(double pressed);
    // Seconds the pressed state takes to change; 0 changes it at once.
    [[nodiscard]] double pressDuration() const;

    static constexpr double shadowBlur = 14;
    static constexpr double shadowDrop = 4;

    bool operator==(const ButtonStyle&) const = default;
};

[[nodiscard]] ButtonStyle ZelvoButtonStyle(bool compact = false);
[[nodiscard]] ButtonStyle GhostButtonStyle(bool compact = false);
