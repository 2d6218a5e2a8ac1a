#include "screens/RowClick.h"

#include <QMouseEvent>

namespace RowClick {

bool take(QEvent* event, const QList<Button>& buttons)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    for (const Button& button : buttons) {
        if (!button.area.contains(mouse->position()))
            continue;
        if (type == QEvent::MouseButtonRelease && button.action)
            button.action();
        return true;
    }
    return false;
}

} // namespace RowClick
