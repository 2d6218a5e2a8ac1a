#pragma once

#include <QAbstractButton>

class QPainter;

// A small plain button that shows an item selected in the file manager; its tooltip is
// the translated "show in Finder".
class RevealButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit RevealButton(const QString& path, QWidget* parent = nullptr);

    void setPath(const QString& path);
    [[nodiscard]] const QString& path() const { return m_path; }

    [[nodiscard]] QSize sizeHint() const override;

    // The side of the square the button takes.
    [[nodiscard]] static double side();
    // Draws the button's symbol centred in `frame`, for lists that paint their rows.
    static void paint(QPainter& painter, const QRectF& frame, bool rightToLeft);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
};
