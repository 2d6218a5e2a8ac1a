#pragma once

#include "core/AppState.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class ElidedLabel;
class FlowStepper;
class JunkNebula;
class QGridLayout;
class QLabel;
class RollingNumber;
class StatTile;
class StyledButton;

// The junk scan's card on the overview page: it starts the scan, shows the running total
// while the store scans, and after a scan sums the result up (the four largest groups, the
// total the selection would recover) with the two ways on: `reviewAction` (the owner shows
// the junk page) and `confirm` (the owner asks before cleaning). It keeps no state: what it
// shows follows the store, updated in place on each change. The store must outlive it.
// Main thread.
class ScanPanel : public QWidget {
    Q_OBJECT

public:
    enum class Body { idle, scanning, result };

    ScanPanel(
        AppState& st, std::function<void()> reviewAction, std::function<void()> confirm, QWidget* parent = nullptr);

    // What the store's flags call for.
    [[nodiscard]] static Body bodyFor(bool scanning, bool scanned);
    [[nodiscard]] static int stepFor(bool scanning, bool scanned);
    [[nodiscard]] static QString statusFor(bool scanning, bool scanned, const QString& current);
    // The groups the tiles show: the largest totals first, equal totals in the store's order,
    // at most four.
    struct Tile {
        QString id;
        QString title;
        qint64 total = 0;
    };
    [[nodiscard]] static QList<Tile> tileGroups(const AppState::JunkGroups& groups);

    [[nodiscard]] Body body() const { return m_body; }
    [[nodiscard]] QString status() const;
    [[nodiscard]] FlowStepper* stepper() const { return m_stepper; }
    [[nodiscard]] StyledButton* startButton() const { return m_start; }
    [[nodiscard]] StyledButton* rescanButton() const { return m_rescan; }
    [[nodiscard]] StyledButton* reviewButton() const { return m_review; }
    [[nodiscard]] StyledButton* cleanButton() const { return m_clean; }
    [[nodiscard]] RollingNumber* liveTotal() const { return m_live; }
    [[nodiscard]] QLabel* recoverable() const { return m_recoverable; }
    // The tiles in the order shown.
    [[nodiscard]] QList<StatTile*> tiles() const;
    [[nodiscard]] JunkNebula* nebula() const { return m_nebula; }

    // The buttons that can be pressed now, by title.
    [[nodiscard]] QStringList offeredButtons() const;

private:
    QWidget* makeHeader();
    QWidget* makeScanning();
    QWidget* makeResult();
    QWidget* makeIdle();
    void syncFlags();
    void syncStatus();
    void syncLive();
    void syncResult();
    void syncTiles();

    AppState& m_st;
    std::function<void()> m_reviewAction;
    std::function<void()> m_confirm;
    Body m_body = Body::idle;
    ElidedLabel* m_status = nullptr;
    StyledButton* m_rescan = nullptr;
    FlowStepper* m_stepper = nullptr;
    QWidget* m_scanningBody = nullptr;
    QWidget* m_resultBody = nullptr;
    QWidget* m_idleBody = nullptr;
    RollingNumber* m_live = nullptr;
    QGridLayout* m_tileGrid = nullptr;
    QHash<QString, StatTile*> m_tiles;
    QStringList m_tileOrder;
    QLabel* m_recoverable = nullptr;
    StyledButton* m_review = nullptr;
    StyledButton* m_clean = nullptr;
    StyledButton* m_start = nullptr;
    JunkNebula* m_nebula = nullptr;
};
