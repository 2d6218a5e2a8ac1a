#pragma once

class QScrollArea;
class QWidget;

// The vertical scroll view a page's content sits in: no frame and no fill of its own, so
// the window's background shows through, scrolling only vertically, with its scroll bar
// shown while the content is taller than the room. The content takes the view's width.
namespace PageScroll {

[[nodiscard]] QScrollArea* make(QWidget* content, QWidget* parent);

} // namespace PageScroll
