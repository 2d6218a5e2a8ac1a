#pragma once

#include "core/AgentItem.h"
#include "core/AppInfo.h"
#include "core/AppSection.h"
#include "core/CancelFlag.h"
#include "core/Cleaner.h"
#include "core/FS.h"
#include "core/JunkGroup.h"
#include "core/LargeFile.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

// The application store: everything the main window and the menu-bar panel show about
// cleaning, and every scan and cleaning. One instance for the whole run, created by the
// app; lives on the GUI thread, and only that thread reads or writes it. Every published
// property announces each write, also of an equal value.
class AppState : public QObject {
    Q_OBJECT

public:
    // What a cleaning freed (deleted for good) and moved to the Trash, in bytes.
    struct Celebration {
        qint64 freed = 0;
        qint64 trashed = 0;
        friend bool operator==(const Celebration&, const Celebration&) = default;
    };

    using OptionalSection = std::optional<AppSection>;
    using OptionalText = std::optional<QString>;
    using OptionalCelebration = std::optional<Celebration>;
    using JunkGroups = QList<JunkGroup>;
    using LargeFiles = QList<LargeFile>;
    using Apps = QList<AppInfo>;
    using AppSizes = QHash<QString, qint64>;
    using JunkItems = QList<JunkItem>;
    using Agents = QList<AgentItem>;

private:
    Q_PROPERTY(OptionalSection section READ section WRITE setSection NOTIFY sectionChanged)
    Q_PROPERTY(OptionalText message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(FS::DiskTotals disk READ disk NOTIFY diskChanged)
    Q_PROPERTY(FS::MemoryTotals mem READ mem NOTIFY memChanged)
    Q_PROPERTY(bool fda READ fda WRITE setFda NOTIFY fdaChanged)
    Q_PROPERTY(qint64 totalFreed READ totalFreed NOTIFY totalFreedChanged)
    Q_PROPERTY(JunkGroups junkGroups READ junkGroups WRITE setJunkGroups NOTIFY junkGroupsChanged)
    Q_PROPERTY(bool junkScanning READ junkScanning NOTIFY junkScanningChanged)
    Q_PROPERTY(bool junkScanned READ junkScanned WRITE setJunkScanned NOTIFY junkScannedChanged)
    Q_PROPERTY(qint64 junkLive READ junkLive NOTIFY junkLiveChanged)
    Q_PROPERTY(QString junkCurrent READ junkCurrent NOTIFY junkCurrentChanged)
    Q_PROPERTY(OptionalCelebration celebrate READ celebrate WRITE setCelebrate NOTIFY celebrateChanged)
    Q_PROPERTY(LargeFiles largeFiles READ largeFiles WRITE setLargeFiles NOTIFY largeFilesChanged)
    Q_PROPERTY(bool largeScanning READ largeScanning NOTIFY largeScanningChanged)
    Q_PROPERTY(bool largeScanned READ largeScanned NOTIFY largeScannedChanged)
    Q_PROPERTY(qint64 largeProgress READ largeProgress NOTIFY largeProgressChanged)
    Q_PROPERTY(qint64 largeMin READ largeMin WRITE setLargeMin NOTIFY largeMinChanged)
    Q_PROPERTY(Apps apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(AppSizes appSizes READ appSizes NOTIFY appSizesChanged)
    Q_PROPERTY(OptionalText selectedApp READ selectedApp NOTIFY selectedAppChanged)
    Q_PROPERTY(JunkItems appFiles READ appFiles WRITE setAppFiles NOTIFY appFilesChanged)
    Q_PROPERTY(bool appLoading READ appLoading NOTIFY appLoadingChanged)
    Q_PROPERTY(Agents agents READ agents NOTIFY agentsChanged)
    // Derived, computed at every read; announced whenever what they derive from changes.
    Q_PROPERTY(double nebulaDensity READ nebulaDensity NOTIFY nebulaDensityChanged)
    Q_PROPERTY(qint64 junkSelectedTotal READ junkSelectedTotal NOTIFY junkSelectedTotalChanged)
    Q_PROPERTY(bool trashWillEmpty READ trashWillEmpty NOTIFY trashWillEmptyChanged)
    Q_PROPERTY(qint64 largeSelectedTotal READ largeSelectedTotal NOTIFY largeSelectedTotalChanged)

public:
    // Takes the disk, memory and Full Disk Access figures and the persisted freed total
    // (taking it over from the older settings suite while the app has none). Starts no work.
    explicit AppState(QObject* parent = nullptr);

    OptionalSection section() const { return m_section; }
    void setSection(OptionalSection section);
    OptionalText message() const { return m_message; }
    void setMessage(OptionalText message);
    bool busy() const { return m_busy; }
    FS::DiskTotals disk() const { return m_disk; }
    FS::MemoryTotals mem() const { return m_mem; }
    bool fda() const { return m_fda; }
    void setFda(bool fda);
    qint64 totalFreed() const { return m_totalFreed; }
    const JunkGroups& junkGroups() const { return m_junkGroups; }
    void setJunkGroups(JunkGroups groups);
    bool junkScanning() const { return m_junkScanning; }
    bool junkScanned() const { return m_junkScanned; }
    void setJunkScanned(bool scanned);
    qint64 junkLive() const { return m_junkLive; }
    QString junkCurrent() const { return m_junkCurrent; }
    OptionalCelebration celebrate() const { return m_celebrate; }
    void setCelebrate(OptionalCelebration celebrate);
    const LargeFiles& largeFiles() const { return m_largeFiles; }
    void setLargeFiles(LargeFiles files);
    bool largeScanning() const { return m_largeScanning; }
    bool largeScanned() const { return m_largeScanned; }
    qint64 largeProgress() const { return m_largeProgress; }
    qint64 largeMin() const { return m_largeMin; }
    void setLargeMin(qint64 bytes);
    const Apps& apps() const { return m_apps; }
    const AppSizes& appSizes() const { return m_appSizes; }
    OptionalText selectedApp() const { return m_selectedApp; }
    const JunkItems& appFiles() const { return m_appFiles; }
    void setAppFiles(JunkItems files);
    bool appLoading() const { return m_appLoading; }
    const Agents& agents() const { return m_agents; }
    // The cancellation flag of the newest large-file scan (not published).
    const std::shared_ptr<CancelFlag>& largeFlag() const { return m_largeFlag; }

    double nebulaDensity() const;
    qint64 junkSelectedTotal() const;
    bool trashWillEmpty() const;
    qint64 largeSelectedTotal() const;

    // Takes the disk, memory and Full Disk Access figures again.
    void refreshStats();
    // Adds to the persisted freed total (stored also when `bytes` is 0); the total stops at
    // the largest 64-bit count rather than overflow.
    void addFreed(qint64 bytes);

    // Starts a junk scan in the background unless one runs; the groups are published
    // 0.4 s after it ends.
    void scanJunk();
    // Deletes or trashes every selected junk item, then drops what is gone.
    void cleanJunk();
    // Ticks or unticks every item of the junk group `groupId`, or one item of it, announcing
    // the groups once however many items change (a group may hold thousands). An unknown
    // group or item, or a group without items, changes nothing and announces nothing.
    void setJunkGroupSelected(const QString& groupId, bool on);
    void setJunkItemSelected(const QString& groupId, const QUuid& itemId, bool on);
    // Deletes or trashes the entries in the background (the one way anything is removed),
    // then applies the outcome here and calls `then`, after refreshStats().
    void perform(QList<Cleaner::Entry> entries, std::function<void()> then);

    // Starts a large-file scan with the threshold `largeMin` has now; a scan still running
    // is asked to stop, and whatever it finds is dropped.
    void scanLarge();
    // Asks the newest scan to stop; what it found so far is published as its result.
    void cancelLarge();
    // Moves the selected large files to the Trash, then drops the entries that are gone.
    void trashLarge();
    // Ticks or unticks one large file, announcing the list once; an unknown file changes
    // nothing and announces nothing.
    void setLargeSelected(const QUuid& fileId, bool on);

    // Lists the installed applications in the background, then measures, one after the
    // other, the bundles not measured yet.
    void loadApps();
    // Chooses an application and gathers its bundle and leftovers in the background.
    void selectApp(OptionalText id);
    // Quits the chosen application and moves its ticked files to the Trash in the background:
    // a bundle only the administrator may move first, behind the prompt, then the rest.
    void uninstallSelected();
    // Ticks or unticks one of the chosen application's files, as setLargeSelected does.
    void setAppFileSelected(const QUuid& itemId, bool on);
    // Removes the vendor folder an application bundle was installed in when the folder
    // holds nothing else (but the Finder's ".DS_Store" and ".localized"). Blocks; run it
    // off the GUI thread.
    static void removeEmptyParent(const QString& bundle);

    // Lists the launch agents and daemons in the background.
    void loadAgents();
    // Disables a job and moves its file to the Trash in the background; then reports in
    // `message` and lists again.
    void removeAgent(const AgentItem& item);

signals:
    void sectionChanged();
    void messageChanged();
    void busyChanged();
    void diskChanged();
    void memChanged();
    void fdaChanged();
    void totalFreedChanged();
    void junkGroupsChanged();
    void junkScanningChanged();
    void junkScannedChanged();
    void junkLiveChanged();
    void junkCurrentChanged();
    void celebrateChanged();
    void largeFilesChanged();
    void largeScanningChanged();
    void largeScannedChanged();
    void largeProgressChanged();
    void largeMinChanged();
    void appsChanged();
    void appSizesChanged();
    void selectedAppChanged();
    void appFilesChanged();
    void appLoadingChanged();
    void agentsChanged();
    void nebulaDensityChanged();
    void junkSelectedTotalChanged();
    void trashWillEmptyChanged();
    void largeSelectedTotalChanged();

private:
    template <typename T> void publish(T& field, T value, void (AppState::*signal)())
    {
        field = std::move(value);
        emit(this->*signal)();
    }
    void announceJunkDerived();
    void setBusy(bool busy);
    void setJunkScanning(bool scanning);
    void setJunkLive(qint64 bytes);
    void setJunkCurrent(QString title);
    void storeTotalFreed();
    void applyJunkProgress(const QString& title, qint64 bytes);
    void publishJunk(JunkGroups groups);
    void pruneJunk();
    void finishPerform(const Cleaner::Outcome& outcome, const std::function<void()>& then);
    void setLargeScanning(bool scanning);
    void setLargeScanned(bool scanned);
    void setLargeProgress(qint64 visited);
    void publishLarge(const std::shared_ptr<CancelFlag>& flag, LargeFiles files);
    void setApps(Apps apps);
    void setAppSize(const QString& id, qint64 bytes);
    void setSelectedApp(OptionalText id);
    void setAppLoading(bool loading);
    void publishApps(Apps apps);
    void measureApps(Apps pending);
    // Hands the application's files to perform(); its outcome then decides what is listed.
    void removeApp(const AppInfo& app, QList<Cleaner::Entry> entries);
    void finishUninstall(const AppInfo& app);
    void setAgents(Agents agents);

    OptionalSection m_section = AppSection::overview;
    OptionalText m_message;
    bool m_busy = false;
    FS::DiskTotals m_disk;
    FS::MemoryTotals m_mem;
    bool m_fda = false;
    qint64 m_totalFreed = 0;
    JunkGroups m_junkGroups;
    bool m_junkScanning = false;
    bool m_junkScanned = false;
    qint64 m_junkLive = 0;
    QString m_junkCurrent;
    OptionalCelebration m_celebrate;
    LargeFiles m_largeFiles;
    bool m_largeScanning = false;
    bool m_largeScanned = false;
    qint64 m_largeProgress = 0;
    qint64 m_largeMin = 500000000;
    std::shared_ptr<CancelFlag> m_largeFlag = std::make_shared<CancelFlag>();
    Apps m_apps;
    AppSizes m_appSizes;
    OptionalText m_selectedApp;
    JunkItems m_appFiles;
    bool m_appLoading = false;
    Agents m_agents;
};
