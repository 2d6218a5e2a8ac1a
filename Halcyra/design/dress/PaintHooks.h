#pragma once

#include <QObject>
#include <QRegion>

#include <functional>
#include <vector>

class QPainter;
class QWidget;

// Extra painting around a widget's own: hooks run before it (a card's fill) or after it and
// before its children (the shadows its descendants cast, a card's border). One object per
// widget runs them all, so dressings from different places keep a fixed order.
class PaintHooks : public QObject {
    Q_OBJECT

public:
    using Hook = std::function<void(QPainter&)>;

    // The widget's hooks; made on first use when `create`.
    static PaintHooks* of(QWidget* widget, bool create = true);

    // Stages run in increasing order; negative ones before the widget's own painting.
    void add(const QObject* owner, int stage, Hook hook);
    void remove(const QObject* owner);

    // The region of the widget the paint event being handled repaints, for hooks that lay
    // only what it asks for.
    [[nodiscard]] const QRegion& region() const { return m_region; }

    static constexpr int fill = -10;
    static constexpr int shadows = 10;
    static constexpr int border = 20;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PaintHooks(QWidget* widget);

    struct Entry {
        const QObject* owner;
        int stage;
        Hook hook;
    };
    QWidget* m_widget;
    std::vector<Entry> m_hooks;
    QRegion m_region;
};
