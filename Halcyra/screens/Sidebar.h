#pragma once

#include "core/AppSection.h"

#include <QList>
#include <QWidget>

class AppState;
class QAbstractButton;
class RollingNumber;
class SidebarItem;

// The fixed column at the leading side of the main window: the animated logo with the
// product name, one row per page, the bytes the app has freed so far and a switch for the
// sound cues. Choosing a row sets the store's section, which switches the page. Lives as
// long as the main window's root view; GUI thread only.
class Sidebar : public QWidget {
    Q_OBJECT

public:
    explicit Sidebar(AppState& state, QWidget* parent = nullptr);

    [[nodiscard]] const QList<SidebarItem*>& items() const { return m_items; }
    [[nodiscard]] SidebarItem* item(AppSection section) const;
    [[nodiscard]] RollingNumber* freed() const { return m_freed; }
    [[nodiscard]] QAbstractButton* soundButton() const { return m_soundButton; }
    // The sidebar's own copy of the sound setting, read once when it was made.
    [[nodiscard]] bool sound() const { return m_sound; }

    // A row's action: plays the tick and shows `section`, unless it is shown already.
    void choose(AppSection section);
    // The sound switch's action.
    void toggleSound();

    static constexpr int columnWidth = 224;
    static constexpr int inset = 14;
    static constexpr int spacing = 2;
    static constexpr int headerTop = 44;
    static constexpr int headerBottom = 26;
    static constexpr double markSize = 34;
    // Seconds the freed total's digits take to roll to a new total.
    static constexpr double freedRoll = 0.5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QWidget* makeHeader();
    [[nodiscard]] QWidget* makeFreedCard();
    void syncActive();
    void syncFreed();
    void syncSound();

    AppState& m_state;
    bool m_sound;
    QList<SidebarItem*> m_items;
    RollingNumber* m_freed = nullptr;
    QAbstractButton* m_soundButton = nullptr;
};
