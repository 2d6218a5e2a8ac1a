#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

// Plain text that wraps within the width of its card, as many lines as it needs. It takes
// the height its width needs as its minimum instead of answering height-for-width: a
// scroll area that meets a height-for-width child may settle on too short a page and
// squeeze the cards below it. GUI thread.
class WrapLabel : public QLabel {
    Q_OBJECT

public:
    WrapLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent* event) override;
};
