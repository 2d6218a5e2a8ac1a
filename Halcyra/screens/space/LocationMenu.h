#pragma once

#include <QAbstractButton>

class QAction;
class QMenu;

// The place switcher in the disk-space page's header: its label in a thin capsule outline,
// and on a click the menu of places under it: the home folder, the whole disk, the
// hidden-files switch and the folder chooser. The menu opens without waiting (no nested
// event loop), so nothing can pull the page away while a caller waits on it. Main thread.
class LocationMenu : public QAbstractButton {
    Q_OBJECT

public:
    explicit LocationMenu(QWidget* parent = nullptr);

    [[nodiscard]] QMenu* menu() const { return m_menu; }
    [[nodiscard]] QAction* homeAction() const { return m_home; }
    [[nodiscard]] QAction* wholeDiskAction() const { return m_wholeDisk; }
    [[nodiscard]] QAction* hiddenAction() const { return m_hidden; }
    [[nodiscard]] QAction* chooseAction() const { return m_choose; }

    // The switch shows `on` the next time the menu opens.
    void setShowHidden(bool on);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int hPadding = 14;
    static constexpr int vPadding = 7;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void popUp();

    QMenu* m_menu;
    QAction* m_home;
    QAction* m_wholeDisk;
    QAction* m_hidden;
    QAction* m_choose;
};
