#pragma once

#include "core/AgentItem.h"
#include "design/dress/LiveUse.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AgentRows;
class AppState;
class PageHeader;
class QMessageBox;
class QScrollArea;
class StyledButton;

// The startup items page: what runs when the machine starts, as the store lists it (one row
// per item, see AgentRows, in a card under the header), with the header's buttons to the
// system's own login items and to list again. Every time the page comes on screen it has the
// store list the items again. "Remover" asks first; the destructive button disables the item
// that awaits confirmation through the store, which reports in its message. The page keeps
// nothing but that item. The store must outlive the page. Main thread.
class StartupView : public QWidget {
    Q_OBJECT

public:
    explicit StartupView(AppState& st, QWidget* parent = nullptr);

    [[nodiscard]] PageHeader* header() const { return m_header; }
    [[nodiscard]] StyledButton* loginItemsButton() const { return m_loginItems; }
    [[nodiscard]] StyledButton* refreshButton() const { return m_refresh; }
    [[nodiscard]] QScrollArea* scroll() const { return m_scroll; }
    [[nodiscard]] QWidget* card() const { return m_card; }
    [[nodiscard]] AgentRows* rows() const { return m_rows; }

    // The item whose removal awaits confirmation, and the question asking it.
    [[nodiscard]] const std::optional<AgentItem>& pending() const { return m_pending; }
    void setPending(std::optional<AgentItem> item) { m_pending = std::move(item); }
    [[nodiscard]] QMessageBox* dialog() const;
    // What "Remover" does: asks whether to disable the item.
    void askToRemove(const AgentItem& item);

    // The header's line for that many items.
    [[nodiscard]] static QString subText(qsizetype count);
    // The question's explanation for an item: what the user's own agent does, or that the
    // system's items need the administrator's password.
    [[nodiscard]] static QString dialogMessage(const std::optional<AgentItem>& item);

private:
    void sync();
    void confirmed();

    AppState& m_st;
    std::optional<AgentItem> m_pending;
    QPointer<QMessageBox> m_dialog;
    PageHeader* m_header = nullptr;
    StyledButton* m_loginItems = nullptr;
    StyledButton* m_refresh = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_card = nullptr;
    AgentRows* m_rows = nullptr;
    LiveUse m_live;
};
