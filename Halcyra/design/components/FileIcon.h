#pragma once

#include <QWidget>

// The desktop's icon of the file or folder at a path, stretched into a square of `size`
// points and drawn at the pixel ratio of the screen or image it is painted on. The file need
// not exist.
class FileIcon : public QWidget {
    Q_OBJECT

public:
    explicit FileIcon(const QString& path, double size = 18, QWidget* parent = nullptr);

    void setPath(const QString& path);

    // Draws the icon of the item at `path` stretched into `frame`; the icons of the last few
    // hundred items drawn are kept.
    static void paint(QPainter& painter, const QRectF& frame, const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    double m_size;
};
