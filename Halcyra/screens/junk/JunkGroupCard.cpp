#include "screens/junk/JunkGroupCard.h"

#include "core/AppState.h"
#include "design/components/RowDivider.h"
#include "design/dress/Appear.h"
#include "design/dress/Surface.h"
#include "design/motion/Easing.h"
#include "screens/PaintedList.h"
#include "screens/junk/JunkGroupHeader.h"
#include "screens/junk/JunkItemDelegate.h"
#include "screens/junk/JunkItemRow.h"
#include "screens/junk/JunkItemsModel.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

JunkGroupCard::JunkGroupCard(AppState& st, const QString& groupId, QWidget* parent)
    : QWidget(parent)
    , m_st(st)
    , m_groupId(groupId)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const JunkGroup* shown = group();
    m_header = new JunkGroupHeader(shown ? *shown : JunkGroup {}, this);
    column->addWidget(m_header);
    connect(m_header, &JunkGroupHeader::tapped, this, &JunkGroupCard::toggleOpen);
    connect(m_header, &JunkGroupHeader::boxToggled, this, [this](bool on) {
        m_st.setJunkGroupSelected(m_groupId, on);
        // The store ignores a group without items; the box must show that too.
        sync();
    });
    DS::surface(this);
}

const JunkGroup* JunkGroupCard::group() const
{
    for (const JunkGroup& each : m_st.junkGroups()) {
        if (each.id == m_groupId)
            return &each;
    }
    return nullptr;
}

QList<JunkItemRow*> JunkGroupCard::rows() const
{
    QList<JunkItemRow*> shown;
    for (const QUuid& id : m_rowOrder)
        shown << m_rows.value(id);
    return shown;
}

void JunkGroupCard::toggleOpen()
{
    m_open = !m_open;
    m_header->setOpen(m_open, true);
    if (m_open && !m_body) {
        const JunkGroup* shown = group();
        buildBody(shown ? *shown : JunkGroup {});
    }
    if (m_open)
        m_body->show();
    fade(m_open);
}

void JunkGroupCard::fade(bool in)
{
    // An effect that draws offscreen only the part of the list in the window: the list may be
    // hundreds of thousands of points tall.
    auto* effect = qobject_cast<AppearEffect*>(m_body->graphicsEffect());
    if (!effect) {
        effect = new AppearEffect(m_body, 0);
        effect->setProgress(in ? 0 : 1);
        m_body->setGraphicsEffect(effect);
    }
    Ease::animate(this, m_fade, effect->progress(), in ? 1 : 0, fadeSeconds, Ease::inOutCurve(),
        [effect](double opacity) { effect->setProgress(opacity); });
    // At the end no effect stays on the list: it would draw the whole list again on every
    // repaint of a row.
    connect(m_fade, &QAbstractAnimation::finished, this, [this, in] {
        m_body->setGraphicsEffect(nullptr);
        if (!in)
            m_body->hide();
    });
}

void JunkGroupCard::buildBody(const JunkGroup& group)
{
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new RowDivider(m_body));
    m_listHolder = new QWidget(m_body);
    auto* list = new QVBoxLayout(m_listHolder);
    list->setContentsMargins(0, 6, 0, 6);
    list->setSpacing(0);
    column->addWidget(m_listHolder);
    if (group.items.size() >= paintedFrom)
        buildPaintedList();
    else
        buildRows(group);
    layout()->addWidget(m_body);
}

void JunkGroupCard::buildRows(const JunkGroup& group)
{
    syncRows(group);
}

void JunkGroupCard::buildPaintedList()
{
    m_model = new JunkItemsModel(m_st, m_groupId, this);
    auto* list = new PaintedList(m_listHolder);
    list->setModel(m_model);
    list->setRecordRole(JunkItemsModel::IdRole);
    m_list = list;
    m_list->setItemDelegate(new JunkItemDelegate(
        [this](const QUuid& item, bool on) { m_st.setJunkItemSelected(m_groupId, item, on); }, m_list));
    fitPaintedList();
    m_listHolder->layout()->addWidget(m_list);
    m_list->show();
}

void JunkGroupCard::fitPaintedList()
{
    // One row per item in the card, as for a small group: the list takes its whole height and
    // the page scrolls it. A widget is at most QWIDGETSIZE_MAX tall; only beyond that many rows
    // does the list scroll the rest itself.
    const qint64 height = qint64(m_model->rowCount()) * JunkItemDelegate::rowHeight();
    const bool fits = height <= QWIDGETSIZE_MAX;
    m_list->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_list->setFixedHeight(int(std::min<qint64>(height, QWIDGETSIZE_MAX)));
}

void JunkGroupCard::syncRows(const JunkGroup& group)
{
    QList<QUuid> order;
    order.reserve(group.items.size());
    for (const JunkItem& item : group.items)
        order << item.id;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_rows.erase(it);
    }
    auto* list = static_cast<QVBoxLayout*>(m_listHolder->layout());
    for (qsizetype i = 0; i < group.items.size(); ++i) {
        const JunkItem& item = group.items.at(i);
        if (JunkItemRow* row = m_rows.value(item.id)) {
            row->showItem(item);
            continue;
        }
        auto* row = new JunkItemRow(
            item, [this, id = item.id](bool on) { m_st.setJunkItemSelected(m_groupId, id, on); }, m_listHolder);
        m_rows.insert(item.id, row);
        list->insertWidget(int(i), row);
        row->show();
    }
    m_rowOrder = order;
}

void JunkGroupCard::sync()
{
    const JunkGroup* shown = group();
    if (!shown)
        return;
    m_header->showGroup(*shown);
    if (m_model) {
        m_model->sync();
        fitPaintedList();
    } else if (m_body) {
        syncRows(*shown);
    }
}
