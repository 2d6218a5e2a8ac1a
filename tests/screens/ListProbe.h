#pragma once

#include "design/dress/Appear.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>

#include <functional>

// What the tests of the painted lists look at: the region a view's rows were last painted in,
// and clicks at a point of a row.
class PaintProbe : public QObject {
public:
    explicit PaintProbe(QAbstractItemView* view)
        : m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }

    // Paints what is pending, a delayed layout of the view's rows included, and forgets it:
    // the next look starts from nothing.
    void settle()
    {
        // A view lays its rows out from a timer of no delay, then paints at the next turn, and
        // a busy machine may take several turns to get there: settled is a few quiet turns.
        for (int pass = 0, quiet = 0; pass < 200 && quiet < 5; ++pass) {
            const int before = m_paints;
            QCoreApplication::processEvents();
            quiet = m_paints == before ? quiet + 1 : 0;
        }
        m_painted = QRegion();
        m_paints = 0;
    }

    // Paints what is pending; the region painted since the last settle().
    QRegion painted()
    {
        QCoreApplication::processEvents();
        return m_painted;
    }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view->viewport() && event->type() == QEvent::Paint) {
            m_painted += static_cast<QPaintEvent*>(event)->region();
            ++m_paints;
        }
        return false;
    }

private:
    QAbstractItemView* m_view;
    QRegion m_painted;
    int m_paints = 0;
};

namespace ListProbe {

// Plays out every entrance of `page`, as a person sees the page once it has settled. A look at
// what a change repaints starts from a page at rest: while an entrance runs, the page is drawn
// through its effect, which repaints more than what changed, and its end repaints it all.
inline void playEntrancesOut(const QWidget& page)
{
    for (Appear* appear : page.findChildren<Appear*>())
        appear->setProgress(1);
}

// A left click at `point` of a view's viewport.
inline void click(QAbstractItemView* view, QPoint point)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
}

// A left double click at `point` of a view's viewport, as a widget receives one from the
// window system: a press and a release, then a double click in place of the second press, and
// its release. `between` runs after the first release, as what the program does meanwhile.
inline void doubleClick(QAbstractItemView* view, QPoint point, const std::function<void()>& between = {})
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    if (between)
        between();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, point);
}

// The middle of `row`'s rectangle.
inline QPoint rowPoint(QAbstractItemView* view, int row)
{
    return view->visualRect(view->model()->index(row, 0)).center();
}

// A point inside segment `index` of a segmented picker.
template <typename Picker> QPoint segmentPoint(const Picker* picker, int index)
{
    for (int x = 0; x < picker->width(); ++x) {
        const QPoint point(x, picker->height() / 2);
        if (picker->segmentAt(point) == index)
            return point + QPoint(4, 0);
    }
    return {};
}

} // namespace ListProbe
