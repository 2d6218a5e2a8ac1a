#include "monitor/MonCard.h"

#include "design/components/IconTile.h"
#include "design/dress/Surface.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

QFont titleFont()
{
    return DS::font(13, DS::Weight::semibold);
}

QFont subFont()
{
    return DS::font(11);
}

QFont valueFont()
{
    return DS::mono(20, DS::Weight::semibold);
}

// The tile's text baseline is its symbol's: a little below the tile's middle.
double tileBaseline()
{
    return MonCard::tile / 2 + 0.42 * MonCard::tile * 0.35;
}

} // namespace

// The header row, drawn in one piece: it changes with every reading.
class MonCardHeader : public QWidget {
public:
    explicit MonCardHeader(MonCard* card)
        : QWidget(card)
        , m_card(card)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // It lies on the card's plain fill and paints that itself: a new reading repaints the
        // header alone, nothing behind the card.
        setAttribute(Qt::WA_OpaquePaintEvent);
        refit();
    }

    void refit() { setFixedHeight(int(std::ceil(layout().height))); }

    [[nodiscard]] MonCard::Header layout() const
    {
        return MonCard::header(width(), m_card->m_title, m_card->m_sub, m_card->m_value);
    }

    QSize sizeHint() const override
    {
        const double w = MonCard::tile + MonCard::headerSpacing + FitText::natural(m_card->m_title, titleFont())
            + (m_card->m_value ? 2 * MonCard::headerSpacing + FitText::natural(*m_card->m_value, valueFont()) : 0);
        return QSize(int(std::ceil(w)), int(std::ceil(layout().height)));
    }
    QSize minimumSizeHint() const override { return QSize(int(MonCard::tile), sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), DS::surface());
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = isRightToLeft();
        const double w = width();
        const auto x = [&](double left, double width) { return rtl ? w - left - width : left; };
        const MonCard::Header h = layout();
        IconTile::paint(p, QRectF(x(0, MonCard::tile), h.tileTop, MonCard::tile, MonCard::tile), m_card->m_symbol,
            m_card->m_tint, rtl);
        const double text = MonCard::tile + MonCard::headerSpacing;
        p.setPen(DS::text());
        FitText::draw(p, h.title, titleFont(), x(text, h.title.width), h.baseline);
        if (m_card->m_sub) {
            p.setPen(DS::muted());
            FitText::draw(p, h.sub, subFont(), x(text, h.sub.width), h.subBaseline);
        }
        if (m_card->m_value) {
            p.setPen(DS::text());
            FitText::draw(p, h.value, valueFont(), x(w - h.value.width, h.value.width), h.baseline);
        }
    }

private:
    MonCard* m_card;
};

MonCard::MonCard(const QString& title, const QString& symbol, const QColor& tint, const std::optional<QString>& value,
    const std::optional<QString>& sub, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_symbol(symbol)
    , m_tint(tint)
    , m_value(value)
    , m_sub(sub)
{
    // As wide as offered; as high as its content, or as the row it stands in when a card
    // beside it is taller: cards side by side end on one line.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(int(padding), int(padding), int(padding), int(padding));
    // Inside the padding the card is its plain fill: the body paints it itself, so a reading
    // that changes repaints only the body, never the window's background and the shadows
    // under the card.
    auto* body = new QWidget(this);
    body->setAutoFillBackground(true);
    QPalette fill = body->palette();
    fill.setColor(QPalette::Window, DS::surface());
    body->setPalette(fill);
    frame->addWidget(body);
    m_stack = new QVBoxLayout(body);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(int(spacing));
    m_header = new MonCardHeader(this);
    m_stack->addWidget(m_header);
    // The room a taller row gives goes below the content, which stays at the top.
    m_stack->addStretch(1);
    DS::surface(this);
}

MonCard::Header MonCard::header(
    double width, const QString& title, const std::optional<QString>& sub, const std::optional<QString>& value)
{
    const QFontMetricsF tm(titleFont());
    const QFontMetricsF sm(subFont());
    const QFontMetricsF vm(valueFont());
    Header h;
    // Tile, title block and spacer, and the value after another spacing when there is one.
    const double room = std::max(0.0, width - tile - (value ? 3 : 2) * headerSpacing);
    const double block = std::max(FitText::natural(title, titleFont()), sub ? FitText::natural(*sub, subFont()) : 0);
    if (value) {
        const double natural = FitText::natural(*value, valueFont());
        const double valueRoom = std::max(room - block, std::min(valueMinScale * natural, room / 2));
        h.value = FitText::fit(*value, valueFont(), valueRoom, valueMinScale);
    }
    const double blockRoom = std::max(0.0, room - h.value.width);
    h.title = FitText::fit(title, titleFont(), blockRoom);
    if (sub)
        h.sub = FitText::fit(*sub, subFont(), blockRoom);

    h.baseline = std::max({ tileBaseline(), tm.ascent(), value ? vm.ascent() : 0.0 });
    h.tileTop = h.baseline - tileBaseline();
    h.subBaseline = h.baseline + tm.descent() + 1 + sm.ascent();
    h.height = std::max({ h.tileTop + tile, sub ? h.subBaseline + sm.descent() : h.baseline + tm.descent(),
        value ? h.baseline + vm.descent() : 0.0 });
    return h;
}

MonCard::Header MonCard::header() const
{
    return static_cast<const MonCardHeader*>(m_header)->layout();
}

void MonCard::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    headerChanged(false);
}

void MonCard::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    headerChanged(false);
}

void MonCard::setValue(const std::optional<QString>& value)
{
    if (value == m_value)
        return;
    const bool presence = value.has_value() != m_value.has_value();
    m_value = value;
    headerChanged(presence);
}

void MonCard::setSub(const std::optional<QString>& sub)
{
    if (sub == m_sub)
        return;
    const bool presence = sub.has_value() != m_sub.has_value();
    m_sub = sub;
    headerChanged(presence);
}

void MonCard::headerChanged(bool height)
{
    if (height)
        static_cast<MonCardHeader*>(m_header)->refit();
    m_header->update();
}

void MonCard::add(QWidget* content)
{
    m_stack->insertWidget(m_stack->count() - 1, content);
}

void MonCard::add(QLayout* content)
{
    m_stack->insertLayout(m_stack->count() - 1, content);
}
