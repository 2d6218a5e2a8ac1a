/*
 * Finds the first button whose area holds the point; overlapping areas go to the earlier one, and
 * no hit gives -1.
 */
#include "screens/RowClick.h"

namespace RowClick {

int at(const QList<Button>& buttons, const QPointF& point)
{
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        if (buttons[i].area.contains(point))
            return int(i);
    }
    return -1;
}

} // namespace RowClick
