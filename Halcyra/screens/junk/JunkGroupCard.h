#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

class AppState;
class JunkGroupHeader;
class JunkItemRow;
class JunkItemsModel;
class QListView;
class QVariantAnimation;
struct JunkGroup;

// One group of a finished junk scan as a card of the junk page: the header (see
// JunkGroupHeader) and, while open, the group's items, each with its own box. The card
// edits the store's selection by group id (the whole group, or one item) and shows what
// the store holds: `sync` updates it in place after any store change, so `open` and the
// list's scroll position survive. The list is built when the card is first opened: rows of
// widgets for a small group, a list view with a painting delegate for a large one. The
// store must outlive the card. Main thread.
class JunkGroupCard : public QWidget {
    Q_OBJECT

public:
    JunkGroupCard(AppState& st, const QString& groupId, QWidget* parent = nullptr);

    [[nodiscard]] const QString& groupId() const { return m_groupId; }
    [[nodiscard]] bool open() const { return m_open; }
    // What a tap on the header does: opens or closes the card, fading the list.
    void toggleOpen();
    // Shows what the store holds for the group now.
    void sync();

    [[nodiscard]] JunkGroupHeader* header() const { return m_header; }
    // Null until first opened.
    [[nodiscard]] QWidget* body() const { return m_body; }
    // The painted list of a large group; null for rows of widgets.
    [[nodiscard]] QListView* paintedList() const { return m_list; }
    [[nodiscard]] QList<JunkItemRow*> rows() const;

    // From this many items on, the list is painted rather than made of widgets. It is as tall
    // as all its rows and scrolls with the page, which paints only the rows in view.
    static constexpr int paintedFrom = 300;
    static constexpr double fadeSeconds = 0.22;

private:
    [[nodiscard]] const JunkGroup* group() const;
    void buildBody(const JunkGroup& group);
    void buildRows(const JunkGroup& group);
    void buildPaintedList();
    void fitPaintedList();
    void syncRows(const JunkGroup& group);
    void fade(bool in);

    AppState& m_st;
    QString m_groupId;
    bool m_open = false;
    JunkGroupHeader* m_header = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_listHolder = nullptr;
    QListView* m_list = nullptr;
    JunkItemsModel* m_model = nullptr;
    QHash<QUuid, JunkItemRow*> m_rows;
    QList<QUuid> m_rowOrder;
    QPointer<QVariantAnimation> m_fade;
};
