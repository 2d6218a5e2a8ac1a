#pragma once

#include <QList>
#include <QRectF>

#include <functional>

class QEvent;

// How the delegates of the painted lists take the clicks of a row's own buttons (its box,
// its reveal button): a left press, release or double click inside one is taken, so that
// the view reports no click of the row for it; the button acts at the release. GUI thread.
namespace RowClick {

struct Button {
    QRectF area;
    std::function<void()> action; // none: the button is there but does nothing (disabled)
};

// Whether `event` (a delegate's editor event) was taken by one of `buttons`.
bool take(QEvent* event, const QList<Button>& buttons);

} // namespace RowClick
