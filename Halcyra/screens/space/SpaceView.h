#pragma once

#include "core/Cleaner.h"
#include "core/SizeEntry.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ActionBar;
class AppState;
class LocationMenu;
class OrbitMap;
class PaintedList;
class QFileDialog;
class QMessageBox;
class SpaceEntriesModel;
class SpaceModel;
class SpaceNav;

// The disk-space page: browses any folder, its children sized as they are measured, the
// largest drawn as planets around the folder, all of them listed with a box each, and moves
// the picked ones to the Trash after a confirmation. Its SpaceModel holds the folder, the
// history, the picks and the hovered row; the page holds only its question and the folder
// chooser, and turns gestures into calls of the model and the store. Children the cleaner
// must never offer, and whatever lies in the Trash, cannot be picked. The store must outlive
// the page. Main thread.
class SpaceView : public QWidget {
    Q_OBJECT

public:
    explicit SpaceView(AppState& st, QWidget* parent = nullptr);
    ~SpaceView() override;

    // Where a confirmed move goes: the store's perform unless a test records it instead.
    using Perform = std::function<void(QList<Cleaner::Entry> items, std::function<void()> then)>;
    void setPerform(Perform perform);

    [[nodiscard]] SpaceModel& model() const { return *m_m; }
    [[nodiscard]] SpaceEntriesModel* entries() const { return m_entries; }
    [[nodiscard]] SpaceNav* nav() const { return m_nav; }
    [[nodiscard]] LocationMenu* locationMenu() const { return m_location; }
    [[nodiscard]] OrbitMap* map() const { return m_map; }
    [[nodiscard]] PaintedList* list() const { return m_list; }
    [[nodiscard]] ActionBar* actionBar() const { return m_bar; }
    [[nodiscard]] bool confirm() const { return m_confirm; }
    [[nodiscard]] QMessageBox* dialog() const;
    [[nodiscard]] QFileDialog* chooser() const;

    // The gestures, as the controls call them.
    void openFolder(const QString& folder); // shows it, the folder left behind on the history
    void goBack();
    void reload();
    void openHome();
    void openWholeDisk();
    void setShowHidden(bool on);
    void tapPlanet(const SizeEntry& entry);
    void clickRow(int row);
    void toggleRow(int row);
    void hoverRow(int row);
    void chooseFolder();
    void askToMove();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeMapAndList();
    void syncFolder();
    void syncEntries();
    void syncSelection();

    AppState& m_st;
    Perform m_perform;
    SpaceModel* m_m;
    SpaceEntriesModel* m_entries;
    bool m_confirm = false;
    QPointer<QMessageBox> m_dialog;
    QPointer<QFileDialog> m_chooser;
    LocationMenu* m_location = nullptr;
    SpaceNav* m_nav = nullptr;
    OrbitMap* m_map = nullptr;
    PaintedList* m_list = nullptr;
    ActionBar* m_bar = nullptr;
};
