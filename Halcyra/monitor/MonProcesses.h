#pragma once

#include "monitor/MonTabView.h"
#include "telemetry/ProcInfo.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class AppState;
class FitLabel;
class Prefs;
class ProcRow;
class QMessageBox;
class QVBoxLayout;
class SegmentedPicker;
class SignalLine;

// The monitor's processes tab: the busiest processes of the machine, by processor or by
// memory as the user chooses (remembered as "procSortMem"), at most 40 rows, with the count
// of all processes above them. A process that may be quit has an "Encerrar" button, which
// asks first, in a window-modal dialog: the process clicked is kept from the click on, so a
// list that re-sorts meanwhile changes nothing. The quit request names that process by its
// pid and start time; a refusal or failure becomes the app's message. The rows are kept and
// given new processes in place. Until the first list comes a wave stands in for the rows.
// GUI thread.
class MonProcesses : public MonTabView {
    Q_OBJECT

public:
    MonProcesses(AppState& state, Telemetry& tel, Prefs& prefs, QWidget* parent = nullptr);
    ~MonProcesses() override;

    void refresh() override;

    static constexpr int maxRows = 40;

    // The rows for `all`: largest first by memory or by processor use (a value that is not a
    // number last), equal ones in the order of `all`, at most `maxRows`.
    [[nodiscard]] static QList<ProcInfo> list(const QList<ProcInfo>& all, bool byMem);
    // Whether a row offers to quit the process: not pid 0 or 1, not this app, not root's, and
    // not one of the names that keep the system or the user's session running.
    [[nodiscard]] static bool canQuit(const ProcInfo& process, qint64 ownPid = QCoreApplication::applicationPid());
    // Those names, compared exactly, case included.
    [[nodiscard]] static const QSet<QString>& protectedNames();

    // Asks whether to quit `process`, as its row's button does.
    void askToQuit(const ProcInfo& process);
    // The process whose quit waits for an answer.
    [[nodiscard]] const std::optional<ProcInfo>& pending() const { return m_pending; }
    [[nodiscard]] QMessageBox* dialog() const;

    [[nodiscard]] SegmentedPicker* sortPicker() const { return m_picker; }
    [[nodiscard]] FitLabel* countLabel() const { return m_count; }
    [[nodiscard]] SignalLine* wave() const { return m_wave; }
    // The rows that show a process, in order.
    [[nodiscard]] QList<ProcRow*> rows() const;

protected:
    void windowChanged() override { }

private:
    QWidget* buildTable();
    void quitPending();

    AppState& m_state;
    Prefs& m_prefs;
    SegmentedPicker* m_picker = nullptr;
    FitLabel* m_count = nullptr;
    QWidget* m_waveBox = nullptr;
    SignalLine* m_wave = nullptr;
    QVBoxLayout* m_rowStack = nullptr;
    QList<ProcRow*> m_rows;
    int m_shown = 0;
    std::optional<ProcInfo> m_pending;
    QPointer<QMessageBox> m_dialog;
};
