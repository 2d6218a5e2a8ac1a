#pragma once

#include <QPointer>
#include <QWidget>

class ActionBar;
class AppState;
class LargeFilesModel;
class PaintedList;
class QLabel;
class QMessageBox;
class QVBoxLayout;
class ScanIntro;
class SegmentedPicker;
class StyledButton;

// The large-files page: the threshold in the header; before a scan and while one runs, the
// scan intro card with the count of items checked and the stop button; after a scan, the
// files found (largest first, or oldest first by last access), ticked one by one, and the bar
// that moves the ticked ones to the Trash after a confirmation. The scan, the threshold, the
// list and its ticks live in the store; the page keeps only its sort and its question. The
// store must outlive the page. Main thread.
class LargeFilesView : public QWidget {
    Q_OBJECT

public:
    enum class Branch { intro, results };

    explicit LargeFilesView(AppState& st, QWidget* parent = nullptr);

    [[nodiscard]] static Branch branchFor(bool scanned, bool scanning);

    [[nodiscard]] Branch branch() const { return m_branch; }
    [[nodiscard]] bool sortByAge() const;
    void setSortByAge(bool byAge);
    [[nodiscard]] bool confirm() const { return m_confirm; }
    [[nodiscard]] QMessageBox* dialog() const;

    [[nodiscard]] SegmentedPicker* thresholdPicker() const { return m_threshold; }
    [[nodiscard]] StyledButton* rescanButton() const { return m_rescan; }
    [[nodiscard]] LargeFilesModel* model() const { return m_model; }
    // Null in the results branch.
    [[nodiscard]] ScanIntro* intro() const { return m_intro; }
    // Null in the intro branch.
    [[nodiscard]] QLabel* summary() const { return m_summary; }
    [[nodiscard]] SegmentedPicker* sortPicker() const { return m_sort; }
    [[nodiscard]] PaintedList* list() const { return m_list; }
    [[nodiscard]] ActionBar* actionBar() const { return m_bar; }

    // What the action bar's button does: asks before moving the ticked files.
    void askToTrash();

private:
    void syncBranch();
    void showIntro();
    void showResults();
    void syncTexts();
    void clearBody();

    AppState& m_st;
    LargeFilesModel* m_model = nullptr;
    Branch m_branch = Branch::intro;
    bool m_built = false;
    bool m_confirm = false;
    QPointer<QMessageBox> m_dialog;
    SegmentedPicker* m_threshold = nullptr;
    StyledButton* m_rescan = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    ScanIntro* m_intro = nullptr;
    QLabel* m_summary = nullptr;
    SegmentedPicker* m_sort = nullptr;
    PaintedList* m_list = nullptr;
    ActionBar* m_bar = nullptr;
};
