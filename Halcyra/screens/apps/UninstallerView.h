#pragma once

#include <QPointer>
#include <QWidget>

class ActionBar;
class AppDetail;
class AppListModel;
class AppState;
class PageHeader;
class PaintedList;
class QMessageBox;
class SearchField;
class StyledButton;

// The app uninstaller page: the store's applications with their icons, names and bundle
// sizes, filtered by a search; the chosen app with its leftovers in the detail pane, each
// ticked in the store; and the bar that uninstalls the ticked items after a confirmation.
// The list, the sizes, the choice and the items live in the store, which the page asks to
// list the applications each time it comes on screen; the page keeps only its search and its
// question. The store must outlive the page. Main thread.
class UninstallerView : public QWidget {
    Q_OBJECT

public:
    explicit UninstallerView(AppState& st, QWidget* parent = nullptr);

    [[nodiscard]] PageHeader* header() const { return m_header; }
    [[nodiscard]] StyledButton* refreshButton() const { return m_refresh; }
    [[nodiscard]] SearchField* search() const { return m_search; }
    [[nodiscard]] AppListModel* apps() const { return m_apps; }
    [[nodiscard]] PaintedList* list() const { return m_list; }
    [[nodiscard]] AppDetail* detail() const { return m_detail; }
    [[nodiscard]] ActionBar* actionBar() const { return m_bar; }
    [[nodiscard]] bool confirm() const { return m_confirm; }
    [[nodiscard]] QMessageBox* dialog() const;

    // What a tap on an app's row does: the "tick" cue, then the store chooses it (again).
    void choose(int row);
    // What the action bar's button does: asks before uninstalling.
    void askToUninstall();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeListColumn();
    void syncHeader();
    void syncBar();

    AppState& m_st;
    AppListModel* m_apps;
    bool m_confirm = false;
    QPointer<QMessageBox> m_dialog;
    PageHeader* m_header = nullptr;
    StyledButton* m_refresh = nullptr;
    SearchField* m_search = nullptr;
    PaintedList* m_list = nullptr;
    AppDetail* m_detail = nullptr;
    ActionBar* m_bar = nullptr;
};
