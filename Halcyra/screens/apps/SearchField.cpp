/*
 * Builds the search row from a small painted magnifying glass and a frameless line edit laid out
 * side by side, and paints the rounded plate behind them itself; every change of the edit's text
 * is re-emitted as the field's own textChanged signal.
 */
#include "screens/apps/SearchField.h"

#include "design/theme/Color.h"
#include "design/theme/DS.h"
#include "design/theme/Shapes.h"
#include "design/theme/Symbols.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace {

constexpr double glassSize = 12;

// The magnifying glass, in the secondary text colour.
class Glass : public QWidget {
public:
    explicit Glass(QWidget* parent)
        : QWidget(parent)
    {
        // Sized to the symbol's box at 12 points, rounded up to whole pixels, so the glass is
        // never clipped.
        const int side = int(std::ceil(Symbols::box(glassSize)));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Symbols::paint(p, QRectF(rect()).center(), Symbols::name("magnifyingglass"), glassSize, DS::Weight::regular,
            DS::muted(), isRightToLeft());
    }
};

} // namespace

SearchField::SearchField(const QString& placeholder, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(8);
    row->addWidget(new Glass(this), 0, Qt::AlignVCenter);
    m_edit = new QLineEdit(this);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(placeholder);
    m_edit->setFont(DS::font(13));
    QPalette look = m_edit->palette();
    // A transparent base lets the painted plate show through the edit instead of the edit's own
    // background.
    look.setColor(QPalette::Base, Qt::transparent);
    look.setColor(QPalette::Text, DS::text());
    look.setColor(QPalette::PlaceholderText, DS::muted());
    m_edit->setPalette(look);
    // Hides the macOS focus ring around the edit, leaving the plate's hairline as the only
    // outline.
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(m_edit, &QLineEdit::textChanged, this, &SearchField::textChanged);
    row->addWidget(m_edit, 1, Qt::AlignVCenter);
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the one-point stroke crisp and wholly inside the widget.
    const QPainterPath plate = Shapes::continuousRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius);
    p.fillPath(plate, Color::withOpacity(DS::bg(), 0.6));
    p.strokePath(plate, QPen(DS::border(), 1));
}
