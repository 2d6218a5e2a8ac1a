#pragma once

#include "design/theme/DS.h"

#include <QLabel>

// A small spaced-out capital label: the text in upper case, 11 points semibold, 2.2 points
// of tracking.
class Eyebrow : public QLabel {
    Q_OBJECT

public:
    explicit Eyebrow(const QString& text, const QColor& color = DS::primary(), QWidget* parent = nullptr);

    // Upper case by the language-independent Unicode mapping, the same in every language.
    [[nodiscard]] static QString capitals(const QString& text);
};
