#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class ActionBar;
class AppState;
class JunkGroupCard;
class JunkNebula;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;
class ScanIntro;
class StyledButton;

// The junk page: before a scan and while one runs, the scan intro card (with the running
// total); after a scan, the groups as cards in the store's order and the bar that cleans
// the selection after a confirmation. Whatever another screen left in the store shows at
// once. The cards are kept by group id and updated in place on every store change, so an
// open card stays open, the scroll position stays and only cards new to the list play
// their entrance; a new scan's results build fresh (closed) cards. The store must outlive
// the page. Main thread.
class JunkView : public QWidget {
    Q_OBJECT

public:
    enum class Branch { intro, results };

    explicit JunkView(AppState& st, QWidget* parent = nullptr);

    [[nodiscard]] static Branch branchFor(bool scanned, bool scanning);

    [[nodiscard]] Branch branch() const { return m_branch; }
    [[nodiscard]] bool confirm() const { return m_confirm; }
    [[nodiscard]] QMessageBox* dialog() const;
    [[nodiscard]] StyledButton* rescanButton() const { return m_rescan; }
    // Null in the results branch.
    [[nodiscard]] ScanIntro* intro() const { return m_intro; }
    // Null in the intro branch.
    [[nodiscard]] QScrollArea* scroll() const { return m_scroll; }
    [[nodiscard]] ActionBar* actionBar() const { return m_bar; }
    [[nodiscard]] QList<JunkGroupCard*> cards() const;
    [[nodiscard]] JunkGroupCard* card(const QString& groupId) const { return m_cards.value(groupId); }
    [[nodiscard]] JunkNebula* nebula() const { return m_nebula; }

    // What the action bar's button does: asks before cleaning.
    void askToClean();

    static constexpr int nebulaHeight = 480;

private:
    void syncBranch();
    void showIntro();
    void showResults();
    void syncResults();
    void syncCards();
    void clearBody();

    AppState& m_st;
    Branch m_branch = Branch::intro;
    bool m_built = false;
    bool m_confirm = false;
    QPointer<QMessageBox> m_dialog;
    JunkNebula* m_nebula = nullptr;
    StyledButton* m_rescan = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_body = nullptr;
    ScanIntro* m_intro = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    ActionBar* m_bar = nullptr;
    QHash<QString, JunkGroupCard*> m_cards;
    QStringList m_cardOrder;
};
