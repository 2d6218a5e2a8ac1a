#pragma once

#include "core/SizeEntry.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace TreeWalk {
class Sizing;
}

// The model of the disk-space map: one folder at a time, its children listed at once (a
// child is a folder when the listing says so: a link is never followed) and measured all
// together in the background (TreeWalk::sizeEach, each on its own file system), their sizes
// published in batches as they arrive and finally ordered largest first; the folders the user came from, and
// the children picked. Owned by the disk-space page for its whole life; lives on the GUI
// thread, and only that thread reads or writes it. A measuring stops early when a newer
// folder is opened or the model goes away (a whole disk left behind must not keep every
// core busy); what it still reports then reaches nothing. A newer folder also drops at once
// the children of the one before that no walker has begun.
class SpaceModel : public QObject {
    Q_OBJECT

public:
    using Entries = QList<SizeEntry>;
    using Selection = QSet<QString>;
    using OptionalText = std::optional<QString>;
    using Results = QList<QPair<QString, qint64>>;
    // Monotonic time in nanoseconds; tests put in a clock of their own.
    using Clock = std::function<qint64()>;

private:
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(Entries entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QStringList history READ history NOTIFY historyChanged)
    Q_PROPERTY(Selection selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(OptionalText hovered READ hovered WRITE setHovered NOTIFY hoveredChanged)
    Q_PROPERTY(bool showHidden READ showHidden WRITE setShowHidden NOTIFY showHiddenChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY entriesChanged)
    Q_PROPERTY(qint64 selectedTotal READ selectedTotal NOTIFY selectedTotalChanged)

public:
    // Shows the home folder, with nothing listed: the page opens the first folder itself.
    explicit SpaceModel(QObject* parent = nullptr, Clock clock = {});
    ~SpaceModel() override;

    const QString& current() const { return m_current; }
    const Entries& entries() const { return m_entries; }
    bool loading() const { return m_loading; }
    const QStringList& history() const { return m_history; }
    const Selection& selected() const { return m_selected; }
    const OptionalText& hovered() const { return m_hovered; }
    void setHovered(OptionalText id);
    bool showHidden() const { return m_showHidden; }
    void setShowHidden(bool on);

    // Shows `folder`: lists it before returning, measures its children in the background.
    // With `push`, the folder shown before goes on the history unless it is the same one.
    void open(const QString& folder, bool push = true);
    // Returns to the last folder of the history, if any, without lengthening it.
    void back();
    // Picks or unpicks a child.
    void toggle(const SizeEntry& entry);

    // Sizes of the children measured so far (those not measured yet count 0); of the
    // picked ones.
    [[nodiscard]] qint64 total() const;
    [[nodiscard]] qint64 selectedTotal() const;

    // The listing shown, which apply() and finishMeasuring() check their token against.
    [[nodiscard]] const QUuid& token() const { return m_token; }
    // Merges a batch of measured sizes into `entries`, in one change, when `token` is that
    // of the folder shown; the measuring calls it on the GUI thread.
    void apply(const Results& results, const QUuid& token);
    // Orders the entries largest first and ends the loading, when `token` is still that
    // of the folder shown; the measuring calls it on the GUI thread after its last batch.
    void finishMeasuring(const QUuid& token);

signals:
    void currentChanged();
    void entriesChanged();
    void loadingChanged();
    void historyChanged();
    void selectedChanged();
    void hoveredChanged();
    void showHiddenChanged();
    void selectedTotalChanged();

private:
    void setCurrent(QString folder);
    void setEntries(Entries entries);
    void setLoading(bool loading);
    void setHistory(QStringList history);
    void setSelected(Selection selected);
    void measure(const QStringList& children);

    Clock m_clock;
    QString m_current;
    Entries m_entries;
    bool m_loading = false;
    QStringList m_history;
    Selection m_selected;
    OptionalText m_hovered;
    bool m_showHidden = false;
    QUuid m_token = QUuid::createUuid();
    // Set to end the measuring of the folder shown.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    // That measuring, cancelled when another folder is opened.
    std::shared_ptr<TreeWalk::Sizing> m_sizing;
};
