/*
 * Builds the disk-space page's navigation row and rebuilds its breadcrumb buttons when the folder
 * changes. showFolder refreshes the back button on every call. It replaces the crumbs only for a
 * new folder or when none exist, deleting the old crumbs and separators first. Each CrumbButton
 * carries its own folder path, which crumbClicked reports. showTotals only rewrites the two labels
 * and shows or hides the spinner. CrumbButton measures and paints its name in the same font and
 * cuts it in the middle when squeezed.
 */
#include "screens/space/SpaceNav.h"

#include "core/Fmt.h"
#include "core/L.h"
#include "design/components/ElidedLabel.h"
#include "design/components/Labels.h"
#include "design/components/Spinner.h"
#include "design/components/StyledButton.h"
#include "design/theme/DS.h"
#include "design/theme/Symbols.h"
#include "screens/space/SpacePaths.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

// The narrowest a long crumb may be squeezed to by the layout.
constexpr double crumbLeast = 28;

QFont crumbFont(bool current)
{
    return DS::font(12, current ? DS::Weight::semibold : DS::Weight::regular);
}

} // namespace

CrumbButton::CrumbButton(const QString& folder, bool current, QWidget* parent)
    : QAbstractButton(parent)
    , m_folder(folder)
    , m_name(ElidedLabel::oneLine(SpacePaths::crumbName(folder)))
    , m_current(current)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The tooltip shows the full path, since the painted name may be cut short.
    setToolTip(m_folder);
    // Preferred horizontally, so the layout can shrink a crumb from sizeHint down to
    // minimumSizeHint when the row is short of room.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize CrumbButton::sizeHint() const
{
    const QFontMetricsF metrics(crumbFont(m_current));
    return { int(std::ceil(metrics.horizontalAdvance(m_name))), int(std::ceil(metrics.height())) };
}

QSize CrumbButton::minimumSizeHint() const
{
    // A short name keeps its own width and a long one may shrink to crumbLeast. A 20 px name stays
    // 20; a 200 px name may go down to 28.
    return { std::min(sizeHint().width(), int(crumbLeast)), sizeHint().height() };
}

void CrumbButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFont font = crumbFont(m_current);
    p.setFont(font);
    p.setPen(m_current ? DS::text() : DS::muted());
    // The name is fitted to the width the layout actually gave, not to sizeHint.
    const QString line = ElidedLabel::lines(m_name, font, width(), 1, Qt::ElideMiddle).value(0);
    ElidedLabel::drawLine(p, QRectF(rect()), line, isRightToLeft());
}

SpaceNav::SpaceNav(QWidget* parent)
    : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(32, 0, 32, 12);
    m_row->setSpacing(8);
    m_back = new StyledButton(QString(), ButtonStyle::ghostSmall, this);
    m_back->setSymbol(Symbols::name("chevron.backward"), 11, DS::Weight::semibold);
    connect(m_back, &QAbstractButton::clicked, this, &SpaceNav::backClicked);
    m_row->addWidget(m_back, 0, Qt::AlignVCenter);
    m_trail = new QWidget(this);
    m_trailLayout = new QHBoxLayout(m_trail);
    m_trailLayout->setContentsMargins(0, 0, 0, 0);
    m_trailLayout->setSpacing(8);
    m_row->addWidget(m_trail, 0, Qt::AlignVCenter);
    // The stretch pushes the total, the count and the spinner to the trailing end.
    m_row->addStretch(1);
    m_total = Labels::make(QString(), DS::mono(12, DS::Weight::semibold), DS::text(), this);
    m_row->addWidget(m_total, 0, Qt::AlignVCenter);
    m_count = Labels::make(QString(), DS::font(12), DS::muted(), this);
    m_row->addWidget(m_count, 0, Qt::AlignVCenter);
    m_spinner = new Spinner(16, this);
    // Hidden until showTotals reports that sizes are still loading.
    m_spinner->hide();
    m_row->addWidget(m_spinner, 0, Qt::AlignVCenter);
}

void SpaceNav::showFolder(const QString& current, bool canGoBack)
{
    m_back->setEnabled(canGoBack);
    // Without a way back, the button is both disabled and drawn at backOpacity.
    m_back->setOpacity(canGoBack ? 1 : backOpacity);
    // The same folder with crumbs already built keeps them. An empty crumb list, as at "/", goes
    // through the rebuild each time.
    if (current == m_current && !m_crumbs.isEmpty())
        return;
    m_current = current;
    // takeAt(0) is repeated until the layout is empty. Both the item and its widget are deleted,
    // separator labels included.
    while (QLayoutItem* item = m_trailLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_crumbs.clear();
    const QStringList folders = SpacePaths::crumbs(current);
    for (qsizetype i = 0; i < folders.size(); ++i) {
        // Only the last crumb, the folder shown, is marked current.
        const bool last = i == folders.size() - 1;
        auto* crumb = new CrumbButton(folders[i], last, m_trail);
        // The folder path is copied into the lambda, so each crumb reports its own path.
        connect(crumb, &QAbstractButton::clicked, this, [this, folder = folders[i]] { emit crumbClicked(folder); });
        m_crumbs.append(crumb);
        m_trailLayout->addWidget(crumb, 0, Qt::AlignVCenter);
        if (!last)
            m_trailLayout->addWidget(Labels::make(QStringLiteral("/"), DS::font(12), DS::border(), m_trail));
    }
}

void SpaceNav::showTotals(qint64 total, qsizetype count, bool loading)
{
    m_total->setText(Fmt::bytes(total));
    // The count is passed as qint64 to match the "%ld" in the text key.
    m_count->setText(QStringLiteral("· ") + LF("%ld itens", qint64(count)));
    m_spinner->setVisible(loading);
}
