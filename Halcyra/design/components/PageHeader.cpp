/*
 * Builds the page header from layouts. A column holding the eyebrow, two title labels and an
 * optional wrapping subline sits bottom-aligned at the leading end of a row, and a stretch pushes
 * the optional trailing widget to the far end. Both title lines are 34-point bold with −0.8
 * tracking chosen for each line's own text.
 */
#include "design/components/PageHeader.h"

#include "design/components/Eyebrow.h"
#include "design/components/Labels.h"
#include "design/dress/Appear.h"
#include "design/theme/DS.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The explanatory line: as wide as its text up to the limit, then wrapped onto as many
// lines as it needs, never cut.
class SubLine : public QLabel {
public:
    SubLine(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setMaximumWidth(PageHeader::subWidth);
        // Minimum vertically: the line may grow but never get shorter than its hint, so wrapped
        // lines are not cut.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

    QSize sizeHint() const override
    {
        // Natural width capped at subWidth, plus a pixel, so text that fits stays on one line:
        // 300.4 points becomes 302. The height then comes from heightForWidth at that width, so
        // longer text wraps onto as many lines as it needs.
        const double natural = QFontMetricsF(font()).horizontalAdvance(text());
        const int w = int(std::ceil(std::min<double>(natural, PageHeader::subWidth))) + 1;
        return QSize(w, heightForWidth(w));
    }
};

} // namespace

PageHeader::PageHeader(const QString& eyebrow, const QString& l1, const QString& l2, const std::optional<QString>& sub,
    QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_trailing(trailing)
{
    m_block = new QWidget(this);
    auto* column = new QVBoxLayout(m_block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new Eyebrow(eyebrow, DS::primary(), m_block));

    const QFont titleFont = DS::font(34, DS::Weight::bold);
    // An inner layout without spacing stacks the two title lines tightly within the column's
    // 10-point gaps.
    auto* title = new QVBoxLayout;
    title->setSpacing(0);
    title->addWidget(Labels::make(l1, DS::tracked(titleFont, -0.8, l1), DS::text(), m_block));
    title->addWidget(Labels::make(l2, DS::tracked(titleFont, -0.8, l2), DS::primary(), m_block));
    column->addLayout(title);

    if (sub) {
        m_sub = new SubLine(*sub, m_block);
        m_sub->setFont(DS::font(14));
        Labels::setColor(m_sub, DS::muted());
        column->addWidget(m_sub);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(32, 34, 32, 18);
    row->setSpacing(20);
    row->addWidget(m_block, 0, Qt::AlignBottom);
    row->addStretch(1);
    if (m_trailing)
        row->addWidget(m_trailing, 0, Qt::AlignBottom);

    DS::appear(this, 0);
}
