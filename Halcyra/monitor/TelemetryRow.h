#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// One line of the menu-bar panel's list of readings: a symbol, a title over a one-line detail
// cut at its end, and a view of its own at the trailing end (a sparkline, a value, a button),
// or nothing there. Titles and details are drawn as plain text, whatever they hold. GUI thread.
class TelemetryRow : public QWidget {
    Q_OBJECT

public:
    TelemetryRow(const QString& symbol, const QString& title, const QString& detail, QWidget* trailing = nullptr,
        QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setTitle(const QString& title);
    void setDetail(const QString& detail);
    // The view at the trailing end, made the row's child; nothing leaves the end blank.
    void setTrailing(QWidget* trailing);

    [[nodiscard]] const QString& symbol() const { return m_symbol; }
    [[nodiscard]] const QString& title() const { return m_title; }
    [[nodiscard]] const QString& detail() const { return m_detail; }
    [[nodiscard]] QWidget* trailing() const { return m_trailing; }
    // The detail as drawn at the present width.
    [[nodiscard]] QString shownDetail() const;

    static constexpr double padding = 7;
    static constexpr double spacing = 10;
    static constexpr double iconWidth = 18;
    static constexpr double minSpacer = 6;

    // The width left to the title and the detail in a row `width` wide whose trailing view is
    // `trailing` wide (0 for none).
    [[nodiscard]] static double textWidth(double width, double trailing);
    // Draws the symbol, title and detail into `frame`, leaving `trailing` points at its end.
    static void paint(QPainter& painter, const QRectF& frame, const QString& symbol, const QString& title,
        const QString& detail, double trailing, bool rightToLeft);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeTrailing();
    [[nodiscard]] double trailingWidth() const;

    QString m_symbol;
    QString m_title;
    QString m_detail;
    QPointer<QWidget> m_trailing;
};
