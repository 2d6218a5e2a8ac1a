#pragma once

#include <QWidget>

class QLineEdit;

// The uninstaller's search row: a magnifying glass and a plain text field with its
// placeholder, on a rounded plate of the window's background with a hairline outline. The
// text is handed on as typed. Main thread.
class SearchField : public QWidget {
    Q_OBJECT

public:
    SearchField(const QString& placeholder, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* edit() const { return m_edit; }

    static constexpr int padding = 10;
    static constexpr double radius = 10;

signals:
    void textChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_edit;
};
